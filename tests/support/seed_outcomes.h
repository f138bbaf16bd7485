// Replaying a fuzz target's seed files in every build: each file keeps the
// outcome it has (the message it fails with, or "" when it is read), so a
// crash or a sanitizer report that was fixed once shows up again.
#pragma once

#include "errors/errors.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace vk0::test {

// The message the work fails with, or "" when it runs through.
inline std::string Outcome(const std::function<void()>& work) {
  try {
    work();
    return "";
  } catch (const Exception& error) {
    return error.what();
  }
}

// Every file in the folder (folders in it belong to other targets) read by
// read, which gives its outcome, checked against the table; a file missing
// from either side fails too.
inline void ExpectSeedOutcomes(const std::string& folder, const std::function<std::string(const std::string&)>& read,
                               const std::map<std::string, std::string>& outcomes) {
  const auto files = FileNamesIn(folder);
  for (const std::string& file : files) {
    if (std::filesystem::is_directory(folder + "/" + file)) continue;
    SCOPED_TRACE(folder + "/" + file);
    const std::string outcome = read(ReadBytes(folder + "/" + file));
    const auto expected = outcomes.find(file);
    if (expected == outcomes.end()) {
      ADD_FAILURE() << "a new seed file: add its outcome, \"" << outcome << "\", to the table";
    } else {
      EXPECT_EQ(outcome, expected->second);
    }
  }
  for (const auto& [file, outcome] : outcomes) EXPECT_TRUE(files.contains(file)) << file << " is gone from the corpus";
}

} // namespace vk0::test
