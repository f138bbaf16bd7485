// Peak memory of vk0obj bringing hostile textures along, and how each run
// ended: embedding PNGs that no GLB can hold together (three sparse 1.5 GB
// files, refused before any is read), embedding three 100 MB ones that fit
// (read whole, as they must be: the peak grows with them, which is what a
// build without the size check spends before refusing the larger case),
// and copying or embedding a texture that is a link to /dev/zero or
// /dev/urandom, or a FIFO. Copies run under a 64 MiB file-size limit with
// SIGXFSZ at its default, so that a run that copies without end stops
// there. The files are sparse: they take no disk. Each way runs several
// times, interleaved over the programs; prints the median peak resident
// size of each and its exit status.
//
// Usage: cli_texture_memory_bench [--vk0obj=PATH]... [--runs=N] [--cap-large-embed-for=PATH]...
//   --cap-large-embed-for names a program that runs the 4.5 GB case with
//   its address space capped at 1.9 GB: one that reads the textures before
//   checking their sum would take 4.5 GB, more than a shared machine may
//   give a benchmark. Capped, it runs out of memory after reading one.
#include "peak_memory.h"
#include "support/model_builder.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr rlim_t kCopyFileSizeLimit = 64ull * 1024 * 1024;

struct TOutcome {
  long PeakKiB = -1;
  int Status = -1; // the exit status, or 128 + the signal that ended it
};

// Runs the program with its output to /dev/null under the file-size limit.
TOutcome Run(const std::string& program, std::vector<std::string> args, rlim_t fileSizeLimit, rlim_t addressLimit) {
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{fileSizeLimit, fileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const rlimit address{addressLimit, addressLimit};
    ::setrlimit(RLIMIT_AS, &address);
    if (std::freopen("/dev/null", "w", stdout) == nullptr || std::freopen("/dev/null", "w", stderr) == nullptr)
      ::_exit(127);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return {};
  return {usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
}

std::string WithMaterials(const std::vector<std::string>& names) {
  vk0::test::ModelFileBuilder model;
  model.Indices({0, 1, 2}).Vertices(std::vector<vk0::TPackedVertex>(3));
  for (const auto& name : names) model.Material(name, {0, 0, 1, 0, 0});
  return model.Build();
}

// A sparse PNG of the size: its signature, then zeros that take no disk.
void WriteSparsePng(const std::string& path, std::uintmax_t size) {
  vk0::test::WriteBytes(path, "\x89PNG\r\n\x1A\n");
  fs::resize_file(path, size);
}

} // namespace

int main(int argc, char** argv) {
  constexpr rlim_t kLargeCaseAddressCap = 1'900'000'000;
  std::set<std::string> capLarge;
  const auto arguments = vk0::bench::ReadPeakArguments(argc, argv, 3, [&](const char* other) {
    const std::string text = other;
    if (text.starts_with("--cap-large-embed-for=")) capLarge.insert(text.substr(22));
  });
  if (!arguments) return 1;

  vk0::test::TempDir dir;
  for (const char* folder : {"large", "fitting", "zero", "random", "fifo", "out"})
    fs::create_directory(dir.File(folder));
  for (const char* name : {"a.png", "b.png", "c.png"}) {
    WriteSparsePng(dir.File(std::string("large/") + name), 1'500'000'000);
    WriteSparsePng(dir.File(std::string("fitting/") + name), 100'000'000);
  }
  fs::create_symlink("/dev/zero", dir.File("zero/t.png"));
  fs::create_symlink("/dev/urandom", dir.File("random/t.png"));
  ::mkfifo(dir.File("fifo/t.png").c_str(), 0644);
  vk0::test::WriteBytes(dir.File("large/m.vk0"), WithMaterials({"a.png", "b.png", "c.png"}));
  vk0::test::WriteBytes(dir.File("fitting/m.vk0"), WithMaterials({"a.png", "b.png", "c.png"}));
  for (const char* folder : {"zero", "random", "fifo"})
    vk0::test::WriteBytes(dir.File(std::string(folder) + "/m.vk0"), WithMaterials({"t.png"}));

  const auto embed = [&](const char* folder) {
    return std::vector<std::string>{"-q", "--textures",          "embed",
                                    "-o", dir.File("out/m.glb"), dir.File(std::string(folder) + "/m.vk0")};
  };
  const auto copy = [&](const char* folder) {
    return std::vector<std::string>{"-q", "--textures",    "copy",
                                    "-d", dir.File("out"), dir.File(std::string(folder) + "/m.vk0")};
  };
  const struct {
    const char* name;
    std::vector<std::string> args;
    rlim_t fileSizeLimit;
    bool large;
  } cases[] = {
      {"embed 3 x 1.5 GB PNG (over the GLB limit)", embed("large"), RLIM_INFINITY, true},
      {"embed 3 x 100 MB PNG (fits)", embed("fitting"), RLIM_INFINITY, false},
      {"embed a link to /dev/zero", embed("zero"), RLIM_INFINITY, false},
      {"embed a FIFO", embed("fifo"), RLIM_INFINITY, false},
      {"copy a link to /dev/zero (64 MiB file limit)", copy("zero"), kCopyFileSizeLimit, false},
      {"copy a link to /dev/urandom (64 MiB file limit)", copy("random"), kCopyFileSizeLimit, false},
      {"copy a FIFO", copy("fifo"), RLIM_INFINITY, false},
  };

  std::map<std::pair<std::string, std::string>, std::vector<long>> peaks;
  std::map<std::pair<std::string, std::string>, int> statuses;
  for (int round = 0; round < arguments->Runs; ++round)
    for (const auto& program : arguments->Programs)
      for (const auto& way : cases) {
        const bool capped = way.large && capLarge.count(program) != 0;
        const TOutcome outcome =
            Run(program, way.args, way.fileSizeLimit, capped ? kLargeCaseAddressCap : RLIM_INFINITY);
        peaks[{way.name, program}].push_back(outcome.PeakKiB);
        statuses[{way.name, program}] = outcome.Status;
        fs::remove_all(dir.File("out"));
        fs::create_directory(dir.File("out"));
      }

  std::printf("%ld processors\n", ::sysconf(_SC_NPROCESSORS_ONLN));
  for (const auto& way : cases)
    for (const auto& program : arguments->Programs) {
      const auto key = std::make_pair(std::string(way.name), program);
      const bool capped = way.large && capLarge.count(program) != 0;
      std::printf("%-50s %-40s peak RSS median %8ld KiB, status %d (%d runs)%s\n", way.name, program.c_str(),
                  vk0::bench::MedianPeak(peaks[key]), statuses[key], arguments->Runs,
                  capped ? ", address space capped at 1.9 GB" : "");
    }
  return 0;
}
