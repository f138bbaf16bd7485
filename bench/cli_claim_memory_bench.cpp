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
#include "support/model_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr std::int32_t kClaimedVertices = 4'000'000;
constexpr std::int32_t kClaimedIndices = 12'000'000;

// Runs the program quietly; its peak resident size in KiB, or -1 when it
// did not exit 0.
long PeakKiB(const std::string& program, std::vector<std::string> args) {
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

long Median(std::vector<long> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
  std::vector<std::string> programs;
  int runs = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--vk0obj=", 9) == 0) programs.emplace_back(argv[i] + 9);
    else if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
  }
#ifdef VK0OBJ_PATH
  if (programs.empty()) programs.emplace_back(VK0OBJ_PATH);
#endif
  if (programs.empty()) {
    std::fprintf(stderr, "name the program with --vk0obj=PATH\n");
    return 1;
  }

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
    std::printf("%-80s peak RSS median %7ld KiB (%d runs)\n", way.c_str(), Median(values), runs);
  return 0;
}
