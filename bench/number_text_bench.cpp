// FloatText per call, as a string and written into a buffer, beside the
// standard library's shortest float text (std::to_chars) and a 15-digit printf
// of the widened value, on mesh-like values (magnitudes 1e-3 to 1e3) and on
// random finite bit patterns.

#include "text/float_text_buffer.h"
#include "text/number_text.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// The benchmarks pick a value with i & (kValueCount - 1), which equals i % kValueCount only for a
// power of two: i = 4097 gives 1. With another count the mask would skip some values.
constexpr std::size_t kValueCount = 4096; // a power of two, for cheap cycling

// The exponent is drawn uniformly, not the value, so each decade from 1e-3 to 1e3 gets about the
// same share. The fixed seed repeats the same values on every run.
std::vector<float> MeshLikeValues() {
  std::mt19937 random(1);
  std::uniform_real_distribution<double> logMagnitude(-3.0, 3.0);
  std::vector<float> values(kValueCount);
  for (float& value : values) {
    value = static_cast<float>(std::pow(10.0, logMagnitude(random)));
    if ((random() & 1) != 0) value = -value;
  }
  return values;
}

// Bits with all eight exponent bits set are infinities and NaNs, and are drawn again: 0x7F800000
// is dropped, while 0x00000001, a subnormal, stays. About one draw in 256 is lost, hence the loop
// on the size reached.
std::vector<float> RandomFiniteValues() {
  std::mt19937 random(2);
  std::vector<float> values;
  while (values.size() < kValueCount) {
    const std::uint32_t bits = random();
    if ((bits & 0x7F800000) != 0x7F800000) values.push_back(std::bit_cast<float>(bits));
  }
  return values;
}

// Both sets are built on the first call, whichever is asked for. The benchmarks call this ahead of
// their timed loops, so the building is not measured.
const std::vector<float>& Values(std::int64_t set) {
  static const std::vector<float> meshLike = MeshLikeValues();
  static const std::vector<float> randomFinite = RandomFiniteValues();
  return set == 0 ? meshLike : randomFinite;
}

void SetLabel(benchmark::State& state) { state.SetLabel(state.range(0) == 0 ? "mesh-like" : "random bits"); }

// The time includes making and destroying the returned string, which BM_WriteFloatText leaves out.
void BM_FloatText(benchmark::State& state) {
  const std::vector<float>& values = Values(state.range(0));
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = vk0::FloatText(values[i++ & (kValueCount - 1)], vk0::kFileDecimalPoint);
    benchmark::DoNotOptimize(text);
  }
  SetLabel(state);
}

void BM_WriteFloatText(benchmark::State& state) {
  const std::vector<float>& values = Values(state.range(0));
  std::size_t i = 0;
  char buffer[vk0::kFloatTextMaxLength];
  for (auto _ : state) {
    const std::size_t length = vk0::WriteFloatText(values[i++ & (kValueCount - 1)], vk0::kFileDecimalPoint, buffer);
    benchmark::DoNotOptimize(length);
    benchmark::ClobberMemory();
  }
  SetLabel(state);
}

void BM_ToCharsShortest(benchmark::State& state) {
  const std::vector<float>& values = Values(state.range(0));
  std::size_t i = 0;
  // The shortest text of a float takes well under 32 characters, so the conversion cannot run out
  // of room.
  char buffer[32];
  for (auto _ : state) {
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, values[i++ & (kValueCount - 1)]);
    // The pointer leads into the buffer, so the compiler must take the characters written there as
    // used.
    benchmark::DoNotOptimize(result.ptr);
    benchmark::ClobberMemory();
  }
  SetLabel(state);
}

// The same, returning a std::string as FloatText does.
void BM_ToCharsShortestString(benchmark::State& state) {
  const std::vector<float>& values = Values(state.range(0));
  std::size_t i = 0;
  char buffer[32];
  for (auto _ : state) {
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, values[i++ & (kValueCount - 1)]);
    std::string text(buffer, result.ptr);
    benchmark::DoNotOptimize(text);
  }
  SetLabel(state);
}

void BM_Snprintf15G(benchmark::State& state) {
  const std::vector<float>& values = Values(state.range(0));
  std::size_t i = 0;
  char buffer[32];
  for (auto _ : state) {
    // Fifteen digits show the float's rounding error: 0.1f comes out as 0.100000001490116.
    const int length =
        std::snprintf(buffer, sizeof buffer, "%.15G", static_cast<double>(values[i++ & (kValueCount - 1)]));
    benchmark::DoNotOptimize(length);
    benchmark::ClobberMemory();
  }
  SetLabel(state);
}

// The argument is the set that Values and SetLabel choose by: 0 mesh-like, 1 random bits.
BENCHMARK(BM_FloatText)->Arg(0)->Arg(1);
BENCHMARK(BM_WriteFloatText)->Arg(0)->Arg(1);
BENCHMARK(BM_ToCharsShortest)->Arg(0)->Arg(1);
BENCHMARK(BM_ToCharsShortestString)->Arg(0)->Arg(1);
BENCHMARK(BM_Snprintf15G)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
