// Packing the large benchmark model back into a model file: PackModel from
// the loose model (codes carried, and nearest codes sought), the writing of
// the file with its two packs deflated on 1, 2, 4 and every thread, and
// the whole of it; beside them
// the real vk0obj converting the same file to GLB, and zlib's settings
// deflating the two packs. After the benchmarks, the size of each pack at
// each setting against what WriteModelFile made.
#include "big_model.h"
#include "model/model_writer.h"
#include "model/reader.h"
#include "model/unpack.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

#ifdef VK0OBJ_PATH
const std::string kProgramPath = VK0OBJ_PATH;
#else
// A bare name, which the shell started by BM_ProgramToGlb looks up on the PATH.
const std::string kProgramPath = "vk0obj";
#endif

// The model file on disk, what was read back from it, and two loose forms of it that differ only
// in CarriedCodes. The directory is declared ahead of the path because the path's initializer uses
// it.
struct TBigModel {
  vk0::test::TempDir dir;
  std::string path = dir.File("model.vk0");
  vk0::TModelFile file;
  vk0::TLooseModel carried, uncarried;

  TBigModel() {
    vk0::test::WriteBytes(path, vk0::bench::BigModel().Build());
    file = vk0::ReadModelFile(path, {});
    // Positions and texture coordinates become floats at the file's scale; the two Aux values are
    // taken over as they are packed.
    for (const vk0::TPackedVertex& packed : file.PackedVertices) {
      const vk0::TMeshVertex v = vk0::UnpackVertex(packed, file.Header.Scale);
      carried.Vertices.push_back({v.X, v.Y, v.Z, v.U, v.V, packed.Aux0, packed.Aux1});
    }
    carried.Indices.assign(file.Mesh.Indices.begin(), file.Mesh.Indices.end());
    carried.Materials.assign(file.Mesh.Materials.begin(), file.Mesh.Materials.end());
    carried.Groups.assign(file.Mesh.Groups.begin(), file.Mesh.Groups.end());
    carried.Scale = file.Header.Scale;
    // Copied before the codes are filled in: taken after, both models would carry codes and the
    // two arguments of BM_PackModel would measure the same work.
    uncarried = carried;
    // One code for each vertex, in the order in which the loop above added the vertices.
    carried.CarriedCodes.assign(file.PackedVertices.begin(), file.PackedVertices.end());
  }
};

TBigModel& BigModel() {
  static TBigModel model;
  return model;
}

// 0: codes carried; 1: nearest codes sought for every coordinate.
void BM_PackModel(benchmark::State& state) {
  // A reference to one of the two models, not a copy; the first use also builds them here, outside
  // the timed loop.
  const vk0::TLooseModel& loose = state.range(0) == 0 ? BigModel().carried : BigModel().uncarried;
  for (auto _ : state) benchmark::DoNotOptimize(vk0::PackModel(loose).PackedVertices.data());
}
BENCHMARK(BM_PackModel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sink adds up the sizes and drops the bytes, so no disk time enters the measurement.
std::size_t WriteToCounter(const vk0::TModelFile& file) {
  std::size_t written = 0;
  vk0::WriteModelFile(file, [&written](const std::uint8_t*, std::size_t count) { written += count; });
  return written;
}

// The writing on 1, 2, 4 threads, and 0: one for each usable processor.
void BM_WriteModelFile(benchmark::State& state) {
  // Packed once ahead of the loop, so that only the writing is timed; BM_PackAndWrite times both.
  const vk0::TModelFile packed = vk0::PackModel(BigModel().carried);
  const auto threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    std::size_t written = 0;
    const auto count = [&written](const std::uint8_t*, std::size_t size) { written += size; };
    // Zero is not passed on as a thread count: it selects the call that leaves the number to
    // WriteModelFile.
    if (threads == 0)
      vk0::WriteModelFile(packed, count);
    else
      vk0::WriteModelFile(packed, count, threads);
    benchmark::DoNotOptimize(written);
  }
}
// Wall time, since the processor time counted by default is the main thread's alone and would miss
// what other threads do.
BENCHMARK(BM_WriteModelFile)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PackAndWrite(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(WriteToCounter(vk0::PackModel(BigModel().carried)));
}
BENCHMARK(BM_PackAndWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProgramToGlb(benchmark::State& state) {
  // The quotes keep a path with spaces in one piece. Asking for the path builds the model file if
  // no benchmark has yet, before timing starts.
  const std::string command = "\"" + kProgramPath + "\" --format glb \"" + BigModel().path + "\" >/dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("vk0obj failed");
}
// The work happens in a child process, so only wall time shows it; that includes starting the
// shell and the program.
BENCHMARK(BM_ProgramToGlb)->Unit(benchmark::kMillisecond)->UseRealTime();

// What varies between the settings; DeflatedSize fixes level 9 and a window of 15 bits for all of
// them.
struct TDeflateSetting {
  const char* name;
  int memLevel;
  int strategy;
};
const TDeflateSetting kSettings[] = {
    {"level 9", 8, Z_DEFAULT_STRATEGY},
    {"level 9, memLevel 9", 9, Z_DEFAULT_STRATEGY},
    {"level 9, filtered", 8, Z_FILTERED},
    {"level 9, memLevel 9, filtered", 9, Z_FILTERED},
};

// Deflates in a single call: deflateBound, asked after deflateInit2 so that it knows the settings,
// gives a buffer large enough for Z_FINISH to complete at once. The sizes are narrowed to uInt, so
// the input must stay below 4 GiB.
std::size_t DeflatedSize(std::span<const std::byte> bytes, const TDeflateSetting& setting) {
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, 15, setting.memLevel, setting.strategy);
  std::vector<Bytef> out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
  // The cast only satisfies zlib's pointer type; deflate does not write to its input.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  const std::size_t size = stream.total_out;
  deflateEnd(&stream);
  return size;
}

// Both spans view the arrays held by the static model without copying, so they stay valid until
// the program ends.
std::span<const std::byte> IndexBytes() { return std::as_bytes(std::span(BigModel().file.Mesh.Indices)); }
std::span<const std::byte> VertexBytes() { return std::as_bytes(std::span(BigModel().file.PackedVertices)); }

// Both packs at one setting: the index in kSettings.
void BM_DeflatePacks(benchmark::State& state) {
  const TDeflateSetting& setting = kSettings[state.range(0)];
  state.SetLabel(setting.name);
  for (auto _ : state)
    benchmark::DoNotOptimize(DeflatedSize(IndexBytes(), setting) + DeflatedSize(VertexBytes(), setting));
}
// The range covers the indexes of kSettings; its upper end must change with the number of entries
// there.
BENCHMARK(BM_DeflatePacks)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

void PrintPackSizes() {
  // The bytes are dropped; the sizes wanted are in the header that WriteModelFile returns.
  const vk0::TModelHeader written = vk0::WriteModelFile(vk0::PackModel(BigModel().carried), [](auto, auto) {});
  std::printf("\nPack sizes of the large model (bytes):   index    vertex\n");
  std::printf("  %-36s %8d %9d\n", "WriteModelFile", written.IndexPackSize, written.VertexPackSize);
  for (const TDeflateSetting& setting : kSettings)
    std::printf("  %-36s %8zu %9zu\n", setting.name, DeflatedSize(IndexBytes(), setting),
                DeflatedSize(VertexBytes(), setting));
}

} // namespace

int main(int argc, char** argv) {
  // Initialize takes its own flags out of argv, so whatever is left is unknown to it and ends the
  // program with status 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Runs after the timing whatever benchmarks were chosen, and builds the model itself if none of
  // them did.
  PrintPackSizes();
  return 0;
}
