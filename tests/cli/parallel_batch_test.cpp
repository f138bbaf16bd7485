// Batches on several threads print exactly what one thread prints: each
// log whole and in input order, failures in order, held logs capped, and
// every "Scale: (" line with the decimal symbol a serial run would use.
#include "cli_test_support.h"

#include "cli/batch.h"
#include "cli/command_line.h"
#include "cli/ordered_output.h"
#include "cli/output_collisions.h"
#include "vk0obj/vk0obj_program.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

namespace vk0::test {

using namespace vk0::cli;

namespace {

// Many materials over many vertices: a run that takes far longer than the
// good model's and prints a long log.
std::string SlowModel() {
  constexpr int kMaterials = 5000, kVertices = 60000;
  ModelFileBuilder model;
  std::vector<std::uint16_t> indices;
  for (int k = 0; k < kMaterials; ++k) {
    model.Material("material" + std::to_string(k), {0, static_cast<std::uint32_t>(k) * 4, 4, 0, 0});
    for (int i = 0; i < 12; ++i) indices.push_back(static_cast<std::uint16_t>((k * 12 + i) % kVertices));
  }
  std::vector<TPackedVertex> vertices(kVertices);
  for (int v = 0; v < kVertices; ++v) vertices[v].PX = static_cast<std::uint16_t>(v);
  return model.Indices(indices).Vertices(vertices).Build();
}

TEST(ParallelBatch, ASlowFileFirstStillPrintsEveryLogAndFailureInInputOrder) {
  TempDir dir;
  const std::string slow = dir.File("slow.vk0"), fast = dir.File("fast.vk0"), missing = dir.File("missing.vk0"),
                    damaged = dir.File("damaged.vk0"), last = dir.File("last.vk0");
  WriteBytes(slow, SlowModel());
  WriteBytes(fast, GoodModel());
  WriteBytes(damaged, DamagedModel());
  WriteBytes(last, GoodModel());
  const std::vector<std::string> files = {slow, fast, missing, damaged, last};

  auto serialArgs = files, parallelArgs = files;
  serialArgs.insert(serialArgs.begin(), "-j1");
  parallelArgs.insert(parallelArgs.begin(), "-j3");
  const auto serial = RunInProcess(serialArgs);
  const auto parallel = RunInProcess(parallelArgs);

  EXPECT_EQ(serial.out.rfind("\nConversion started\nVk0 file: " + slow + "\n", 0), 0u); // the long log first
  EXPECT_TRUE(serial.out.ends_with(GoodRunLog(fast) + "\nConversion started\nERROR: Cant find vk0 file: " + missing +
                                   "\n" + DamagedRunLog(damaged) + GoodRunLog(last)));
  EXPECT_EQ(parallel.out, serial.out);
  EXPECT_EQ(parallel.err, "vk0obj: " + missing + ": File not found.\nvk0obj: " + damaged + ": Data error.\n");
  EXPECT_EQ(parallel.err, serial.err);
  EXPECT_EQ(parallel.status, kExitSomeFailed);
}

TEST(ParallelBatch, AFileNamedTwiceIsConvertedTwiceOneRunAfterTheOther) {
  TempDir dir;
  const std::string model = dir.File("slow.vk0");
  WriteBytes(model, SlowModel());
  // Two runs writing one pair at once would make one of them give way.
  const auto serial = RunInProcess({"-j1", model, model, model});
  const auto parallel = RunInProcess({"-j3", model, model, model});
  EXPECT_EQ(parallel.status, kExitConverted) << parallel.err;
  EXPECT_EQ(parallel.out, serial.out);
}

TEST(ParallelBatch, ALaterRunsLinesAreHeldUntilItIsTheEarliestAndPastTheCapItWaits) {
  std::ostringstream out, err;
  const std::vector<std::string> models = {"first.vk0", "second.vk0", "third.vk0"};
  TOutputSettings settings;
  settings.ProgramName = "vk0obj";
  settings.HeldLogCap = 12; // "third 1" stays below it with either line end
  TOrderedOutput output(out, err, models, settings);

  output.PrintLine(2, "third 1");
  output.EndRun(2, "Data error.");
  output.PrintLine(0, "first 1");
  std::atomic<bool> secondPrinted = false;
  std::thread second([&] {
    output.PrintLine(1, "second 1, past the cap");
    secondPrinted = true;
    output.PrintLine(1, "second 2");
    output.EndRun(1, std::nullopt);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(secondPrinted); // waiting for its turn
  EXPECT_EQ(LinesEndingInLf(out.str()), "first 1\n");
  output.PrintLine(0, "first 2");
  output.EndRun(0, std::nullopt);
  second.join();
  output.Close();

  EXPECT_EQ(LinesEndingInLf(out.str()), "first 1\nfirst 2\nsecond 1, past the cap\nsecond 2\nthird 1\n");
  EXPECT_EQ(LinesEndingInLf(err.str()), "vk0obj: third.vk0: Data error.\n");
  EXPECT_EQ(output.FailedCount(), 1u);
}

// Lines held for later runs share one budget: a line that would take all
// held lines together past it waits until its run is the earliest, lines
// printed give their room back, and what is printed is every run's lines
// in run order. Line lengths work with LF and CR LF alike.
TEST(ParallelBatch, HeldLinesOfAllRunsTogetherStayWithinTheBudget) {
  struct Step {
    std::size_t run;
    std::optional<std::string> line; // none: the run ends
    bool waits = false;
  };
  const struct {
    const char* what;
    std::size_t budget;
    std::vector<Step> steps;
  } rows[] = {
      {"the third held line is past the budget", 16, {{1, "aaaaa"}, {2, "bbbbb"}, {3, "ccccc", true}, {0, "zero"}}},
      {"a short line fits where a longer waits", 18, {{2, "bbbbbbbbbb"}, {1, "a"}, {1, "aaaaa", true}, {3, "c"}}},
      {"with no budget every later line waits, the earliest none",
       0,
       {{1, "a", true}, {0, "zero 1"}, {2, "b", true}, {0, "zero 2"}}},
      {"printed lines give their room back",
       15,
       {{1, "aaaaaaaaaa"}, {2, "bbbbbbbbbb", true}, {0, std::nullopt}, {3, "cccccccccc"}, {1, "after"}}},
  };
  for (const auto& row : rows) {
    std::ostringstream out, err;
    const std::vector<std::string> models = {"0.vk0", "1.vk0", "2.vk0", "3.vk0"};
    TOutputSettings settings;
    settings.HeldLogCap = row.budget;
    TOrderedOutput output(out, err, models, settings);
    std::vector<std::thread> waiting(models.size());
    std::vector<bool> ended(models.size());
    std::vector<std::string> expected(models.size());
    for (const Step& step : row.steps) {
      if (!step.line) {
        output.EndRun(step.run, std::nullopt);
        ended[step.run] = true;
        continue;
      }
      expected[step.run] += *step.line + "\n";
      auto printed = std::make_shared<std::atomic<bool>>(false);
      std::thread print([&output, &step, printed] {
        output.PrintLine(step.run, *step.line);
        *printed = true;
      });
      for (int wait = 0; wait < 40 && !*printed; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      EXPECT_EQ(!*printed, step.waits) << row.what << ": " << *step.line;
      if (*printed)
        print.join();
      else
        waiting[step.run] = std::move(print);
    }
    for (std::size_t run = 0; run < models.size(); ++run) {
      if (waiting[run].joinable()) waiting[run].join(); // its turn came with the end of the run before
      if (!ended[run]) output.EndRun(run, std::nullopt);
    }
    output.Close();
    EXPECT_EQ(LinesEndingInLf(out.str()), expected[0] + expected[1] + expected[2] + expected[3]) << row.what;
  }
}

// The printed log of a batch of the files on jobs threads, its symbol
// starting as symbol holds it; symbol is then what the batch leaves.
std::string BatchLog(const std::vector<std::string>& files, unsigned jobs, TDecimalSymbol& symbol) {
  std::vector<TModelEntry> models;
  for (const auto& file : files) models.push_back({file, ""});
  TCommandLineOptions options = Vk0objOptions();
  options.Files = files;
  std::ostringstream out, err;
  TOrderedOutput output(out, err, files, {});
  RunBatch(Vk0objProgram(), models, std::vector<std::size_t>(files.size(), kNoEarlierRun), options, jobs, symbol,
           output);
  output.Close();
  return LinesEndingInLf(out.str());
}

std::vector<std::string> ScaleLines(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream text(log);
  for (std::string line; std::getline(text, line);)
    if (line.starts_with("Scale: (")) lines.push_back(line);
  return lines;
}

TEST(DecimalSymbolOfRuns, EveryJobCountGivesTheSerialLogsTheFirstRunToSetTheDotEndsTheLocalesSymbol) {
  TempDir dir;
  const std::string good = GoodModelScaled(0.5f, 1.5f, 2.5f);
  WriteBytes(dir.File("a.vk0"), good);
  WriteBytes(dir.File("b.vk0"), good);
  WriteBytes(dir.File("c.vk0"), good);
  WriteBytes(dir.File("damaged.vk0"), ModelFileBuilder()
                                          .Scale(0.5f, 0.5f, 0.5f)
                                          .Material("hull", {0, 0, 1, 0, 0})
                                          .Indices({0, 1, 2})
                                          .Vertices(std::vector<TPackedVertex>(3))
                                          .IndexPack("not zlib")
                                          .Build());
  WriteBytes(dir.File("self.obj"), good); // refused after loading: its target is itself
  const std::string locale = "Scale: (0,5,1,5,2,5)", dot = "Scale: (0.5,1.5,2.5)",
                    damagedScale = "Scale: (0,5,0,5,0,5)";

  const struct {
    std::vector<std::string> files;
    std::vector<std::string> scales;
    char symbolAfter;
  } rows[] = {
      {{"a.vk0", "b.vk0", "c.vk0"}, {locale, dot, dot}, '.'},
      {{"missing.vk0", "a.vk0", "b.vk0"}, {locale, dot}, '.'},                     // failed before its scale line
      {{"damaged.vk0", "a.vk0", "b.vk0"}, {damagedScale, locale, dot}, '.'},       // failed after it, before "."
      {{"self.obj", "missing.vk0", "a.vk0", "b.vk0"}, {locale, locale, dot}, '.'}, // refused before "."
      {{"missing.vk0", "damaged.vk0"}, {damagedScale}, ','},
  };
  for (const auto& row : rows) {
    std::vector<std::string> logs;
    std::vector<std::string> files;
    for (const auto& file : row.files) files.push_back(dir.File(file));
    for (const unsigned jobs : {1u, 2u, 4u}) {
      TDecimalSymbol symbol(','); // the user's symbol at start
      logs.push_back(BatchLog(files, jobs, symbol));
      EXPECT_EQ(symbol.ForLog(), row.symbolAfter) << jobs << " " << row.files[0];
    }
    EXPECT_EQ(ScaleLines(logs[0]), row.scales) << row.files[0];
    EXPECT_EQ(logs[1], logs[0]) << row.files[0];
    EXPECT_EQ(logs[2], logs[0]) << row.files[0];
  }
}

} // namespace
} // namespace vk0::test
