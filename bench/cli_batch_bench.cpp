// Converting a folder of 1,000 small models two ways in one run: one call
// of the vk0obj program over all of them, and ConvertModel in a loop in
// this process. Prints the medians of both and the program's ratio to the loop.
//
// Usage: cli_batch_bench [--vk0obj=PATH] [benchmark flags]
#include "batch_bench.h"
#include "conversion/convert_model.h"
#include "os/decimal_symbol.h"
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

constexpr int kModelCount = 1000;

// The folder of the generated models and the two output folders.
struct TBenchFolder {
  vk0::test::TempDir dir;
  std::vector<std::string> models;
  std::string loopOut = dir.File("loop-out"), programOut = dir.File("program-out");
};

TBenchFolder* gFolder = nullptr;

std::string ModelName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "m%04d.vk0", index);
  return name;
}

void MakeModels(TBenchFolder& folder) {
  std::filesystem::create_directory(folder.dir.File("models"));
  std::filesystem::create_directory(folder.loopOut);
  std::filesystem::create_directory(folder.programOut);
  std::mt19937 random(20261215);
  for (int i = 0; i < kModelCount; ++i) {
    folder.models.push_back(folder.dir.File("models/" + ModelName(i)));
    vk0::test::WriteBytes(folder.models.back(), vk0::bench::SmallModel(random));
  }
}

// Keeps a run's log text, as a front end would before showing it.
class TKeptLog : public vk0::TConversionLog {
public:
  void AppendLog(const std::string& text) override { text_ += text; }
  void Clear() { text_.clear(); }

private:
  std::string text_;
};

void ConvertAllInLoop() {
  TKeptLog log;
  vk0::TDecimalSymbol symbol(vk0::ReadUserDecimalSymbol()); // one process's, as vk0obj's
  for (int i = 0; i < kModelCount; ++i) {
    log.Clear();
    const std::string target = gFolder->loopOut + "/" + ModelName(i).replace(6, 3, "obj");
    vk0::ConvertModel(gFolder->models[static_cast<std::size_t>(i)], target, log, symbol);
  }
}

// The README's own use: the shell expands the folder's names.
int RunProgramOnFolder() {
  const std::string command = "cd \"" + gFolder->dir.Path() + "\" && \"" + vk0::bench::gProgramPath + "\" -d \"" +
                              gFolder->programOut + "\" models/*.vk0 >/dev/null";
  return std::system(command.c_str());
}

void BM_ConvertModelLoop(benchmark::State& state) {
  for (auto _ : state) ConvertAllInLoop();
}

void BM_Vk0objOneCall(benchmark::State& state) {
  for (auto _ : state)
    if (RunProgramOnFolder() != 0) state.SkipWithError("vk0obj failed");
}

BENCHMARK(BM_ConvertModelLoop)->Iterations(1)->Repetitions(9)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vk0objOneCall)->Iterations(1)->Repetitions(9)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  vk0::bench::InitializeInterleaved(argc, argv);

  TBenchFolder folder;
  gFolder = &folder;
  MakeModels(folder);
  ConvertAllInLoop(); // warms the file cache and the allocator for both ways
  if (RunProgramOnFolder() != 0) {
    std::fprintf(stderr, "cannot run %s\n", vk0::bench::gProgramPath.c_str());
    return 1;
  }

  vk0::bench::TMedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double loop = reporter.medians["BM_ConvertModelLoop"], program = reporter.medians["BM_Vk0objOneCall"];
  if (loop > 0 && program > 0)
    std::printf("\n%d models: vk0obj in one call %.1f ms, ConvertModel loop %.1f ms (medians), ratio %.3f\n",
                kModelCount, program, loop, program / loop);
  return 0;
}
