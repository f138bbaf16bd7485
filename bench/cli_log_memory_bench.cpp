// Peak memory of one vk0obj conversion whose log is long: a model of a
// million materials (one log line each), converted with its log printed to
// /dev/null and with -q. Each way runs several times, interleaved; prints
// the median peak resident size of each, the model's own arrays and the
// log's length, so that the memory above the arrays can be read off.
//
// Usage: cli_log_memory_bench [--vk0obj=PATH] [--runs=N]
//   --vk0obj names the program to measure (default: the one built beside);
//   given twice or more, each program is measured the same way in turn.
#include "peak_memory.h"
#include "support/model_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMaterialCount = 1'000'000;

// A million materials, each with a face group over the one triangle.
std::string ManyMaterialModel() {
  vk0::test::ModelFileBuilder model;
  char name[32];
  for (int k = 0; k < kMaterialCount; ++k) {
    std::snprintf(name, sizeof name, "textures/m%07d.dds", k);
    model.Material(name, {0, 0, 1, 0, 0});
  }
  return model.Indices({0, 1, 2}).Vertices(std::vector<vk0::TPackedVertex>(3)).Build();
}

// Runs the program with its stdout to the file; its peak resident size in
// KiB, or -1 when it did not exit 0.
long PeakKiB(const std::string& program, std::vector<std::string> args, const char* stdoutPath) {
  return vk0::bench::PeakOfChild(vk0::bench::StartProgram(program, std::move(args), stdoutPath));
}

} // namespace

int main(int argc, char** argv) {
  const auto arguments = vk0::bench::ReadPeakArguments(argc, argv, 5);
  if (!arguments) return 1;
  const std::vector<std::string>& programs = arguments->Programs;
  const int runs = arguments->Runs;

  vk0::test::TempDir dir;
  const std::string model = dir.File("many.vk0"), target = dir.File("many.obj");
  // Made in a child process: a program started from this one counts this
  // one's memory at the start in its own peak, so this one stays small.
  if (const pid_t maker = fork(); maker == 0) {
    vk0::test::WriteBytes(model, ManyMaterialModel());
    _exit(0);
  } else {
    waitpid(maker, nullptr, 0);
  }
  if (PeakKiB(programs[0], {model, "-o", target}, dir.File("log.txt").c_str()) < 0) {
    std::fprintf(stderr, "cannot run %s\n", programs[0].c_str());
    return 1;
  }
  const long logBytes = static_cast<long>(std::filesystem::file_size(dir.File("log.txt")));
  // What the run itself must hold: the materials and groups as read, and
  // the mesh's one triangle and three vertices.
  const long arraysKiB = static_cast<long>(kMaterialCount) * (51 + 20) / 1024;

  std::map<std::string, std::vector<long>> peaks;
  for (int round = 0; round < runs; ++round)
    for (const auto& program : programs)
      for (const bool quiet : {false, true}) {
        std::vector<std::string> args = {model, "-o", target};
        if (quiet) args.insert(args.begin(), "-q");
        peaks[program + (quiet ? " -q" : "")].push_back(PeakKiB(program, args, "/dev/null"));
      }

  std::printf("%d materials: model %ld KiB, log %ld KiB, material and group arrays %ld KiB\n", kMaterialCount,
              static_cast<long>(std::filesystem::file_size(model) / 1024), logBytes / 1024, arraysKiB);
  for (const auto& [way, values] : peaks)
    std::printf("%-60s peak RSS median %7ld KiB (%d runs)\n", way.c_str(), vk0::bench::MedianPeak(values), runs);
  return 0;
}
