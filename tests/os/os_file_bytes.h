// A whole file's bytes written and read through the OS layer's own files,
// for the tests of that layer: written through the saving (TOutputFile,
// placed whole), read through TInputFile.
#pragma once

#include "os/input_file.h"
#include "os/output_file.h"

#include <string>

namespace vk0::test {

inline void SaveBytes(const std::string& path, const std::string& content) {
  TOutputFile file(path);
  file.Write(content.data(), content.size());
  PlaceOutputs({&file});
}

inline std::string LoadBytes(const std::string& path) {
  TInputFile file(path);
  std::string bytes(static_cast<std::size_t>(file.Remaining()), '\0');
  file.Read(bytes.data(), bytes.size());
  return bytes;
}

} // namespace vk0::test
