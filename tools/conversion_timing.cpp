// Times whole conversions of one model file inside this process, so that
// builds for different systems (a Windows build under Wine beside the Linux
// one) compare without their program start-up costs.
// Usage: conversion_timing MODEL TARGET ROUNDS
// Prints each round's wall time and the median, in milliseconds.
#include "conversion/convert_model.h"
#include "os/decimal_symbol.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

class TSilentLog : public vk0::TConversionLog {
public:
  void AppendLog(const std::string&) override {}
};

} // namespace

int main(int argc, char* argv[]) {
  if (argc != 4) {
    std::fputs("usage: conversion_timing MODEL TARGET ROUNDS\n", stderr);
    return 2;
  }
  const std::string model = argv[1], target = argv[2];
  const int rounds = std::max(1, std::atoi(argv[3]));
  std::vector<double> milliseconds;
  vk0::TDecimalSymbol symbol(vk0::ReadUserDecimalSymbol());
  try {
    for (int round = 0; round < rounds; ++round) {
      TSilentLog log;
      const auto start = std::chrono::steady_clock::now();
      vk0::ConvertModel(model, target, log, symbol);
      const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
      milliseconds.push_back(took.count());
      std::printf("round %d: %.1f ms\n", round + 1, took.count());
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "conversion_timing: %s\n", error.what());
    return 1;
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  std::printf("median: %.1f ms\n", milliseconds[milliseconds.size() / 2]);
  return 0;
}
