// The fuzz target's seed files, converted in memory the way the fuzz
// target does, in every build: a crash or a sanitizer report that was fixed
// once shows up here again, and each file keeps the outcome it has.
#include "convert_in_memory.h"
#include "errors/errors.h"
#include "support/model_builder.h"
#include "support/seed_outcomes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vk0 {
namespace {

// The message the bytes fail with, or "" when they are converted.
std::string Replay(const std::string& bytes) {
  return test::Outcome([&] { ConvertInMemory({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}); });
}

TEST(FuzzCorpusTest, EverySeedFileKeepsItsOutcome) {
  const std::map<std::string, std::string> outcomes = {
      {"dictionary.vk0", "Data error"}, // a preset dictionary
      {"empty.vk0", ""},
      {"long_name.vk0", ""},
      {"no_adler.vk0", ""}, // a stream cut short keeps what it inflated
      {"quad.vk0", ""},
      {"short_packs.vk0", ""},
      {"stored_packs.vk0", ""},
      {"trailer.vk0", ""},
  };
  test::ExpectSeedOutcomes(VK0_FUZZ_CORPUS, Replay, outcomes);
}

} // namespace
} // namespace vk0
