// Checks the message of an output file that cannot be created: "Cannot
// create file ", the path expanded against the current folder in double
// quotes, ". " and the system's reason without a closing full stop.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace vk0::test {

// The reason is compared exactly where the system's texts are known here
// (POSIX: strerror of posixError); on other systems it only has to be there.
inline ::testing::AssertionResult IsCreateError(const std::string& message, const std::string& path, int posixError) {
  const std::string full = std::filesystem::absolute(path).lexically_normal().make_preferred().string();
  const std::string prefix = "Cannot create file \"" + full + "\". ";
  if (message.compare(0, prefix.size(), prefix) != 0)
    return ::testing::AssertionFailure() << '"' << message << "\" does not begin with \"" << prefix << '"';
  const std::string reason = message.substr(prefix.size());
#ifdef _WIN32
  (void)posixError;
  if (reason.empty() || reason.back() == '.' || reason.back() == ' ')
    return ::testing::AssertionFailure() << "reason \"" << reason << "\" is empty or not stripped";
#else
  if (reason != std::strerror(posixError))
    return ::testing::AssertionFailure() << "reason \"" << reason << "\", expected \"" << std::strerror(posixError)
                                         << '"';
#endif
  return ::testing::AssertionSuccess();
}

} // namespace vk0::test
