// The real vk0obj's standard streams: names' bytes pass a pipe unchanged
// (LF, CR and 0x1A too, on Windows with the log's CR LF line ends), while a
// terminal gets their control bytes spelled out; the first run's "Scale: ("
// line follows the user's locale whatever -j is; GNU parallel over a tree
// gives the same files as one call.
#include "cli_test_support.h"

#include "cli/shown_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace vk0::test {

using namespace vk0::cli;

namespace {

namespace fs = std::filesystem;

// What vk0obj writes to standard output, read through a pipe.
std::string StdoutThroughPipe(const std::vector<std::string>& args) {
  return StartProgram(args, {.Error = TStream::Null}).Wait().Out;
}

// The good model's log with the material named as given, lines ended as
// vk0obj ends them.
std::string PrintedLogWithMaterial(const std::string& path, const std::string& material) {
  std::string log;
  for (const char c : GoodRunLog(path)) {
    if (c == '\n')
      log += kPrintedLineEnd;
    else
      log += c;
  }
  return log.replace(log.find("hull faces-"), 4, material);
}

std::string ModelWithMaterial(const std::string& material) {
  return ModelFileBuilder()
      .Material(material, {0, 0, 1, 0, 0})
      .Indices({0, 1, 2})
      .Vertices(std::vector<TPackedVertex>(3))
      .Build();
}

TEST(ProgramStreams, EveryByteOfANameReachesAPipeUnchanged) {
  TempDir dir;
  const std::string source = dir.File("ship.vk0");
  const std::string names[] = {std::string("L\nC\rZ\x1a"), std::string("esc\x1b]0;t\x07 del\x7f")};
  for (const auto& name : names) {
    WriteBytes(source, ModelWithMaterial(name));
    EXPECT_EQ(StdoutThroughPipe({source}), PrintedLogWithMaterial(source, name));
  }
}

#ifndef _WIN32
// What vk0obj shows with standard output and error on one terminal.
std::string OutputOnTerminal(const std::vector<std::string>& args) {
  return StartProgram(args, {.Output = TStream::Terminal, .Error = TStream::Terminal}).Wait().Out;
}

TEST(ProgramStreams, ATerminalGetsTheControlBytesOfNamesSpelledOut) {
  TempDir dir;
  const std::string source = dir.File("ship.vk0"), missing = dir.File("gone\x1b[2J.vk0");
  WriteBytes(source, ModelWithMaterial("esc\x1b]0;t\x07 L\nC\rZ\x1a del\x7f"));

  EXPECT_EQ(OutputOnTerminal({source}),
            PrintedLogWithMaterial(source, "esc\\x1b]0;t\\x07 L\\x0aC\\x0dZ\\x1a del\\x7f"));
  // A name taken for an option is shown so too.
  EXPECT_EQ(OutputOnTerminal({"--\x1b[2J.vk0"}),
            "vk0obj: unknown option '--\\x1b[2J.vk0'\nTry 'vk0obj --help' for more information.\n");
  const std::string shownMissing = dir.File("gone\\x1b[2J.vk0");
  EXPECT_EQ(OutputOnTerminal({missing}), "\nConversion started\nERROR: Cant find vk0 file: " + shownMissing +
                                             "\nvk0obj: " + shownMissing + ": File not found.\n");
}

TEST(ProgramStreams, ANameWithALineBreakIsQuotedInDiagnosticsButNotInTheLog) {
  TempDir dir;
  const std::string missing = dir.File("two\nlines.vk0");
  const auto run = RunInProcess({missing});
  EXPECT_EQ(run.out, "\nConversion started\nERROR: Cant find vk0 file: " + missing + "\n");
  EXPECT_EQ(run.err, "vk0obj: \"" + dir.File("two\\nlines.vk0") + "\": File not found.\n");
}

TEST(ProgramStreams, ASummaryClosesABatchOnATerminal) {
  TempDir dir;
  WriteBytes(dir.File("a.vk0"), GoodModel());
  const std::string shown = OutputOnTerminal({"-q", "-j1", dir.File("a.vk0"), dir.File("none.vk0"), dir.File("a.vk0")});
  std::string lines = shown.substr(shown.rfind('\r') + 1); // after the progress line's last wipe
  EXPECT_EQ(WithoutSummary(lines, "2 converted, 1 failed"), "") << shown;
  EXPECT_NE(shown.find("vk0obj: " + dir.File("none.vk0") + ": File not found.\n"), std::string::npos) << shown;
}

// Makes a locale whose decimal symbol is "," in the folder, for LOCPATH;
// false when the system cannot.
bool MakeCommaLocale(const TempDir& dir) {
  const auto made = RunChild("localedef", {"-i", "de_DE", "-f", "UTF-8", dir.File("de_DE.UTF-8")},
                             {.Output = TStream::Null, .Error = TStream::Null});
  return made.Status == 0 && fs::exists(dir.File("de_DE.UTF-8"));
}

TEST(ProgramStreams, TheFirstRunUsesTheLocalesSymbolWhateverTheJobCount) {
  TempDir dir;
  if (!MakeCommaLocale(dir)) GTEST_SKIP() << "localedef cannot make de_DE.UTF-8 here (no locale sources)";
  const std::string good = GoodModelScaled(0.5f, 1.5f, 2.5f);
  for (const char* name : {"a.vk0", "b.vk0", "c.vk0"}) WriteBytes(dir.File(name), good);
  const std::vector<std::string> files = {dir.File("missing.vk0"), dir.File("a.vk0"), dir.File("b.vk0"),
                                          dir.File("c.vk0")};

  std::vector<std::string> logs;
  for (const char* jobs : {"-j1", "-j2"}) {
    auto args = files;
    args.insert(args.begin(), jobs);
    const auto run =
        RunProgram(args, {.Error = TStream::Null, .Environment = {"LOCPATH=" + dir.Path(), "LC_ALL=de_DE.UTF-8"}});
    EXPECT_EQ(run.status, 1);
    logs.push_back(run.out);
  }
  const std::string expected = "\nConversion started\nERROR: Cant find vk0 file: " + files[0] + "\n" +
                               GoodRunLogScaled(files[1], "0,5,1,5,2,5") + GoodRunLogScaled(files[2], "0.5,1.5,2.5") +
                               GoodRunLogScaled(files[3], "0.5,1.5,2.5");
  EXPECT_EQ(logs[0], expected);
  EXPECT_EQ(logs[1], expected);
}

TEST(ProgramStreams, GnuParallelOverATreeWritesWhatOneCallWrites) {
  if (std::system("command -v parallel >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "GNU parallel is not installed (Debian package parallel)";
  TempDir dir;
  std::vector<std::string> relative;
  for (int folder = 0; folder < 4; ++folder)
    for (int file = 0; file < 6; ++file)
      relative.push_back("sub" + std::to_string(folder) + "/m" + std::to_string(file) + ".vk0");
  for (const char* tree : {"serial", "parallel"}) {
    for (std::size_t i = 0; i < relative.size(); ++i) {
      fs::create_directories(fs::path(dir.File(tree)) / fs::path(relative[i]).parent_path());
      const float scale = 0.25f * static_cast<float>(i + 1);
      WriteBytes(dir.File(std::string(tree) + "/" + relative[i]), GoodModelScaled(scale, 1.0f, scale));
    }
  }

  const auto oneCall = RunProgram({"-q", "-j1", "-r", dir.File("serial")});
  ASSERT_EQ(oneCall.status, 0) << oneCall.err;
  const std::string command = "cd \"" + dir.File("parallel") +
                              "\" && find . -name '*.vk0' -print0 | parallel "
                              "--will-cite -0 -j2 --halt never \"" +
                              kProgramPath + "\" -q {}";
  const auto parallel = RunChild("/bin/sh", {"-c", command});
  ASSERT_EQ(parallel.Status, 0) << parallel.Out << parallel.Err;

  for (const auto& model : relative) {
    for (const char* output : {"obj", "mtl"}) {
      const std::string name = model.substr(0, model.size() - 3) + output;
      const std::string serial = ReadBytes(dir.File("serial/" + name));
      EXPECT_FALSE(serial.empty()) << name;
      EXPECT_EQ(ReadBytes(dir.File("parallel/" + name)), serial) << name;
    }
  }
}
#endif

} // namespace
} // namespace vk0::test
