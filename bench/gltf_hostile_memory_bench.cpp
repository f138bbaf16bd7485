// Peak memory of vk0pack reading tiny glTF files that name far more than
// a model needs: a buffer of 44 bytes whose file is large, eight buffers
// that no view uses naming one large file, one accessor without a view
// placed by eight nodes, and a data URI whose byteLength is wrong (whose
// message length is printed too). Sizes are scaled down to stay well
// under 2 GB for a program that reads them whole; the peaks grow with
// them linearly where the reading is unbounded. Each case runs several
// times, interleaved; prints the median peak resident size of each, with
// the program's exit status and the longest line of its standard error.
//
// Usage: gltf_hostile_memory_bench [--vk0pack=PATH]... [--runs=N] [--megabytes=M]
//   --vk0pack names a program to measure (default: the one built beside);
//   given twice or more, each is measured the same way in turn.
//   --megabytes is the large file's and the data URI's size (default 200).
#include "peak_memory.h"
#include "support/model_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

namespace {

struct TRun {
  long PeakKiB = -1;
  int Status = -1;
  std::size_t LongestErrorLine = 0;
};

// Runs the program with its output to /dev/null and its standard error to
// a file; its peak resident size, exit status and longest error line.
TRun Run(const std::string& program, std::vector<std::string> args, const std::string& errorPath) {
  const pid_t child = vk0::bench::StartProgram(program, std::move(args), "/dev/null", errorPath.c_str());
  TRun run;
  if (child <= 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return run;
  run.PeakKiB = usage.ru_maxrss;
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // Counted a piece at a time: a line of the older program's may be as long
  // as the data URI, and this program must stay small (see main).
  std::ifstream errors(errorPath, std::ios::binary);
  std::vector<char> piece(1 << 16);
  std::size_t lineLength = 0;
  while (errors.read(piece.data(), static_cast<std::streamsize>(piece.size())) || errors.gcount() > 0) {
    for (std::streamsize i = 0; i < errors.gcount(); ++i) {
      if (piece[static_cast<std::size_t>(i)] == '\n')
        lineLength = 0;
      else
        run.LongestErrorLine = std::max(run.LongestErrorLine, ++lineLength);
    }
  }
  return run;
}

// A glTF of one triangle whose positions lie in buffer 0 (36 bytes in
// tri.bin), with further buffers, nodes and accessors as given.
std::string Gltf(const std::string& buffers, const std::string& nodes = R"([{"mesh": 0}])",
                 const std::string& roots = "[0]") {
  return R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": )" + roots + R"(}], "nodes": )" + nodes +
         R"(, "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}],
    "bufferViews": [{"buffer": 0, "byteLength": 36}], "buffers": )" +
         buffers + "}";
}

} // namespace

int main(int argc, char** argv) {
  std::vector<std::string> programs;
  int runs = 3;
  std::uint64_t megabytes = 200;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--vk0pack=", 10) == 0)
      programs.emplace_back(argv[i] + 10);
    else if (std::strncmp(argv[i], "--runs=", 7) == 0)
      runs = std::max(1, std::atoi(argv[i] + 7));
    else if (std::strncmp(argv[i], "--megabytes=", 12) == 0)
      megabytes = std::max(1, std::atoi(argv[i] + 12));
  }
#ifdef VK0PACK_PATH
  if (programs.empty()) programs.emplace_back(VK0PACK_PATH);
#endif
  if (programs.empty()) {
    std::fprintf(stderr, "name the program with --vk0pack=PATH\n");
    return 1;
  }

  vk0::test::TempDir dir;
  const std::uint64_t largeBytes = megabytes * 1'000'000;
  {
    const float triangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::ofstream(dir.File("tri.bin"), std::ios::binary).write(reinterpret_cast<const char*>(triangle), 36);
    std::ofstream large(dir.File("large.bin"), std::ios::binary);
    large.write(reinterpret_cast<const char*>(triangle), 36);
    const std::string block(1 << 20, '\x01');
    for (std::uint64_t written = 36; written < largeBytes; written += block.size())
      large.write(block.data(),
                  static_cast<std::streamsize>(std::min<std::uint64_t>(block.size(), largeBytes - written)));
  }
  const std::string large = std::to_string(largeBytes);
  std::string unused = R"([{"byteLength": 36, "uri": "tri.bin"})";
  for (int k = 0; k < 8; ++k) unused += R"(, {"byteLength": )" + large + R"(, "uri": "large.bin"})";
  unused += "]";
  std::string nodes = "[", roots = "[";
  for (int k = 0; k < 8; ++k) {
    nodes += std::string(k ? ", " : "") + R"({"mesh": 0, "translation": [)" + std::to_string(k) + ", 0, 0]}";
    roots += std::string(k ? ", " : "") + std::to_string(k);
  }
  nodes += "]", roots += "]";
  // 2^21 vertices an instance, a sixth of the 2^24 an accessor may claim.
  std::string viewless = Gltf(R"([{"byteLength": 36, "uri": "tri.bin"}])", nodes, roots);
  viewless.replace(viewless.find(R"("POSITION": 0)"), 13, R"("POSITION": 1)");
  viewless.replace(viewless.find("}],\n    \"bufferViews\""), 2,
                   R"(}, {"componentType": 5126, "count": 2097152, "type": "VEC3"}])");
  // The data URI is written a block at a time: the peak a program reaches
  // before it starts another stays with the child (Linux keeps it across
  // exec), so this program never holds anything large itself.
  const std::string uriMark = "@URI@";
  const struct {
    std::string Name, Text;
  } cases[] = {
      {"44-byte buffer of a " + std::to_string(megabytes) + " MB file",
       Gltf(R"([{"byteLength": 44, "uri": "large.bin"}])")},
      {"8 unused buffers of one " + std::to_string(megabytes) + " MB file", Gltf(unused)},
      {"a viewless accessor of 2^21 vertices placed by 8 nodes", viewless},
      {"a " + std::to_string(megabytes) + " MB data URI with a wrong byteLength",
       Gltf(R"([{"byteLength": 7, "uri": "data:application/octet-stream;base64,)" + uriMark + "\"}]")},
  };
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    std::ofstream file(dir.File("case" + std::to_string(k) + ".gltf"), std::ios::binary);
    const std::string& text = cases[k].Text;
    const std::size_t mark = text.find(uriMark);
    file << text.substr(0, mark);
    if (mark == std::string::npos) continue;
    const std::string block(1 << 20, 'A');
    for (std::uint64_t written = 0; written < largeBytes; written += block.size())
      file.write(block.data(),
                 static_cast<std::streamsize>(std::min<std::uint64_t>(block.size(), largeBytes - written)));
    file << text.substr(mark + uriMark.size());
  }

  std::map<std::string, std::vector<TRun>> results;
  for (int round = 0; round < runs; ++round)
    for (const auto& program : programs)
      for (std::size_t k = 0; k < std::size(cases); ++k)
        results[program + " | " + cases[k].Name].push_back(
            Run(program, {"-q", dir.File("case" + std::to_string(k) + ".gltf"), "-o", dir.File("out.vk0")},
                dir.File("errors.txt")));

  for (auto& [way, values] : results) {
    std::sort(values.begin(), values.end(), [](const TRun& a, const TRun& b) { return a.PeakKiB < b.PeakKiB; });
    const TRun& median = values[values.size() / 2];
    std::printf("%-100s peak RSS median %8ld KiB, status %d, longest error line %zu bytes (%d runs)\n", way.c_str(),
                median.PeakKiB, median.Status, median.LongestErrorLine, runs);
  }
  return 0;
}
