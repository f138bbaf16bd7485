// What the peak-memory benchmarks share: which vk0obj builds they measure
// (--vk0obj=PATH, given any number of times; the one built beside them by
// default) and how many times (--runs=N), starting the program with its
// standard output sent to a file, and the median of the peaks it reached.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace vk0::bench {

struct TPeakArguments {
  std::vector<std::string> Programs;
  int Runs;
};

// Reads the shared arguments; every other one goes to takeOther. Nothing,
// after saying why, when no program is named and none was built beside.
inline std::optional<TPeakArguments> ReadPeakArguments(int argc, char** argv, int defaultRuns,
                                                       const std::function<void(const char*)>& takeOther = {}) {
  TPeakArguments arguments{{}, defaultRuns};
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--vk0obj=", 9) == 0)
      arguments.Programs.emplace_back(argv[i] + 9);
    else if (std::strncmp(argv[i], "--runs=", 7) == 0)
      arguments.Runs = std::max(1, std::atoi(argv[i] + 7));
    else if (takeOther)
      takeOther(argv[i]);
  }
#ifdef VK0OBJ_PATH
  if (arguments.Programs.empty()) arguments.Programs.emplace_back(VK0OBJ_PATH);
#endif
  if (arguments.Programs.empty()) {
    std::fprintf(stderr, "name the program with --vk0obj=PATH\n");
    return std::nullopt;
  }
  return arguments;
}

// Starts the program with the arguments, its standard output and error
// written to the files (each left as it is when there is none); the
// child's id, or -1.
inline pid_t StartProgram(const std::string& program, std::vector<std::string> args, const char* stdoutPath = nullptr,
                          const char* stderrPath = nullptr) {
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutPath != nullptr)
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (stderrPath != nullptr)
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? child : -1;
}

// Waits for the child; its peak resident size in KiB, or -1 when it did
// not start or did not exit 0.
inline long PeakOfChild(pid_t child) {
  if (child <= 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

inline long MedianPeak(std::vector<long> peaks) {
  std::sort(peaks.begin(), peaks.end());
  return peaks[peaks.size() / 2];
}

} // namespace vk0::bench
