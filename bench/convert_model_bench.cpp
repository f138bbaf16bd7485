// The whole conversion of the large benchmark model inside this process,
// and its mesh writing alone, to see where a run's time goes. The timing
// of the conversion as a program beside another converter is
// bench/run-convert-bench.
#include "big_model.h"
#include "conversion/convert_model.h"
#include "export/glb_file.h"
#include "export/mesh_file.h"
#include "model/reader.h"
#include "model/unpack.h"
#include "os/decimal_symbol.h"
#include "os/output_file.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

class TSilentLog : public vk0::TConversionLog {
public:
  void AppendLog(const std::string&) override {}
};

struct TBigModelFile {
  vk0::test::TempDir dir;
  std::string model = dir.File("model.vk0");
  std::string mesh = dir.File("model.obj");
  TBigModelFile() { vk0::test::WriteBytes(model, vk0::bench::BigModel().Build()); }
};

TBigModelFile& BigModelFile() {
  static TBigModelFile file;
  return file;
}

void BM_ConvertModel(benchmark::State& state) {
  const auto& file = BigModelFile();
  TSilentLog log;
  vk0::TDecimalSymbol symbol(vk0::ReadUserDecimalSymbol());
  for (auto _ : state) vk0::ConvertModel(file.model, file.mesh, log, symbol);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(file.mesh)));
}
BENCHMARK(BM_ConvertModel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertModelToGlb(benchmark::State& state) {
  const auto& file = BigModelFile();
  TSilentLog log;
  vk0::TDecimalSymbol symbol(vk0::ReadUserDecimalSymbol());
  for (auto _ : state)
    vk0::ConvertModel(file.model, file.dir.File("model.glb"), log, symbol, {vk0::TOutputFormat::Glb, false, {}});
}
BENCHMARK(BM_ConvertModelToGlb)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadAndUnpack(benchmark::State& state) {
  const auto& file = BigModelFile();
  for (auto _ : state) {
    vk0::TModelFile model = vk0::ReadModelFile(file.model, [](vk0::THeaderField, const vk0::TModelHeader&) {});
    vk0::UnpackVertices(model.PackedVertices, model.Header.Scale, model.Mesh.Vertices);
    benchmark::DoNotOptimize(model.Mesh.Vertices.data());
  }
}
BENCHMARK(BM_ReadAndUnpack)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteMeshFile(benchmark::State& state) {
  const auto& file = BigModelFile();
  vk0::TModelFile model = vk0::ReadModelFile(file.model, [](vk0::THeaderField, const vk0::TModelHeader&) {});
  vk0::UnpackVertices(model.PackedVertices, model.Header.Scale, model.Mesh.Vertices);
  const std::string target = state.range(0) == 0 ? "/dev/null" : file.mesh;
  for (auto _ : state) {
    vk0::TOutputFile mesh = vk0::WriteMeshFile(target, model.Header, model.Mesh, {});
    vk0::PlaceOutputs({&mesh});
  }
}
// 0: into /dev/null, the text alone; 1: into a file.
BENCHMARK(BM_WriteMeshFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The GLB beside the OBJ above: 0 into /dev/null, 1 into a file.
void BM_WriteGlbFile(benchmark::State& state) {
  const auto& file = BigModelFile();
  vk0::TModelFile model = vk0::ReadModelFile(file.model, [](vk0::THeaderField, const vk0::TModelHeader&) {});
  vk0::UnpackVertices(model.PackedVertices, model.Header.Scale, model.Mesh.Vertices);
  // Arg 0: the bytes go to a sink that drops them, with no file at all.
  const vk0::TByteSink dropBytes = [](const std::uint8_t*, std::size_t) {};
  const vk0::TMeshVertices vertices(model.Mesh.Vertices);
  for (auto _ : state) {
    if (state.range(0) == 0) {
      vk0::PutGlb(dropBytes, vk0::PlanGlb(model.Header, model.Mesh, vertices), model.Mesh, vertices);
    } else {
      vk0::TOutputFile glb = vk0::WriteGlbFile(file.dir.File("model.glb"), model.Header, model.Mesh);
      vk0::PlaceOutputs({&glb});
    }
  }
}
BENCHMARK(BM_WriteGlbFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
