// Peak memory of vk0obj when the first FILE stalls and the later ones,
// with long logs, finish meanwhile: their logs are held until the first
// is done, and all held logs together must stay within one budget however
// many files there are. The first FILE is a FIFO that a helper process
// feeds a small model only after a pause; the other 31 models have about
// 2.8 MB of log each (many materials with long names and numbers). Runs
// `-j 32`, `-j 2` and `-q -j 32` several times, interleaved, and prints the median
// peak resident size of each. `-q -j 32` holds no log at all: what it
// takes is the conversions' own memory, the floor of the other two.
//
// Usage: cli_held_log_memory_bench [--vk0obj=PATH] [--runs=N] [--stall=SECONDS]
//   --vk0obj names the program to measure (default: the one built beside);
//   given twice or more, each program is measured the same way in turn.
#include "peak_memory.h"
#include "support/model_builder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLaterFiles = 31;
constexpr int kMaterialsPerFile = 30'000; // about 94 bytes of log each

std::string LongLogModel() {
  vk0::test::ModelFileBuilder model;
  char name[64];
  for (int k = 0; k < kMaterialsPerFile; ++k) {
    std::snprintf(name, sizeof name, "textures/%041d", k); // 50 characters
    model.Material(name, {0, 4000000000u, 4000000000u, 0, 0});
  }
  return model.Indices({0, 1, 2}).Vertices(std::vector<vk0::TPackedVertex>(3)).Build();
}

std::string LaterFile(const vk0::test::TempDir& dir, int k) {
  char name[32];
  std::snprintf(name, sizeof name, "m%02d.vk0", k);
  return dir.File(name);
}

// Runs the program with the arguments, stdout to /dev/null, while a helper
// feeds the FIFO the model after the pause; its peak resident size in KiB.
long PeakKiB(const std::string& program, std::vector<std::string> args, const std::string& fifo,
             const std::string& fifoModel, int stallSeconds) {
  // The FIFO is held open for writing from before the program starts, so
  // that its first read waits for the model rather than finding no writer.
  const int writeEnd = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  if (writeEnd < 0) return -1;
  const pid_t child = vk0::bench::StartProgram(program, std::move(args), "/dev/null");
  if (child < 0) {
    close(writeEnd);
    return -1;
  }
  const pid_t feeder = fork();
  if (feeder == 0) {
    std::this_thread::sleep_for(std::chrono::seconds(stallSeconds));
    ssize_t written = write(writeEnd, fifoModel.data(), fifoModel.size());
    (void)written;
    _exit(0);
  }
  close(writeEnd);
  const long peak = vk0::bench::PeakOfChild(child);
  waitpid(feeder, nullptr, 0);
  return peak;
}

} // namespace

int main(int argc, char** argv) {
  int stall = 8;
  const auto arguments = vk0::bench::ReadPeakArguments(argc, argv, 3, [&](const char* argument) {
    if (std::strncmp(argument, "--stall=", 8) == 0) stall = std::max(1, std::atoi(argument + 8));
  });
  if (!arguments) return 1;
  const std::vector<std::string>& programs = arguments->Programs;
  const int runs = arguments->Runs;

  vk0::test::TempDir dir;
  const std::string fifo = dir.File("first.vk0");
  if (mkfifo(fifo.c_str(), 0600) != 0) {
    std::perror("mkfifo");
    return 1;
  }
  std::vector<std::string> files = {fifo};
  // Made in a child process, so that this one stays small.
  if (const pid_t maker = fork(); maker == 0) {
    const std::string model = LongLogModel();
    for (int k = 0; k < kLaterFiles; ++k) vk0::test::WriteBytes(LaterFile(dir, k), model);
    _exit(0);
  } else {
    waitpid(maker, nullptr, 0);
  }
  for (int k = 0; k < kLaterFiles; ++k) files.push_back(LaterFile(dir, k));
  const std::string small =
      vk0::test::ModelFileBuilder().Indices({0, 1, 2}).Vertices(std::vector<vk0::TPackedVertex>(3)).Build();

  std::map<std::string, std::vector<long>> peaks;
  for (int round = 0; round < runs; ++round)
    for (const auto& program : programs)
      for (const std::string& ways : {std::string("-j32"), std::string("-j2"), std::string("-qj32")}) {
        std::vector<std::string> args = {ways, "-d", dir.Path()};
        args.insert(args.end(), files.begin(), files.end());
        peaks[program + " " + ways].push_back(PeakKiB(program, args, fifo, small, stall));
      }

  std::printf("a stalled first file (%d s) and %d files of %d materials, log about %d KiB each\n", stall, kLaterFiles,
              kMaterialsPerFile, kMaterialsPerFile * 94 / 1024);
  for (const auto& [way, values] : peaks)
    std::printf("%-70s peak RSS median %7ld KiB (%d runs)\n", way.c_str(), vk0::bench::MedianPeak(values), runs);
  return 0;
}
