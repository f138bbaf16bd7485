// What the real vk0obj leaves at its output paths when it succeeds, fails,
// is killed or races another run: the pair replaced whole, or left as it
// was, and nothing else in the folder.
#ifndef _WIN32
#include "cli_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vk0::test {

using namespace vk0::cli;

namespace {

namespace fs = std::filesystem;

// Permission bits do not stop root: as root, the children run as nobody
// (or the user given), and the files they need are given to nobody. Their
// standard output is dropped.
TChildOptions Unprivileged(uid_t user = kNobody) { return {.Output = TStream::Null, .UserWhenRoot = user}; }

// Every entry under the folder: a file as its permission bits and bytes,
// a link as "-> " and where it points, a pipe as "pipe".
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    if (entry.is_symlink()) {
      entries[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      struct stat info {};
      ::stat(entry.path().c_str(), &info);
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o ", static_cast<unsigned>(info.st_mode & 07777));
      entries[name] = mode + ReadBytes(entry.path().string());
    } else if (entry.is_fifo()) {
      entries[name] = "pipe";
    } else {
      entries[name] = "folder";
    }
  }
  return entries;
}

// A model whose OBJ is the given number of face lines long, its only
// material named as given.
std::string ModelOfTriangles(const std::string& material, std::size_t triangles) {
  std::vector<std::uint16_t> indices(3 * triangles);
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint16_t>(i % 3);
  return ModelFileBuilder()
      .Material(material, {0, 0, 1, 0, 0})
      .Indices(indices)
      .Vertices(std::vector<TPackedVertex>(3))
      .Build();
}

// The pair a successful run of the model writes, made by a run of its own.
struct TPair {
  std::string library, mesh;
};

TPair PairOf(const std::string& model) {
  TempDir dir;
  WriteBytes(dir.File("m.vk0"), model);
  GiveToUser(dir.Path());
  EXPECT_EQ(StartProgram({"-q", dir.File("m.vk0")}, Unprivileged()).Wait().Status, 0);
  return {ReadBytes(dir.File("m.mtl")), ReadBytes(dir.File("m.obj"))};
}

