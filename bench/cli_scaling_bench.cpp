// How a batch scales with its jobs: 2,000 small models converted by one
// vk0obj call into one folder at -j 1, 2, 4, 8 and as many jobs as the
// machine has processors, onto new targets (the folder emptied before each
// call, untimed) and over the pairs the call before left. The ways are
// interleaved in one run; prints each one's median, its files per second
// and its speed-up over -j 1 of the same kind, with the processor count.
//
// Usage: cli_scaling_bench [--vk0obj=PATH] [benchmark flags]
//   taskset -c 0,1 cli_scaling_bench   counts the two processors it may use.
#include "batch_bench.h"
#include "os/processor_count.h"
#include "support/model_builder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kModelCount = 2000;

vk0::test::TempDir* gDir = nullptr;

void MakeModels() {
  std::mt19937 random(20270102);
  for (int i = 0; i < kModelCount; ++i) {
    char name[48];
    std::snprintf(name, sizeof name, "models/set%d/m%04d.vk0", i % 10, i);
    std::filesystem::create_directories(std::filesystem::path(gDir->File(name)).parent_path());
    vk0::test::WriteBytes(gDir->File(name), vk0::bench::SmallModel(random));
  }
}

std::string OutputFolder(unsigned jobs, bool existing) {
  return gDir->File((existing ? "over-j" : "new-j") + std::to_string(jobs));
}

void EmptyFolder(const std::string& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
}

int Convert(unsigned jobs, bool existing) {
  const std::string command = "cd \"" + gDir->Path() + "\" && \"" + vk0::bench::gProgramPath + "\" -q -r -j " +
                              std::to_string(jobs) + " -d \"" + OutputFolder(jobs, existing) + "\" models";
  return std::system(command.c_str());
}

std::string Name(unsigned jobs, bool existing) {
  return std::string(existing ? "BM_OverExisting" : "BM_NewTargets") + "/j" + std::to_string(jobs);
}

void Register(unsigned jobs, bool existing) {
  benchmark::RegisterBenchmark(Name(jobs, existing).c_str(),
                               [jobs, existing](benchmark::State& state) {
                                 for (auto _ : state) {
                                   if (!existing) {
                                     state.PauseTiming();
                                     EmptyFolder(OutputFolder(jobs, existing));
                                     state.ResumeTiming();
                                   }
                                   if (Convert(jobs, existing) != 0) state.SkipWithError("vk0obj failed");
                                 }
                               })
      ->Iterations(1)
      ->Repetitions(7)
      ->ReportAggregatesOnly(true)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
  vk0::bench::InitializeInterleaved(argc, argv);
  const unsigned processors = vk0::UsableProcessorCount();
  std::vector<unsigned> jobCounts{1, 2, 4, 8};
  if (std::find(jobCounts.begin(), jobCounts.end(), processors) == jobCounts.end()) jobCounts.push_back(processors);

  vk0::test::TempDir dir;
  gDir = &dir;
  MakeModels();
  for (const unsigned jobs : jobCounts)
    for (const bool existing : {false, true}) {
      EmptyFolder(OutputFolder(jobs, existing));
      // Warms the file cache, and leaves the pairs the second kind replaces.
      if (Convert(jobs, existing) != 0) {
        std::fprintf(stderr, "cannot run %s\n", vk0::bench::gProgramPath.c_str());
        return 1;
      }
      Register(jobs, existing);
    }

  vk0::bench::TMedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%d models, %u processors (medians)\n", kModelCount, processors);
  std::printf("%5s | %10s %8s %8s | %10s %8s %8s\n", "-j", "new ms", "files/s", "speed-up", "over ms", "files/s",
              "speed-up");
  const auto median = [&](unsigned jobs, bool existing) { return reporter.medians[Name(jobs, existing)]; };
  for (const unsigned jobs : jobCounts) {
    std::printf("%5u |", jobs);
    for (const bool existing : {false, true}) {
      const double ms = median(jobs, existing), one = median(1, existing);
      if (ms > 0)
        std::printf(" %10.1f %8.0f %7.2fx %s", ms, kModelCount / (ms / 1000), one / ms, existing ? "" : "|");
      else
        std::printf(" %10s %8s %8s %s", "-", "-", "-", existing ? "" : "|");
    }
    std::printf("\n");
  }
  return 0;
}
