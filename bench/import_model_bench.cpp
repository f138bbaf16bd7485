// Reading the large benchmark model back from the OBJ (with its MTL) and
// the GLB that vk0obj writes of it, beside writing them, in one run.
#include "big_model.h"
#include "conversion/convert_model.h"
#include "conversion/decimal_symbol.h"
#include "import/gltf_reader.h"
#include "import/obj_reader.h"

#include <benchmark/benchmark.h>

namespace {

// Times writing one shared model in both formats and reading it back, by wall time. The first
// benchmark to run creates the model and both conversions in a temporary folder, so the readers
// have input even when a filter leaves the writers out. The writers convert over those same paths,
// and a reader that runs after them reads what the last write left. Log messages are dropped, so
// they add no output to the timings.
class TSilentLog : public vk0::TConversionLog {
public:
  void AppendLog(const std::string&) override {}
};

struct TBigModelFiles {
  // Declared ahead of the paths because members are initialised in declaration order and each
  // path's initialiser calls dir.File.
  vk0::test::TempDir dir;
  std::string model = dir.File("model.vk0");
  std::string obj = dir.File("model.obj");
  std::string glb = dir.File("model.glb");
  TBigModelFiles() {
    vk0::test::WriteBytes(model, vk0::bench::BigModel().Build());
    TSilentLog log;
    vk0::TDecimalSymbol symbol(vk0::kFileDecimalPoint);
    vk0::ConvertModel(model, obj, log, symbol);
    vk0::ConvertModel(model, glb, log, symbol, {vk0::TOutputFormat::Glb, false, {}});
  }
};

TBigModelFiles& BigModelFiles() {
  // Built on the first call, which every benchmark makes ahead of its loop, so the setup is never
  // timed.
  static TBigModelFiles files;
  return files;
}

void BM_WriteObj(benchmark::State& state) {
  const auto& files = BigModelFiles();
  TSilentLog log;
  vk0::TDecimalSymbol symbol(vk0::kFileDecimalPoint);
  for (auto _ : state) vk0::ConvertModel(files.model, files.obj, log, symbol);
}
BENCHMARK(BM_WriteObj)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadObj(benchmark::State& state) {
  const auto& files = BigModelFiles();
  for (auto _ : state) benchmark::DoNotOptimize(vk0::ReadObjModel(files.obj, nullptr).Indices.data());
}
BENCHMARK(BM_ReadObj)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteGlb(benchmark::State& state) {
  const auto& files = BigModelFiles();
  TSilentLog log;
  vk0::TDecimalSymbol symbol(vk0::kFileDecimalPoint);
  for (auto _ : state) vk0::ConvertModel(files.model, files.glb, log, symbol, {vk0::TOutputFormat::Glb, false, {}});
}
BENCHMARK(BM_WriteGlb)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadGlb(benchmark::State& state) {
  const auto& files = BigModelFiles();
  for (auto _ : state) benchmark::DoNotOptimize(vk0::ReadGltfModel(files.glb, nullptr).Indices.data());
}
BENCHMARK(BM_ReadGlb)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
