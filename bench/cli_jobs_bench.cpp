// Converting 2,000 small models three ways, interleaved in one run: one
// vk0obj call with -j 1, one with -j 2, and a shell loop that starts vk0obj
// once per model. Prints each way's median and the ratio of -j 2 to -j 1.
//
// Usage: cli_jobs_bench [--vk0obj=PATH] [benchmark flags]
#include "batch_bench.h"
#include "support/model_builder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kModelCount = 2000;

// Points at the TempDir in main, and has to be set before MakeModels or any benchmark runs, since
// they all build their paths from it.
vk0::test::TempDir* gDir = nullptr;

void MakeModels() {
  std::mt19937 random(20261215);
  for (int i = 0; i < kModelCount; ++i) {
    char name[48];
    // Model 1234 becomes models/set4/m1234.vk0; the number keeps file names unique across the ten
    // sets.
    std::snprintf(name, sizeof name, "models/set%d/m%04d.vk0", i % 10, i);
    std::filesystem::create_directories(std::filesystem::path(gDir->File(name)).parent_path());
    vk0::test::WriteBytes(gDir->File(name), vk0::bench::SmallModel(random));
  }
  // The first two names must match what OneCall builds from its job count. Nothing empties the
  // folders between repetitions, so later calls write over earlier outputs.
  for (const char* out : {"out-j1", "out-j2", "out-loop"}) std::filesystem::create_directory(gDir->File(out));
}

// Returns the raw status from std::system, so callers only compare it with 0; a failed cd also
// gives a nonzero status.
int Run(const std::string& command) { return std::system(("cd \"" + gDir->Path() + "\" && " + command).c_str()); }

int OneCall(int jobs) {
  return Run("\"" + vk0::bench::gProgramPath + "\" -j " + std::to_string(jobs) + " -r -d out-j" + std::to_string(jobs) +
             " models >/dev/null");
}

// Without the exit 1, the loop's status would be that of the last model alone and earlier failures
// would go unnoticed.
int ShellLoop() {
  return Run("for f in models/*/*.vk0; do \"" + vk0::bench::gProgramPath +
             "\" -d out-loop \"$f\" >/dev/null || exit 1; done");
}

void BM_Jobs1(benchmark::State& state) {
  for (auto _ : state)
    if (OneCall(1) != 0) state.SkipWithError("vk0obj -j 1 failed");
}
void BM_Jobs2(benchmark::State& state) {
  for (auto _ : state)
    if (OneCall(2) != 0) state.SkipWithError("vk0obj -j 2 failed");
}
void BM_ShellLoop(benchmark::State& state) {
  for (auto _ : state)
    if (ShellLoop() != 0) state.SkipWithError("the loop failed");
}

// Each repetition times one whole batch. Real time is used because the work happens in child
// processes, whose CPU time is not counted as this process's.
BENCHMARK(BM_Jobs1)->Iterations(1)->Repetitions(9)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jobs2)->Iterations(1)->Repetitions(9)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShellLoop)->Iterations(1)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  vk0::bench::InitializeInterleaved(argc, argv);

  vk0::test::TempDir dir;
  gDir = &dir;
  MakeModels();
  if (OneCall(1) != 0 || OneCall(2) != 0) { // also warms the file cache
    std::fprintf(stderr, "cannot run %s\n", vk0::bench::gProgramPath.c_str());
    return 1;
  }

  vk0::bench::TMedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A benchmark left out by a filter flag has no median, so the lookup yields 0 and the summary
  // below is skipped.
  const double one = reporter.medians["BM_Jobs1"], two = reporter.medians["BM_Jobs2"],
               loop = reporter.medians["BM_ShellLoop"];
  if (one > 0 && two > 0 && loop > 0)
    std::printf("\n%d models (medians): -j 1 %.1f ms, -j 2 %.1f ms, shell loop %.1f ms; -j 2 / -j 1 = %.3f\n",
                kModelCount, one, two, loop, two / one);
  return 0;
}
