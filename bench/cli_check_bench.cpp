// The work vk0obj does before converting anything, over 20,000 FILEs: the
// walk of a tree with -r -d and the check that no two outputs meet and no
// output is another FILE. Each call is refused at its last FILE, so it
// plans every output and converts nothing. Two programs, interleaved in one
// run: the vk0obj built beside this benchmark, and with --baseline=PATH
// another build (the one before a change), with the ratio of their medians.
//
// Usage: cli_check_bench [--vk0obj=PATH] [--baseline=PATH] [benchmark flags]
#include "batch_bench.h"
#include "support/model_builder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

constexpr int kFileCount = 20000;

vk0::test::TempDir* gDir = nullptr;
std::string gBaselinePath;

// models/setN/mNNNNN.vk0, and dup/set0/m00000.vk0, walked last, whose
// output is the first model's. The files are never read.
void MakeTree() {
  for (int i = 0; i < kFileCount; ++i) {
    char name[48];
    std::snprintf(name, sizeof name, "models/set%d/m%05d.vk0", i % 10, i);
    std::filesystem::create_directories(std::filesystem::path(gDir->File(name)).parent_path());
    vk0::test::WriteBytes(gDir->File(name), "x");
  }
  std::filesystem::create_directories(gDir->File("dup/set0"));
  vk0::test::WriteBytes(gDir->File("dup/set0/m00000.vk0"), "x");
  std::filesystem::create_directory(gDir->File("out"));
}

// The call's exit status: 2 when it refused the batch, as it must.
int RefusedCall(const std::string& program) {
  const std::string command = "cd \"" + gDir->Path() + "\" && \"" + program + "\" -q -r -d out models dup 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void TimeRefusedCall(benchmark::State& state, const std::string& program) {
  for (auto _ : state)
    if (RefusedCall(program) != 2) state.SkipWithError("the call was not refused");
}

void BM_Built(benchmark::State& state) { TimeRefusedCall(state, vk0::bench::gProgramPath); }
void BM_Baseline(benchmark::State& state) { TimeRefusedCall(state, gBaselinePath); }

// Takes --baseline=PATH out of the arguments.
std::vector<char*> WithoutBaselineFlag(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--baseline=", 0) == 0)
      gBaselinePath = arg.substr(11);
    else
      args.push_back(argv[i]);
  }
  return args;
}

} // namespace

int main(int argc, char** argv) {
  std::vector<char*> args = WithoutBaselineFlag(argc, argv);
  vk0::bench::InitializeInterleaved(static_cast<int>(args.size()), args.data());

  vk0::test::TempDir dir;
  gDir = &dir;
  MakeTree();
  if (RefusedCall(vk0::bench::gProgramPath) != 2) { // also warms the file cache
    std::fprintf(stderr, "%s did not refuse the batch\n", vk0::bench::gProgramPath.c_str());
    return 1;
  }
  benchmark::RegisterBenchmark("BM_Built", BM_Built)
      ->Iterations(1)
      ->Repetitions(15)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  if (!gBaselinePath.empty())
    benchmark::RegisterBenchmark("BM_Baseline", BM_Baseline)
        ->Iterations(1)
        ->Repetitions(15)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);

  vk0::bench::TMedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double built = reporter.medians["BM_Built"], baseline = reporter.medians["BM_Baseline"];
  std::printf("\n%d FILEs walked and checked, refused: built %.1f ms", kFileCount, built);
  if (baseline > 0) std::printf(", baseline %.1f ms (medians), ratio %.3f", baseline, built / baseline);
  std::printf("\n");
  return 0;
}
