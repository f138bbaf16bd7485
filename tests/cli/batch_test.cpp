// vk0obj converting batches in-process: what each run prints, what a failed
// run reports, the exit status, and which files land where.
#include "cli_test_support.h"

#include "cli/command_line.h"
#include "os/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

namespace vk0::test {

using namespace vk0::cli;

namespace {

using Names = std::set<std::string>;

TEST(Batch, GoodAndBadFilesAllRunInOrderAndEachFailureIsReported) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("sub"));
  // "ab" has fewer than the three characters that output naming replaces, so that run fails on its
  // name alone.
  const std::string good = dir.File("a.vk0"), missing = dir.File("missing.vk0"), damaged = dir.File("bad.vk0"),
                    nested = dir.File("sub/b.vk0"), tooShort = "ab";
  WriteBytes(good, GoodModel());
  WriteBytes(damaged, DamagedModel());
  WriteBytes(nested, GoodModel());

  const auto run = RunInProcess({good, missing, damaged, tooShort, nested});

  EXPECT_EQ(run.status, kExitSomeFailed);
  // The missing file's run logs its start and an error, the damaged one stops after its header,
  // and "ab" leaves nothing on standard output. The nested file's full log at the end shows that
  // no failure stops the batch.
  EXPECT_EQ(run.out, GoodRunLog(good) + "\nConversion started\nERROR: Cant find vk0 file: " + missing + "\n" +
                         DamagedRunLog(damaged) + GoodRunLog(nested));
  EXPECT_EQ(run.err, "vk0obj: " + missing + ": File not found.\n" + "vk0obj: " + damaged + ": Data error.\n" +
                         "vk0obj: ab: Path \"ab\" is too short to replace its last three characters.\n");
  // The damaged model must leave neither bad.obj nor bad.mtl. FileNamesIn lists folders too, hence
  // "sub".
  EXPECT_EQ(FileNamesIn(dir.Path()), (Names{"a.vk0", "a.obj", "a.mtl", "bad.vk0", "sub"}));
  EXPECT_EQ(FileNamesIn(dir.File("sub")), (Names{"b.vk0", "b.obj", "b.mtl"}));
}

TEST(Batch, AllConvertedExitsZeroAndQuietPrintsOnlyFailures) {
  TempDir dir;
  const std::string first = dir.File("one.vk0"), second = dir.File("two.vk0");
  WriteBytes(first, GoodModel());
  WriteBytes(second, GoodModel());

  const auto loud = RunInProcess({first, second});
  EXPECT_EQ(loud.status, kExitConverted);
  EXPECT_EQ(loud.out, GoodRunLog(first) + GoodRunLog(second));
  EXPECT_EQ(loud.err, "");

  // The missing file stands between two good ones, whose outputs from the loud call are already
  // there and must not make these runs fail.
  const auto quiet = RunInProcess({"-q", first, dir.File("none.vk0"), second});
  EXPECT_EQ(quiet.status, kExitSomeFailed);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "vk0obj: " + dir.File("none.vk0") + ": File not found.\n");
}

TEST(Batch, OutputGivenWithOWritesTheMeshThereAndTheLibraryBesideIt) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("out"));
  const std::string source = dir.File("ship.vk0");
  WriteBytes(source, GoodModel());

  const auto run = RunInProcess({source, "-o", dir.File("out/mesh.obj")});

  EXPECT_EQ(run.status, kExitConverted);
  EXPECT_EQ(run.out, GoodRunLog(source));
  EXPECT_EQ(FileNamesIn(dir.Path()), (Names{"ship.vk0", "out"}));
  // The library takes its stem from the -o name, not from the model: mesh.mtl, not ship.mtl.
  EXPECT_EQ(FileNamesIn(dir.File("out")), (Names{"mesh.obj", "mesh.mtl"}));
}

TEST(Batch, OutDirTakesEachFilesNameWithOrWithoutATrailingSlash) {
  for (const std::string slash : {"", "/"}) {
    // Each pass gets a folder of its own, so files from the pass without the slash cannot satisfy
    // the checks of the pass with it.
    TempDir dir;
    std::filesystem::create_directories(dir.File("models/deep"));
    std::filesystem::create_directory(dir.File("out"));
    // The upper-case name shows that the stem keeps its case while the new ending is lower-case:
    // TANK.VK0 gives TANK.obj.
    const std::string first = dir.File("models/ship.vk0"), second = dir.File("models/deep/TANK.VK0");
    WriteBytes(first, GoodModel());
    WriteBytes(second, GoodModel());

    const auto run = RunInProcess({"--out-dir", dir.File("out") + slash, first, second});

    EXPECT_EQ(run.status, kExitConverted) << run.err;
    EXPECT_EQ(FileNamesIn(dir.File("out")), (Names{"ship.obj", "ship.mtl", "TANK.obj", "TANK.mtl"})) << slash;
    EXPECT_EQ(FileNamesIn(dir.File("models")), (Names{"ship.vk0", "deep"}));
  }
}

