// Which models a batch converts: names from a list, and folders walked with
// -r in sorted order, by extension in any case, without following links
// to folders; with -d the tree is mirrored.
#include "cli_test_support.h"

#include "cli/command_line.h"
#include "cli/model_list.h"
#include "errors/batch_errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vk0::test {

using namespace vk0::cli;

namespace {

using Names = std::vector<std::string>;
const std::vector<std::string_view> kModelFiles = {".vk0"}; // what vk0obj walks
namespace fs = std::filesystem;

TEST(NameList, LinesOrNulEndedNamesWithEmptyOnesSkipped) {
  const struct {
    std::string list;
    bool nul;
    Names names;
  } rows[] = {
      {"", false, {}},
      {"a.vk0\nb c.vk0\n", false, {"a.vk0", "b c.vk0"}},
      {"a.vk0\n\nlast.vk0", false, {"a.vk0", "last.vk0"}}, // no line end after the last
      {std::string("a\nb.vk0\0c.vk0\0\0", 15), true, {"a\nb.vk0", "c.vk0"}},
  };
  for (const auto& row : rows) {
    std::istringstream list(row.list);
    EXPECT_EQ(ReadNameList(list, row.nul, "names.txt"), row.names) << row.list;
  }
}

// A NUL byte inside a line is no name's: the list is refused at that line,
// rather than its name cut short at the NUL (quad.vk0\0x reaching quad.vk0).
TEST(NameList, ANulInsideALineRefusesTheListNamingTheLine) {
  const struct {
    std::string list;
    const char* message;
  } rows[] = {
      {std::string("quad.vk0\0x\n", 11),
       "the list of FILEs names.txt holds a NUL byte in line 1; NUL-ended names need -0"},
      {std::string("a.vk0\n\nb.vk0\r\n\0\n", 16),
       "the list of FILEs names.txt holds a NUL byte in line 4; NUL-ended names need -0"},
      {std::string("a.vk0\nlast\0", 11),
       "the list of FILEs names.txt holds a NUL byte in line 2; NUL-ended names need -0"},
  };
  for (const auto& row : rows) {
    std::istringstream list(row.list);
    try {
      ReadNameList(list, false, "names.txt");
      ADD_FAILURE() << "no refusal for " << row.list;
    } catch (const EListLineHoldsNul& refusal) {
      EXPECT_STREQ(refusal.what(), row.message);
    }
  }
}

// A tree of model files and others, to walk.
struct TModelTree {
  TempDir dir;
  std::string root = dir.File("models");
  TModelTree() {
    for (const char* folder : {"models/ships", "models/b", "models/empty", "other"})
      fs::create_directories(dir.File(folder));
    for (const char* file :
         {"models/z.vk0", "models/ships/B.VK0", "models/ships/a.vk0", "models/b/x.Vk0", "models/a.vk0",
          "models/notes.txt", "models/vk0", "models/ships/a.vk0.bak", "other/outside.vk0"})
      WriteBytes(dir.File(file), GoodModel());
  }
};

TEST(FolderWalk, EveryModelBeneathInSortedOrderWhateverTheExtensionsCase) {
  TModelTree tree;
  const auto entries = ExpandModelNames({tree.root, tree.dir.File("other/outside.vk0")}, true, kModelFiles);

  Names paths, subfolders;
  for (const auto& entry : entries) {
    paths.push_back(fs::path(entry.Path).lexically_relative(tree.dir.Path()).generic_string());
    subfolders.push_back(fs::path(entry.Subfolder).generic_string());
  }
  EXPECT_EQ(paths, (Names{"models/a.vk0", "models/b/x.Vk0", "models/ships/B.VK0", "models/ships/a.vk0", "models/z.vk0",
                          "other/outside.vk0"}));
  EXPECT_EQ(subfolders, (Names{"", "b", "ships", "ships", "", ""}));

  // Without -r a folder is a FILE like any other, and fails in its run.
  EXPECT_EQ(ExpandModelNames({tree.root}, false, kModelFiles).size(), 1u);
}

#ifndef _WIN32 // links need privileges on Windows
TEST(FolderWalk, LinksToFilesCountAndLinksToFoldersAreNotFollowed) {
  TModelTree tree;
  fs::create_directory_symlink(tree.root, tree.dir.File("models/ships/loop"));          // would never end
  fs::create_directory_symlink(tree.dir.File("other"), tree.dir.File("models/linked")); // would add outside.vk0
  fs::create_symlink(tree.dir.File("other/outside.vk0"), tree.dir.File("models/ships/c.vk0"));
  fs::create_symlink(tree.dir.File("nowhere.vk0"), tree.dir.File("models/ships/gone.vk0")); // leads to nothing

  Names paths;
  for (const auto& entry : ExpandModelNames({tree.root}, true, kModelFiles))
    paths.push_back(fs::path(entry.Path).lexically_relative(tree.root).generic_string());
  EXPECT_EQ(paths, (Names{"a.vk0", "b/x.Vk0", "ships/B.VK0", "ships/a.vk0", "ships/c.vk0", "z.vk0"}));
}

// What walking the folder raises, in a child that runs as nobody when this
// process is root, whom permission bits do not stop.
std::string WalkRefusalAsUnprivileged(const std::string& folder) {
  using vk0::test::kNobody;
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "<no pipe>";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(125);
    std::string refusal = "<no refusal>";
    try {
      ExpandModelNames({folder}, true, kModelFiles);
    } catch (const EFolderUnreadable& error) {
      refusal = error.what();
    }
    (void)!::write(pipeEnds[1], refusal.data(), refusal.size());
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::string refusal;
  char buffer[512];
  for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    refusal.append(buffer, static_cast<std::size_t>(got));
  ::close(pipeEnds[0]);
  ::waitpid(child, nullptr, 0);
  return refusal;
}

TEST(FolderWalk, AFolderThatCannotBeReadRefusesTheBatchNamingThatFolder) {
  TModelTree tree;
  fs::permissions(tree.dir.File("models/b"), fs::perms::none);
  EXPECT_EQ(WalkRefusalAsUnprivileged(tree.root),
            "cannot read the folder " + tree.dir.File("models/b") + ": Permission denied");
  fs::permissions(tree.dir.File("models/b"), fs::perms::owner_all);
}
#endif

TEST(FolderWalk, OutDirMirrorsTheTreeMakingSubfoldersButNeverTheOutDirItself) {
  TModelTree tree;
  fs::create_directory(tree.dir.File("out"));

  const auto run = RunInProcess({"-q", "-r", "-d", tree.dir.File("out"), tree.root});

  EXPECT_EQ(run.status, kExitConverted) << run.err;
  EXPECT_EQ(FileNamesIn(tree.dir.File("out")),
            (std::set<std::string>{"a.obj", "a.mtl", "z.obj", "z.mtl", "b", "ships"}));
  EXPECT_EQ(FileNamesIn(tree.dir.File("out/ships")), (std::set<std::string>{"B.obj", "B.mtl", "a.obj", "a.mtl"}));
  EXPECT_EQ(FileNamesIn(tree.dir.File("out/b")), (std::set<std::string>{"x.obj", "x.mtl"}));
  EXPECT_FALSE(fs::exists(tree.dir.File("out/empty"))); // only the folders that get files

  const auto missing = RunInProcess({"-q", "-r", "-d", tree.dir.File("nowhere"), tree.root});
  EXPECT_EQ(missing.status, kExitSomeFailed);
  EXPECT_FALSE(fs::exists(tree.dir.File("nowhere")));
}

TEST(FilesFrom, NamesFromStandardInputOrAFileJoinTheCommandLinesInOrder) {
  TempDir dir;
  const std::string first = dir.File("one.vk0"), spaced = dir.File("two words.vk0"), last = dir.File("three.vk0");
  for (const auto& path : {first, spaced, last}) WriteBytes(path, GoodModel());
  WriteBytes(dir.File("list.txt"), spaced + "\n" + last + "\n");

  const struct {
    std::vector<std::string> args;
    std::string input;
  } rows[] = {
      {{"-0", "--files-from", "-", first}, spaced + '\0' + last + '\0'},
      {{first, "--files-from=-"}, spaced + "\n" + last},
      {{first, "--files-from", dir.File("list.txt")}, ""},
  };
  for (const auto& row : rows) {
    const auto run = RunWithConsole(row.args, row.input);
    EXPECT_EQ(run.status, kExitConverted) << run.err;
    EXPECT_EQ(run.out, GoodRunLog(first) + GoodRunLog(spaced) + GoodRunLog(last));
  }

  const auto unreadable = RunInProcess({"--files-from", dir.File("no-list.txt")});
  EXPECT_EQ(unreadable.status, kExitUsage);
  EXPECT_EQ(unreadable.err,
            "vk0obj: cannot read the list of FILEs " + dir.File("no-list.txt") + "; nothing was converted\n");
}

} // namespace
} // namespace vk0::test
