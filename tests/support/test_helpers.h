// What tests of several folders share besides the model builder: whether
// they run under AddressSanitizer or ThreadSanitizer, the names of a
// folder's files, and a program's printed lines with one line end.
#pragma once

#include <filesystem>
#include <set>
#include <string>

// 1 under AddressSanitizer (GCC's and Clang's ways of saying so), else 0.
#if defined(__SANITIZE_ADDRESS__)
#define VK0_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VK0_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef VK0_ADDRESS_SANITIZER
#define VK0_ADDRESS_SANITIZER 0
#endif

// 1 under ThreadSanitizer, else 0.
#if defined(__SANITIZE_THREAD__)
#define VK0_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VK0_THREAD_SANITIZER 1
#endif
#endif
#ifndef VK0_THREAD_SANITIZER
#define VK0_THREAD_SANITIZER 0
#endif

namespace vk0::test {

// The names of the files and folders in a folder, without the folder.
inline std::set<std::string> FileNamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Text with each CR LF made LF on Windows, where the programs end their
// lines so.
inline std::string LinesEndingInLf(std::string text) {
#ifdef _WIN32
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;) text.erase(at, 1);
#endif
  return text;
}

} // namespace vk0::test
