// Peak memory of vk0obj converting 32-byte model files whose headers claim
// far more than they hold: 4,000,000 vertices, and as many vertices plus
// 12,000,000 indices, with empty packs, to OBJ and to GLB. What the file
// does not fill must cost no memory, so each peak stays near that of a
// tiny model. Each way runs several times, interleaved; prints the median
// peak resident size of each.
//
// Usage: cli_claim_memory_bench [--vk0obj=PATH] [--runs=N]
//   --vk0obj names the program to measure (default: the one built beside);
//   given twice or more, each program is measured the same way in turn.
#include "peak_memory.h"
#include "support/model_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::int32_t kClaimedVertices = 4'000'000;
constexpr std::int32_t kClaimedIndices = 12'000'000;

// Runs the program quietly; its peak resident size in KiB, or -1 when it
// did not exit 0.
long PeakKiB(const std::string& program, std::vector<std::string> args) {
  return vk0::bench::PeakOfChild(vk0::bench::StartProgram(program, std::move(args)));
}

} // namespace

int main(int argc, char** argv) {
  const auto arguments = vk0::bench::ReadPeakArguments(argc, argv, 5);
  if (!arguments) return 1;
  const std::vector<std::string>& programs = arguments->Programs;
  const int runs = arguments->Runs;

  vk0::test::TempDir dir;
  const struct {
    const char* name;
    std::string bytes;
  } models[] = {
      {"vertices", vk0::test::ModelFileBuilder().VertexCount(kClaimedVertices).IndexPack("").VertexPack("").Build()},
      {"vertices+indices", vk0::test::ModelFileBuilder()
                               .VertexCount(kClaimedVertices)
                               .IndexCount(kClaimedIndices)
                               .IndexPack("")
                               .VertexPack("")
                               .Build()},
  };
  for (const auto& model : models) vk0::test::WriteBytes(dir.File(std::string(model.name) + ".vk0"), model.bytes);

  std::map<std::string, std::vector<long>> peaks;
  for (int round = 0; round < runs; ++round)
    for (const auto& program : programs)
      for (const auto& model : models)
        for (const char* format : {"obj", "glb"}) {
          const std::string source = dir.File(std::string(model.name) + ".vk0");
          const std::string target = dir.File(std::string(model.name) + "." + format);
          peaks[program + " " + model.name + " " + format].push_back(
              PeakKiB(program, {"-q", "--format", format, source, "-o", target}));
        }

  std::printf("32-byte files claiming %d vertices (and %d indices), %zu bytes each\n", kClaimedVertices,
              kClaimedIndices, models[0].bytes.size());
  for (const auto& [way, values] : peaks)
    std::printf("%-80s peak RSS median %7ld KiB (%d runs)\n", way.c_str(), vk0::bench::MedianPeak(values), runs);
  return 0;
}
