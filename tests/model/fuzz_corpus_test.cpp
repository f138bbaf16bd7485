// The fuzz target's seed files, converted in memory the way the fuzz
// target does, in every build: a crash or a sanitizer report that was fixed
// once shows up here again, and each file keeps the outcome it has.
#include "convert_in_memory.h"
#include "errors/errors.h"
#include "support/model_builder.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace vk0 {
namespace {

// The message a file fails with, or "" when it is converted.
std::string Replay(const std::string& path) {
  const std::string bytes = test::ReadBytes(path);
  try {
    ConvertInMemory({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    return "";
  } catch (const Exception& error) {
    return error.what();
  }
}

TEST(FuzzCorpusTest, EverySeedFileKeepsItsOutcome) {
  const std::map<std::string, std::string> outcomes = {
      {"dictionary.vk0", "Data error"}, // a preset dictionary
      {"empty.vk0", ""},
      {"long_name.vk0", ""},
      {"no_adler.vk0", ""},             // a stream cut short keeps what it inflated
      {"quad.vk0", ""},
      {"short_packs.vk0", ""},
      {"stored_packs.vk0", ""},
      {"trailer.vk0", ""},
  };
  const auto files = test::FileNamesIn(VK0_FUZZ_CORPUS);
  for (const std::string& file : files) {
    if (std::filesystem::is_directory(std::string(VK0_FUZZ_CORPUS) + "/" + file)) continue; // another target's seeds
    SCOPED_TRACE(file);
    const std::string outcome = Replay(std::string(VK0_FUZZ_CORPUS) + "/" + file);
    const auto expected = outcomes.find(file);
    if (expected == outcomes.end()) {
      ADD_FAILURE() << "a new seed file: add its outcome, \"" << outcome << "\", to the table";
    } else {
      EXPECT_EQ(outcome, expected->second);
    }
  }
  for (const auto& [file, outcome] : outcomes) EXPECT_TRUE(files.contains(file)) << file << " is gone from the corpus";
}

} // namespace
} // namespace vk0