TEST(Saving, EachStartAndEndingLeavesExactlyTheExpectedFiles) {
  constexpr rlim_t kFileSizeLimit = 4096; // the library fits, the mesh does not
  const std::string model = ModelOfTriangles("hull", 300);
  const TPair fresh = PairOf(model);
  ASSERT_LT(fresh.library.size(), kFileSizeLimit);
  ASSERT_GT(fresh.mesh.size(), kFileSizeLimit);

  enum TStart { NoFile, OlderPair, Link, ReadOnlyFolder, ReadOnlyFolderWithPair, MissingFolder };
  enum TEnding { Success, WriteFails, CreationRefused };
  const std::string newLibrary = "0644 " + fresh.library, newMesh = "0644 " + fresh.mesh;
  const std::string oldLibrary = "0640 old library\r\n", oldMesh = "0604 old mesh\r\n",
                    lockedMesh = "0444 old mesh\r\n";
  const std::string link = "-> ../store/real.obj";
  const std::string unwritableMesh = "Cannot create file \"{out}/ship.obj\". Permission denied.\n";
  const std::string unwritableLibrary = "Cannot create file \"{out}/ship.mtl\". Permission denied.\n";
  const struct {
    const char* name;
    TStart start;
    TEnding ending;
    std::string err;                          // after "vk0obj: SOURCE: "; {out} is the output folder
    std::map<std::string, std::string> files; // under the test folder, beside the model's own folder
  } cases[] = {
      {"no file, success",
       NoFile,
       Success,
       "",
       {{"out", "folder"}, {"out/ship.mtl", newLibrary}, {"out/ship.obj", newMesh}}},
      {"no file, write fails", NoFile, WriteFails, "Stream write error.\n", {{"out", "folder"}}},
      {"read-only folder, creation refused", ReadOnlyFolder, CreationRefused, unwritableLibrary, {{"out", "folder"}}},
      // An older pair keeps its permission bits when replaced.
      {"older pair, success",
       OlderPair,
       Success,
       "",
       {{"out", "folder"}, {"out/ship.mtl", "0640 " + fresh.library}, {"out/ship.obj", "0604 " + fresh.mesh}}},
      {"older pair, write fails",
       OlderPair,
       WriteFails,
       "Stream write error.\n",
       {{"out", "folder"}, {"out/ship.mtl", oldLibrary}, {"out/ship.obj", oldMesh}}},
      {"older pair, creation refused",
       OlderPair,
       CreationRefused,
       unwritableMesh,
       {{"out", "folder"}, {"out/ship.mtl", oldLibrary}, {"out/ship.obj", lockedMesh}}},
      // The file a link points to is replaced beside itself; the link stays.
      {"link, success",
       Link,
       Success,
       "",
       {{"out", "folder"},
        {"out/ship.mtl", "0640 " + fresh.library},
        {"out/ship.obj", link},
        {"store", "folder"},
        {"store/real.obj", "0604 " + fresh.mesh}}},
      {"link, write fails",
       Link,
       WriteFails,
       "Stream write error.\n",
       {{"out", "folder"},
        {"out/ship.mtl", oldLibrary},
        {"out/ship.obj", link},
        {"store", "folder"},
        {"store/real.obj", oldMesh}}},
      {"link, creation refused",
       Link,
       CreationRefused,
       unwritableMesh,
       {{"out", "folder"},
        {"out/ship.mtl", oldLibrary},
        {"out/ship.obj", link},
        {"store", "folder"},
        {"store/real.obj", lockedMesh}}},
      // Where no temporary can be made, nothing is written: the older pair
      // stays whole, whichever way the run would have ended.
      {"read-only folder holding a pair, success",
       ReadOnlyFolderWithPair,
       Success,
       unwritableLibrary,
       {{"out", "folder"}, {"out/ship.mtl", oldLibrary}, {"out/ship.obj", oldMesh}}},
      {"read-only folder holding a pair, write fails",
       ReadOnlyFolderWithPair,
       WriteFails,
       unwritableLibrary,
       {{"out", "folder"}, {"out/ship.mtl", oldLibrary}, {"out/ship.obj", oldMesh}}},
      {"read-only folder holding a pair, creation refused",
       ReadOnlyFolderWithPair,
       CreationRefused,
       unwritableLibrary,
       {{"out", "folder"}, {"out/ship.mtl", oldLibrary}, {"out/ship.obj", lockedMesh}}},
      {"missing folder",
       MissingFolder,
       CreationRefused,
       "Cannot create file \"{out}/missing/ship.mtl\". No such file or directory.\n",
       {{"out", "folder"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, models;
    const std::string out = dir.File("out"), source = models.File("ship.vk0");
    WriteBytes(source, model);
    fs::create_directory(out);
    const std::string mesh = c.start == Link ? dir.File("store/real.obj") : out + "/ship.obj";
    if (c.start == Link) {
      fs::create_directory(dir.File("store"));
      fs::create_symlink("../store/real.obj", out + "/ship.obj");
    }
    if (c.start == OlderPair || c.start == Link || c.start == ReadOnlyFolderWithPair) {
      WriteBytes(out + "/ship.mtl", "old library\r\n");
      WriteBytes(mesh, "old mesh\r\n");
      fs::permissions(out + "/ship.mtl", static_cast<fs::perms>(0640));
      fs::permissions(mesh, static_cast<fs::perms>(c.ending == CreationRefused ? 0444 : 0604));
    }
    GiveToUser(dir.Path());
    GiveToUser(models.Path());
    if (c.start == ReadOnlyFolder || c.start == ReadOnlyFolderWithPair)
      fs::permissions(out, static_cast<fs::perms>(0555));
    const std::string target = c.start == MissingFolder ? out + "/missing/ship.obj" : out + "/ship.obj";

    TChildOptions options = Unprivileged();
    if (c.ending == WriteFails) options.FileSizeLimit = kFileSizeLimit;
    const auto run = StartProgram({"-q", "-o", target, source}, options).Wait();

    fs::permissions(out, static_cast<fs::perms>(0755));
    std::string err = c.err.empty() ? "" : "vk0obj: " + source + ": " + c.err;
    if (const auto at = err.find("{out}"); at != std::string::npos) err.replace(at, 5, out);
    EXPECT_EQ(run.Status, c.err.empty() ? 0 : 1);
    EXPECT_EQ(run.Err, err);
    EXPECT_EQ(Snapshot(dir.Path()), c.files);
  }
}

TEST(Saving, ARunKilledWhileWritingLeavesTheOlderPairAndNothingElse) {
  TempDir dir, models;
  WriteBytes(models.File("big.vk0"), ModelOfTriangles("hull", 6'000'000)); // about 90 MB of OBJ
  WriteBytes(dir.File("ship.mtl"), "old library\r\n");
  WriteBytes(dir.File("ship.obj"), "old mesh\r\n");
  GiveToUser(dir.Path());
  GiveToUser(models.Path());
  const auto before = Snapshot(dir.Path());

  TChild run = StartProgram({"-q", "-o", dir.File("ship.obj"), models.File("big.vk0")}, Unprivileged());
  constexpr std::uint64_t kWellIntoTheMesh = 20'000'000;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (BytesWrittenBy(run.Pid()) < kWellIntoTheMesh && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  ::kill(run.Pid(), SIGKILL);

  ASSERT_EQ(run.Wait().Status, -SIGKILL) << "the run ended before it was killed";
  EXPECT_EQ(Snapshot(dir.Path()), before);
}

// A run that cannot replace the mesh replaces nothing. In a shared sticky
// folder only a file's owner may replace it: the library, someone else's
// but replaceable, must not be moved in beside the mesh left as it was.
TEST(Saving, AMeshThatCannotBeReplacedLeavesTheOlderLibraryAsWell) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to two other users";
  TempDir dir, models;
  WriteBytes(models.File("ship.vk0"), ModelOfTriangles("hull", 10));
  fs::permissions(models.Path(), static_cast<fs::perms>(0755));
  fs::permissions(models.File("ship.vk0"), static_cast<fs::perms>(0644));
  fs::permissions(dir.Path(), static_cast<fs::perms>(01777));
  WriteBytes(dir.File("ship.mtl"), "old library\r\n");
  WriteBytes(dir.File("ship.obj"), "old mesh\r\n");
  fs::permissions(dir.File("ship.mtl"), static_cast<fs::perms>(0666));
  fs::permissions(dir.File("ship.obj"), static_cast<fs::perms>(0666));
  ASSERT_EQ(::chown(dir.File("ship.mtl").c_str(), kDaemon, kDaemon), 0);
  ASSERT_EQ(::chown(dir.File("ship.obj").c_str(), kNobody, kNobody), 0);
  const auto before = Snapshot(dir.Path());

  const auto run =
      StartProgram({"-q", "-o", dir.File("ship.obj"), models.File("ship.vk0")}, Unprivileged(kDaemon)).Wait();

  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "vk0obj: " + models.File("ship.vk0") + ": Cannot create file \"" + dir.File("ship.obj") +
                         "\". Operation not permitted.\n");
  EXPECT_EQ(Snapshot(dir.Path()), before);
}

// A pipe at an output path is neither waited on nor written: the run fails
// at once, naming it, and nothing in the folder changes.
TEST(Saving, APipeAtAnOutputPathIsRefusedAtOnce) {
  for (const std::string pipeName : {"ship.obj", "ship.mtl"}) {
    SCOPED_TRACE(pipeName);
    TempDir dir, models;
    WriteBytes(models.File("ship.vk0"), ModelOfTriangles("hull", 10));
    ASSERT_EQ(::mkfifo(dir.File(pipeName).c_str(), 0666), 0);
    WriteBytes(dir.File(pipeName == "ship.obj" ? "ship.mtl" : "ship.obj"), "old\r\n");
    GiveToUser(dir.Path());
    GiveToUser(models.Path());
    const auto before = Snapshot(dir.Path());

    const auto run = StartProgram({"-q", "-o", dir.File("ship.obj"), models.File("ship.vk0")}, Unprivileged())
                         .Wait(std::chrono::seconds(10));

    EXPECT_FALSE(run.TimedOut);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "vk0obj: " + models.File("ship.vk0") + ": Cannot create file \"" + dir.File(pipeName) +
                           "\". Not a regular file.\n");
    EXPECT_EQ(Snapshot(dir.Path()), before);
  }
}

// Temporaries named after a run's own targets and left by processes that
// no longer exist are removed by the next run that places there; those of
// a live process, those of other targets, names of the older form (which a
// user may choose) and look-alikes are not touched, nor a file in the
// temporaries' form that is not a regular file of the user's own.
TEST(Saving, TemporariesOfEndedRunsAreRemovedByTheNext) {
  TChild ended("true", {});
  const std::string dead = std::to_string(ended.Pid());
  ended.Wait();
  TChild live("sleep", {"600"}); // killed when the test ends
  const std::string alive = std::to_string(live.Pid());
  const std::string model = ModelOfTriangles("hull", 10);
  const TPair fresh = PairOf(model);
  TempDir dir, models;
  WriteBytes(models.File("ship.vk0"), model);
  const std::string saving = ".vk0-saving.";
  const struct {
    std::string name;
    bool stays;
  } leftovers[] = {
      {".ship.obj" + saving + dead + ".abc123", false},
      {".ship.mtl" + saving + dead + ".zz9zz9", false},
      {".ship.obj" + saving + alive + ".abc123", true},
      {".ship.mtl" + saving + alive + ".abc123", true},
      {".boat.obj" + saving + dead + ".abc123", true},
      {".ship.obj" + saving + dead + ".abc", true},          // too short a suffix
      {".ship.obj" + saving + "0" + dead + ".abc123", true}, // no process number starts with 0
      {".ship.obj" + saving + dead + ".ABC123", true},
      {".ship.obj" + saving + "abc123", true},
      {".ship.obj." + dead + ".abc123", true}, // the older form: it could be a user's
      {".ship.obj.20240101.backup", true},
  };
  std::map<std::string, std::string> expected{{"ship.mtl", "0644 " + fresh.library},
                                              {"ship.obj", "0644 " + fresh.mesh}};
  for (const auto& leftover : leftovers) {
    WriteBytes(dir.File(leftover.name), "left\n");
    fs::permissions(dir.File(leftover.name), static_cast<fs::perms>(0644));
    if (leftover.stays) expected[leftover.name] = "0644 left\n";
  }
  GiveToUser(dir.Path());
  GiveToUser(models.Path());
  // In the temporaries' form, but another user's file, and a link.
  const std::string othersFile = ".ship.obj" + saving + dead + ".other1",
                    link = ".ship.mtl" + saving + dead + ".link12";
  const bool root = ::geteuid() == 0;
  if (root) {
    WriteBytes(dir.File(othersFile), "left\n");
    fs::permissions(dir.File(othersFile), static_cast<fs::perms>(0644));
    expected[othersFile] = "0644 left\n";
  }
  fs::create_symlink(models.File("ship.vk0"), dir.File(link));

  const int status =
      StartProgram({"-q", "-o", dir.File("ship.obj"), models.File("ship.vk0")}, Unprivileged()).Wait().Status;

  EXPECT_EQ(status, 0);
  EXPECT_TRUE(fs::is_symlink(dir.File(link)));
  fs::remove(dir.File(link));
  EXPECT_EQ(Snapshot(dir.Path()), expected);
}

TEST(Saving, TwoRunsRacingOnOnePairLeaveOneModelsPair) {
  const std::string alpha = ModelOfTriangles("alpha", 20000), beta = ModelOfTriangles("beta", 20000);
  const TPair alphaPair = PairOf(alpha), betaPair = PairOf(beta);
  TempDir dir, models;
  WriteBytes(models.File("alpha.vk0"), alpha);
  WriteBytes(models.File("beta.vk0"), beta);
  GiveToUser(dir.Path());
  GiveToUser(models.Path());
  const std::string target = dir.File("ship.obj");
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TChild first = StartProgram({"-q", "-o", target, models.File("alpha.vk0")}, Unprivileged());
    TChild second = StartProgram({"-q", "-o", target, models.File("beta.vk0")}, Unprivileged());
    const int firstStatus = first.Wait().Status, secondStatus = second.Wait().Status;
    EXPECT_TRUE(firstStatus == 0 || secondStatus == 0);
    const TPair onDisk{ReadBytes(dir.File("ship.mtl")), ReadBytes(target)};
    const bool isAlphas = onDisk.library == alphaPair.library && onDisk.mesh == alphaPair.mesh;
    const bool isBetas = onDisk.library == betaPair.library && onDisk.mesh == betaPair.mesh;
    EXPECT_TRUE(isAlphas || isBetas);
    // A run that gave way left the other's pair.
    if (firstStatus != 0) {
      EXPECT_TRUE(isBetas);
    }
    if (secondStatus != 0) {
      EXPECT_TRUE(isAlphas);
    }
    EXPECT_EQ(FileNamesIn(dir.Path()), (std::set<std::string>{"ship.mtl", "ship.obj"}));
  }
}

