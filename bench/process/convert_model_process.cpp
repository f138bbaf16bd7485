// The conversion of the large benchmark model as a whole process, and a
// side-by-side timing of it against another converter in the same run.
//
//   convert_model_process make FOLDER         writes FOLDER/model.vk0 and FOLDER/model.ply
//   convert_model_process convert SOURCE TARGET   one conversion, log discarded
//   convert_model_process convert-glb SOURCE TARGET   the same, to a GLB
//   convert_model_process compare FOLDER RUNS PROGRAM...
//       RUNS rounds; each runs every PROGRAM with "convert FOLDER/model.vk0
//       FOLDER/out.obj" and "convert-glb FOLDER/model.vk0 FOLDER/out.glb",
//       then, in about five of them spread over the run,
//       "assimp export FOLDER/model.ply FOLDER/assimp.obj";
//       prints each one's median and fastest wall time, its median CPU time
//       (user and system), its peak memory, and how many times faster than
//       assimp each program is.
//   convert_model_process replace FOLDER RUNS PROGRAM...
//       RUNS rounds; each runs every PROGRAM with "convert FOLDER/model.vk0
//       FOLDER/out.obj", so that every run but the first replaces the pair
//       an earlier one wrote; prints each one's median and fastest wall
//       time and its median against the first PROGRAM's.
#include "big_model.h"
#include "conversion/convert_model.h"
#include "errors/errors.h"
#include "os/decimal_symbol.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <vector>

extern char** environ;

