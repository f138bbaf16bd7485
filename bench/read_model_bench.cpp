// Reading a large model file (65,536 vertices, 1,000,000 triangles, packs at
// zlib level 9) and unpacking its vertices, unpacking alone, beside zlib
// alone inflating the same two packs into memory it has already touched;
// and the first touch of fresh arrays, zero-filled by the program or by the
// system. After the benchmarks, a child process reports the peak memory of
// one read against the size of the model's arrays.

#include "model/reader.h"
#include "model/unpack.h"
#include "support/model_builder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

using namespace vk0;

constexpr int kSide = 256;
constexpr int kTriangles = 1'000'000;
constexpr int kGroups = 8;

// A rolling terrain on a 256 x 256 grid: positions jittered around the grid
// points, a smooth height with a little noise, texture coordinates along the
// grid and two bytes that follow the slope.
std::vector<TPackedVertex> TerrainVertices() {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> jitter(-40, 40);
  const auto code = [](double value) { return static_cast<std::uint16_t>(std::clamp(value, 0.0, 65535.0)); };
  std::vector<TPackedVertex> vertices;
  for (int z = 0; z < kSide; ++z)
    for (int x = 0; x < kSide; ++x) {
      const double height = 32768 + 9000 * std::sin(x * 0.05) * std::cos(z * 0.07) + 3000 * std::sin((x + z) * 0.19);
      vertices.push_back(
          {code(x * 257.0 + jitter(random)), code(height + jitter(random) * 4), code(z * 257.0 + jitter(random)),
           code(x * 256.0 + jitter(random) / 8), code(z * 256.0 + jitter(random) / 8),
           static_cast<std::uint8_t>(128 + 90 * std::cos(x * 0.05)), static_cast<std::uint8_t>(random() % 4)});
    }
  return vertices;
}

// Passes over the grid's cells in square tiles, as a mesh optimised for the
// vertex cache would order them; each pass uses another tile size and
// direction, and each cell's diagonal depends on the cell, until the mesh
// has its triangles.
std::vector<std::uint16_t> TerrainIndices() {
  std::vector<std::uint16_t> indices;
  const auto cell = [&](int x, int z) {
    const int v00 = z * kSide + x, v10 = v00 + 1, v01 = v00 + kSide, v11 = v01 + 1;
    const bool flip = ((x * 7 + z * 13) % 5) < 2;
    const int straight[6] = {v00, v10, v01, v10, v11, v01};
    const int flipped[6] = {v00, v10, v11, v00, v11, v01};
    for (const int c : flip ? flipped : straight) indices.push_back(static_cast<std::uint16_t>(c));
  };
  constexpr int cells = kSide - 1;
  for (int pass = 0; indices.size() < 3u * kTriangles; ++pass) {
    const int tile = 8 << (pass % 3);
    const bool byColumns = pass % 2 == 1;
    for (int tz = 0; tz < cells; tz += tile)
      for (int tx = 0; tx < cells; tx += tile)
        for (int z = tz; z < std::min(tz + tile, cells); ++z)
          for (int x = tx; x < std::min(tx + tile, cells); ++x) byColumns ? cell(z, x) : cell(x, z);
  }
  indices.resize(3u * kTriangles);
  return indices;
}

struct TBigModel {
  std::string path;
  std::string indexPack, vertexPack; // the packs as the file holds them
  std::size_t indexBytes = 0, vertexBytes = 0;
};

const TBigModel& BigModel() {
  static const TBigModel model = [] {
    const auto vertices = TerrainVertices();
    const auto indices = TerrainIndices();
    test::ModelFileBuilder builder;
    builder.Scale(150.0f, 25.0f, 150.0f).Vertices(vertices).Indices(indices).CompressionLevel(9);
    for (std::uint32_t k = 0; k < kGroups; ++k)
      builder.Material("terrain_" + std::to_string(k) + ".dds",
                       {0, k * (kTriangles / kGroups), kTriangles / kGroups, 0, 0});
    TBigModel big;
    big.path = "/tmp/vk0-read-model-bench-" + std::to_string(::getpid()) + ".vk0";
    test::WriteBytes(big.path, builder.Build());
    big.indexPack = test::ZlibCompress(test::IndexBytes(indices), 9);
    big.vertexPack = test::ZlibCompress(test::PackedVertexBytes(vertices), 9);
    big.indexBytes = indices.size() * 2;
    big.vertexBytes = vertices.size() * 12;
    return big;
  }();
  return model;
}

TModelFile ReadAndUnpack(const std::string& path) {
  TModelFile model = ReadModelFile(path, [](THeaderField, const TModelHeader&) {});
  UnpackVertices(model.PackedVertices, model.Header.Scale, model.Mesh.Vertices);
  return model;
}