// Two batches of eight jobs each over one tree of existing pairs, one
// converting the alpha models and the other the beta models of the same
// names: every pair is then one model's, whole, as a conversion of it
// alone writes it, and nothing else is left in the folders.
TEST(Saving, TwoBatchesRacingOverOneTreeLeaveEachPairWholeAndNothingElse) {
  constexpr int kModelsPerFolder = 12;
  const std::vector<std::string> folders{"deck", "hull"};
  TempDir alphaModels, betaModels, alphaAlone, betaAlone, out;
  std::vector<std::string> names; // each model's path below the tree
  for (const std::string& folder : folders)
    for (int i = 0; i < kModelsPerFolder; ++i) {
      const std::string name = folder + "/m" + std::to_string(i);
      names.push_back(name);
      for (const auto& [models, kind] : {std::pair{&alphaModels, "alpha"}, std::pair{&betaModels, "beta"}}) {
        fs::create_directories(models->File(folder));
        WriteBytes(models->File(name + ".vk0"), ModelOfTriangles(kind + std::to_string(i), 300 + 7 * i));
      }
    }
  for (TempDir* dir : {&alphaModels, &betaModels, &alphaAlone, &betaAlone, &out}) GiveToUser(dir->Path());
  // What each model's conversion alone writes, and the pairs the batches
  // then replace.
  for (const std::string& name : names) {
    for (const auto& [models, alone] : {std::pair{&alphaModels, &alphaAlone}, std::pair{&betaModels, &betaAlone}})
      ASSERT_EQ(StartProgram(
                    {"-q", "-o", alone->File(fs::path(name).filename().string() + ".obj"), models->File(name + ".vk0")},
                    Unprivileged())
                    .Wait()
                    .Status,
                0);
  }
  const auto pairIn = [](const TempDir& dir, const std::string& stem) {
    return TPair{ReadBytes(dir.File(stem + ".mtl")), ReadBytes(dir.File(stem + ".obj"))};
  };
  const auto batch = [&](const TempDir& models) {
    return StartProgram({"-q", "-r", "-j", "8", "-d", out.Path(), models.Path()}, Unprivileged());
  };
  ASSERT_EQ(batch(alphaModels).Wait().Status, 0);
  std::set<std::string> expectedNames;
  for (int i = 0; i < kModelsPerFolder; ++i)
    for (const char* extension : {".mtl", ".obj"}) expectedNames.insert("m" + std::to_string(i) + extension);

  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TChild alpha = batch(alphaModels), beta = batch(betaModels);
    EXPECT_EQ(alpha.Wait().Status, 0);
    EXPECT_EQ(beta.Wait().Status, 0);
    for (const std::string& folder : folders) EXPECT_EQ(FileNamesIn(out.File(folder)), expectedNames) << folder;
    for (const std::string& name : names) {
      const std::string stem = fs::path(name).filename().string();
      const TPair onDisk = pairIn(out, name), alphas = pairIn(alphaAlone, stem), betas = pairIn(betaAlone, stem);
      EXPECT_TRUE((onDisk.library == alphas.library && onDisk.mesh == alphas.mesh) ||
                  (onDisk.library == betas.library && onDisk.mesh == betas.mesh))
          << name << " is mixed or unlike either model's own conversion";
    }
  }
}

} // namespace
} // namespace vk0::test
#endif