TEST(Batch, FormatGlbWritesOneFileInTheObjsPlaceAndMtllibWarnsOfABlankInTheLibrarysName) {
  TempDir dir;
  const std::string plain = dir.File("ship.vk0"), blank = dir.File("my ship.vk0");
  WriteBytes(plain, GoodModel());
  WriteBytes(blank, GoodModel());

  // The blank in "my ship" draws no warning here, unlike in the --mtllib call below.
  const auto glb = RunInProcess({"--format", "glb", plain, blank});
  EXPECT_EQ(glb.status, kExitConverted);
  EXPECT_EQ(glb.out, GoodRunLog(plain) + GoodRunLog(blank));
  EXPECT_EQ(glb.err, "");
  EXPECT_EQ(FileNamesIn(dir.Path()), (Names{"ship.vk0", "ship.glb", "my ship.vk0", "my ship.glb"}));
  // Replacing the last three characters turns ship.vk0 into ship.glb. A binary glTF file starts
  // with the four bytes "glTF".
  EXPECT_EQ(vk0::test::ReadBytes(plain.substr(0, plain.size() - 3) + "glb").substr(0, 4), "glTF");

  const auto obj = RunInProcess({"--mtllib", plain, blank});
  EXPECT_EQ(obj.status, kExitConverted);
  EXPECT_EQ(obj.out, GoodRunLog(plain) + GoodRunLog(blank));
  // The warning leaves the exit status at kExitConverted: the OBJ is still written, only without
  // its mtllib line.
  EXPECT_EQ(obj.err, "vk0obj: " + blank +
                         ": Warning: the OBJ names no material library, because \"my ship.mtl\" holds a blank\n");
  // The search text fixes the place of the line, directly before the object's name, and its CR LF
  // line ends.
  EXPECT_NE(vk0::test::ReadBytes(dir.File("ship.obj")).find("\r\nmtllib ship.mtl\r\no Modell\r\n"), std::string::npos);
  EXPECT_EQ(vk0::test::ReadBytes(dir.File("my ship.obj")).find("mtllib"), std::string::npos);
}

TEST(Batch, AMissingOutDirFailsEveryRunWithTheCreationError) {
  TempDir dir;
  const std::string source = dir.File("ship.vk0");
  WriteBytes(source, GoodModel());

  const auto run = RunInProcess({"-q", "-d", dir.File("nowhere"), source});

  EXPECT_EQ(run.status, kExitSomeFailed);
  // The message names the model as given but the output by its full path. It names ship.mtl, so
  // the library is the first file whose creation fails.
  const std::string expected = "vk0obj: " + source + ": Cannot create file \"" + FullPath(dir.File("nowhere/ship.mtl"));
  // Only the start is compared, as the text after it is left open. Searching backwards from
  // position 0 can match nowhere but at the start.
  EXPECT_EQ(run.err.rfind(expected + "\". ", 0), 0u) << run.err;
}

TEST(Batch, AStdoutThatCannotBeWrittenFailsTheCall) {
  TempDir dir;
  WriteBytes(dir.File("ship.vk0"), GoodModel());
  // A stream without a buffer is in a failed state from the start, so every write to it fails.
  // RunInProcess brings its own string streams, so the test calls RunVk0obj directly.
  std::ostream brokenOut(nullptr);
  std::ostringstream err;

  EXPECT_EQ(RunVk0obj({dir.File("ship.vk0")}, brokenOut, err, false), kExitSomeFailed);
  EXPECT_EQ(LinesEndingInLf(err.str()), "vk0obj: cannot write the conversion log to standard output\n");
}

TEST(Batch, OnATerminalAProgressLineIsRewrittenForEachFileAndWipedBeforeOtherOutput) {
  TempDir dir;
  const std::string first = dir.File("a.vk0"), missing = dir.File("longer-name.vk0"), last = dir.File("b.vk0");
  WriteBytes(first, GoodModel());
  WriteBytes(last, GoodModel());
  const auto wipe = [](std::size_t width) { return std::string(1, '\r').append(width, ' ').append(1, '\r'); };
  // The widths are those of the progress lines: "[1/3] a.vk0" has 6 + 5 = 11 characters, "[2/3]
  // longer-name.vk0" has 6 + 15 = 21. Renaming a model here means counting again.
  const std::string wipe11 = wipe(11), wipe21 = wipe(21);

  // Quiet: each line overwrites the last in place; a failure wipes it first.
  const auto quiet = RunInProcess({"-q", "-j1", first, missing, last}, true);
  // The second line needs no wipe before it, being longer than the first. The last wipe clears the
  // third line before the summary, which WithoutSummary cuts off.
  EXPECT_EQ(WithoutSummary(quiet.err, "2 converted, 1 failed"), "\r[1/3] a.vk0\r[2/3] longer-name.vk0" + wipe21 +
                                                                    "vk0obj: " + missing +
                                                                    ": File not found.\n\r[3/3] b.vk0" + wipe11);

  // Log and progress on one terminal: the log is printed on a wiped line.
  std::ostringstream terminal;
  // One stream serves as both output and error, so the order in which log and progress are
  // interleaved can be compared.
  EXPECT_EQ(RunVk0obj({"-j1", first, last}, terminal, terminal, true), kExitConverted);
  EXPECT_EQ(WithoutSummary(LinesEndingInLf(terminal.str()), "2 converted, 0 failed"),
            "\r[1/2] a.vk0" + wipe11 + GoodRunLog(first) + "\r[2/2] b.vk0" + wipe11 + GoodRunLog(last));

  // One file, or an error stream that is no terminal: no progress and no summary.
  EXPECT_EQ(RunInProcess({"-q", missing}, true).err, "vk0obj: " + missing + ": File not found.\n");
  // Two files would bring progress and a summary on a terminal, so here the flag alone keeps the
  // error stream empty.
  EXPECT_EQ(RunInProcess({"-q", first, last}, false).err, "");
}

} // namespace
} // namespace vk0::test