void BM_ReadModelAndUnpack(benchmark::State& state) {
  const auto& big = BigModel();
  for (auto _ : state) {
    TModelFile model = ReadAndUnpack(big.path);
    benchmark::DoNotOptimize(model.Mesh.Vertices.data());
  }
}

// Reading alone, to tell its share from unpacking's.
void BM_ReadModel(benchmark::State& state) {
  const auto& big = BigModel();
  for (auto _ : state) {
    TModelFile model = ReadModelFile(big.path, [](THeaderField, const TModelHeader&) {});
    benchmark::DoNotOptimize(model.PackedVertices.data());
  }
}

// Unpacking alone, into an array already touched, per vertex.
void BM_UnpackVertices(benchmark::State& state) {
  const TModelFile model = ReadModelFile(BigModel().path, [](THeaderField, const TModelHeader&) {});
  TZeroedArray<TMeshVertex> vertices;
  UnpackVertices(model.PackedVertices, model.Header.Scale, vertices);
  for (auto _ : state) {
    UnpackVertices(model.PackedVertices, model.Header.Scale, vertices);
    benchmark::DoNotOptimize(vertices.data());
  }
  const auto count = static_cast<double>(model.PackedVertices.size());
  state.counters["ns_per_vertex"] = benchmark::Counter(count * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void InflateInto(const std::string& pack, std::vector<unsigned char>& target) {
  uLongf length = static_cast<uLongf>(target.size());
  if (uncompress(target.data(), &length, reinterpret_cast<const Bytef*>(pack.data()),
                 static_cast<uLong>(pack.size())) != Z_OK)
    throw std::runtime_error("uncompress failed");
}

void BM_ZlibInflateIntoTouchedMemory(benchmark::State& state) {
  const auto& big = BigModel();
  std::vector<unsigned char> indices(big.indexBytes), vertices(big.vertexBytes); // touched once, here
  for (auto _ : state) {
    InflateInto(big.indexPack, indices);
    InflateInto(big.vertexPack, vertices);
    benchmark::DoNotOptimize(vertices.data());
  }
}

// 6 MB of fresh indices, filled: zero-filled by std::vector and overwritten
// (on small pages, as malloc maps them), or taken as zero pages from the
// system, on huge pages, and written once.
template <class Array> void BM_FillFreshArray(benchmark::State& state) {
  for (auto _ : state) {
    Array array(3'000'000);
    std::fill(array.begin(), array.end(), std::uint16_t{7});
    benchmark::DoNotOptimize(array.data());
  }
}

BENCHMARK(BM_ReadModelAndUnpack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackVertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZlibInflateIntoTouchedMemory)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FillFreshArray, std::vector<std::uint16_t>)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FillFreshArray, TZeroedArray<std::uint16_t>)->Unit(benchmark::kMillisecond);

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
  return -1;
}

// In a fresh process: the growth of the resident set's peak over one read
// and unpacking, against the bytes of the model's arrays.
int ReportPeakMemory(const std::string& path) {
  std::ofstream("/proc/self/clear_refs") << "5"; // restarts the peak at the current size
  const long before = StatusKilobytes("VmRSS:");
  TModelFile model = ReadAndUnpack(path);
  const long peak = StatusKilobytes("VmHWM:");
  const double arrays = 2.0 * model.Mesh.Indices.size() + 28.0 * model.Mesh.Vertices.size() +
                        12.0 * model.PackedVertices.size() + 71.0 * model.Mesh.Groups.size();
  const double growth = (peak - before) * 1024.0;
  std::printf(
      "peak memory of one read and unpacking: %.0f bytes over %ld KiB at start; arrays %.0f bytes; ratio %.3f\n",
      growth, before, arrays, growth / arrays);
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--peak-memory") return ReportPeakMemory(argv[2]);
  // Keep malloc mapping large blocks afresh each time, as in a program's
  // first conversion, instead of reusing the pages of the last iteration.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  benchmark::Initialize(&argc, argv);
  const auto& big = BigModel();
  std::printf("model file %s: index pack %zu bytes (of %zu), vertex pack %zu bytes (of %zu)\n", big.path.c_str(),
              big.indexPack.size(), big.indexBytes, big.vertexPack.size(), big.vertexBytes);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::fflush(stdout);
  if (const pid_t child = ::fork(); child == 0) {
    ::execl("/proc/self/exe", argv[0], "--peak-memory", big.path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  } else if (child > 0) {
    int status = 0;
    ::waitpid(child, &status, 0);
  }
  if (!std::getenv("VK0_KEEP_BENCH_MODEL")) std::remove(big.path.c_str());
  return 0;
}