namespace {

class TSilentLog : public vk0::TConversionLog {
public:
  void AppendLog(const std::string&) override {}
};

struct TTimedRun {
  double milliseconds;    // wall time
  double cpuMilliseconds; // user and system time
  double peakMiB;
};

// Runs the command to its end; wall time from spawning to reaping, and the
// child's peak resident memory.
TTimedRun RunTimed(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const auto& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  timespec start{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    std::exit(1);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  clock_gettime(CLOCK_MONOTONIC, &end);
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0]);
    std::exit(1);
  }
  const double ms = (end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6;
  const double cpu =
      (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  return {ms, cpu, usage.ru_maxrss / 1024.0};
}

constexpr int kAssimpRuns = 5;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Make(const std::string& folder) {
  vk0::test::WriteBytes(folder + "/model.vk0", vk0::bench::BigModel().Build());
  vk0::test::WriteBytes(folder + "/model.ply", vk0::bench::BigModelPly());
  return 0;
}

int Convert(const std::string& source, const std::string& target, vk0::TOutputFormat format) {
  TSilentLog log;
  vk0::TDecimalSymbol symbol(vk0::ReadUserDecimalSymbol());
  try {
    vk0::ConvertModel(source, target, log, symbol, {format, false, {}});
  } catch (const vk0::Exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}

int Compare(const std::string& folder, int runs, const std::vector<std::string>& programs) {
  struct TEntry {
    std::string name;
    std::vector<std::string> command;
    std::vector<double> times, cpuTimes;
    double peakMiB = 0;
  };
  std::vector<TEntry> entries;
  for (const auto& program : programs) {
    entries.push_back({program, {program, "convert", folder + "/model.vk0", folder + "/out.obj"}, {}, {}, 0});
    entries.push_back(
        {program + " (GLB)", {program, "convert-glb", folder + "/model.vk0", folder + "/out.glb"}, {}, {}, 0});
  }
  entries.push_back(
      {"assimp export (PLY to OBJ)", {"assimp", "export", folder + "/model.ply", folder + "/assimp.obj"}, {}, {}, 0});
  for (auto& entry : entries) RunTimed(entry.command); // warm the page cache once
  // assimp takes seconds where the converter takes milliseconds: it runs
  // in every few rounds only, about five times in all, still alternating.
  const int assimpEvery = std::max(1, runs / kAssimpRuns);
  for (int round = 0; round < runs; ++round)
    for (auto& entry : entries) {
      if (&entry == &entries.back() && round % assimpEvery != 0) continue;
      const TTimedRun run = RunTimed(entry.command);
      entry.times.push_back(run.milliseconds);
      entry.cpuTimes.push_back(run.cpuMilliseconds);
      entry.peakMiB = std::max(entry.peakMiB, run.peakMiB);
    }

  constexpr double kMiB = 1024.0 * 1024.0;
  const double arraysMiB =
      (3.0 * vk0::bench::kTriangleCount * 2 + vk0::bench::kGridSide * vk0::bench::kGridSide * (28.0 + 12.0)) / kMiB;
  std::printf("model: %d vertices, %d triangles; OBJ %.1f MB; model arrays %.2f MiB\n",
              vk0::bench::kGridSide * vk0::bench::kGridSide, vk0::bench::kTriangleCount,
              std::filesystem::file_size(folder + "/out.obj") / 1e6, arraysMiB);
  std::printf("%d rounds, programs alternating; assimp in %zu of them\n", runs, entries.back().times.size());
  std::printf("%-52s %10s %10s %10s %13s\n", "program", "median ms", "min ms", "CPU ms", "peak RSS MiB");
  for (const auto& entry : entries)
    std::printf("%-52s %10.1f %10.1f %10.1f %13.1f\n", entry.name.c_str(), Median(entry.times),
                *std::min_element(entry.times.begin(), entry.times.end()), Median(entry.cpuTimes), entry.peakMiB);
  const TEntry& assimp = entries.back();
  for (std::size_t i = 0; i + 1 < entries.size(); ++i)
    std::printf(
        "%s: %.0fx faster than assimp (median wall), %.0fx (median CPU); peak RSS %.1f MiB over the model arrays\n",
        entries[i].name.c_str(), Median(assimp.times) / Median(entries[i].times),
        Median(assimp.cpuTimes) / Median(entries[i].cpuTimes), entries[i].peakMiB - arraysMiB);
  // Each program's OBJ entry is followed by its GLB entry.
  for (std::size_t i = 0; i + 2 < entries.size(); i += 2)
    std::printf("%s: the GLB takes %.2f of the OBJ's median wall time, %.2f of its median CPU time (GLB %.1f MB)\n",
                entries[i].name.c_str(), Median(entries[i + 1].times) / Median(entries[i].times),
                Median(entries[i + 1].cpuTimes) / Median(entries[i].cpuTimes),
                std::filesystem::file_size(folder + "/out.glb") / 1e6);
  return 0;
}

int Replace(const std::string& folder, int runs, const std::vector<std::string>& programs) {
  struct TEntry {
    std::string name;
    std::vector<std::string> command;
    std::vector<double> times;
  };
  std::vector<TEntry> entries;
  for (const auto& program : programs)
    entries.push_back({program, {program, "convert", folder + "/model.vk0", folder + "/out.obj"}, {}});
  for (auto& entry : entries) RunTimed(entry.command); // warm the page cache; the pair exists from here on
  for (int round = 0; round < runs; ++round)
    for (auto& entry : entries) entry.times.push_back(RunTimed(entry.command).milliseconds);
  std::printf("converting over an existing pair (OBJ %.1f MB), %d rounds, programs alternating\n",
              std::filesystem::file_size(folder + "/out.obj") / 1e6, runs);
  std::printf("%-60s %10s %10s %10s\n", "program", "median ms", "min ms", "median/first");
  for (const auto& entry : entries)
    std::printf("%-60s %10.1f %10.1f %10.3f\n", entry.name.c_str(), Median(entry.times),
                *std::min_element(entry.times.begin(), entry.times.end()),
                Median(entry.times) / Median(entries.front().times));
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "make") return Make(args[1]);
  if (args.size() == 3 && args[0] == "convert") return Convert(args[1], args[2], vk0::TOutputFormat::Obj);
  if (args.size() == 3 && args[0] == "convert-glb") return Convert(args[1], args[2], vk0::TOutputFormat::Glb);
  if (args.size() >= 4 && args[0] == "compare")
    return Compare(args[1], std::stoi(args[2]), std::vector<std::string>(args.begin() + 3, args.end()));
  if (args.size() >= 4 && args[0] == "replace")
    return Replace(args[1], std::stoi(args[2]), std::vector<std::string>(args.begin() + 3, args.end()));
  std::fprintf(stderr,
               "usage: %s make FOLDER | convert SOURCE TARGET | convert-glb SOURCE TARGET | compare FOLDER RUNS "
               "PROGRAM... | replace FOLDER RUNS PROGRAM...\n",
               argv[0]);
  return 2;
}
