// What the batch benchmarks share: the small model they convert by the
// thousand (300 vertices with random codes, 400 triangles shared by three
// materials, about what a game keeps for a prop), their command line, and
// a reporter that keeps each benchmark's median for the closing ratio.
#pragma once

#include "support/model_builder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace vk0::bench {

// The vk0obj the benchmark runs: the one built beside it, or --vk0obj=PATH.
inline std::string gProgramPath =
#ifdef VK0OBJ_PATH
    VK0OBJ_PATH;
#else
    "vk0obj";
#endif

inline constexpr int kVerticesPerModel = 300;
inline constexpr int kTrianglesPerModel = 400;

inline std::string SmallModel(std::mt19937& random) {
  std::uniform_int_distribution<int> code(0, 0xFFFF), corner(0, kVerticesPerModel - 1), byte(0, 255);
  std::vector<TPackedVertex> vertices(kVerticesPerModel);
  for (auto& v : vertices)
    v = {static_cast<std::uint16_t>(code(random)), static_cast<std::uint16_t>(code(random)),
         static_cast<std::uint16_t>(code(random)), static_cast<std::uint16_t>(code(random)),
         static_cast<std::uint16_t>(code(random)), static_cast<std::uint8_t>(byte(random)),
         static_cast<std::uint8_t>(byte(random))};
  std::vector<std::uint16_t> indices(3 * kTrianglesPerModel);
  for (auto& index : indices) index = static_cast<std::uint16_t>(corner(random));
  return test::ModelFileBuilder()
      .Scale(0.01f, 0.02f, 0.015f)
      .Material("hull.dds", {0, 0, 150, 0, 0})
      .Material("deck.dds", {0, 150, 150, 0, 0})
      .Material("mast.dds", {0, 300, 100, 0, 0})
      .Indices(indices)
      .Vertices(vertices)
      .Build();
}

// Reads the benchmark flags, with the ways interleaved so that they
// alternate on a noisy machine, and takes --vk0obj=PATH into gProgramPath.
inline void InitializeInterleaved(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  for (auto it = args.begin() + 1; it != args.end();)
    if (std::string(*it).rfind("--vk0obj=", 0) == 0) {
      gProgramPath = std::string(*it).substr(9);
      it = args.erase(it);
    } else {
      ++it;
    }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
}

// Shows every result as usual, in plain text also in a log file, and keeps
// the medians for the ratio.
class TMedianReporter : public benchmark::ConsoleReporter {
public:
  TMedianReporter() : ConsoleReporter(OO_None) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
};

} // namespace vk0::bench
