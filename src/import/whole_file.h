// An imported file read whole into memory, through the operating-system
// layer, as the reader libraries parse text and bytes in memory.
#pragma once

#include "os/input_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vk0 {

// The file's bytes. Raises EInOutError as TInputFile does, and EImportError
// for a file of more than 4294967295 bytes, which no reader takes.
std::string ReadWholeFile(const std::string& path);

// The bytes of a file that must be an ordinary file of at most byteLimit
// bytes: a pipe, socket or device raises EImportError::NotRegularFile, and
// a longer file EImportError::TooLarge with the limit, before anything is
// read or allocated.
std::string ReadRegularFile(const std::string& path, std::uint64_t byteLimit);

// The first byteCount bytes of an ordinary file, read no further; a file
// that is shorter raises EImportError::TooShort, a pipe, socket or device
// EImportError::NotRegularFile.
std::string ReadRegularFileStart(const std::string& path, std::uint64_t byteCount);

// A file read whole into one buffer that never moves, a step at a time,
// so that the bytes that have arrived can be used while the rest are read.
// Raises as ReadWholeFile: on opening for a file too large, on a step for
// a read that fails.
class TFileInSteps {
public:
  explicit TFileInSteps(const std::string& path);

  // Reads up to stepBytes more; false, reading nothing, when all are there.
  bool ReadStep(std::size_t stepBytes);

  // The file's size, all of which is read.
  std::size_t Size() const { return size_; }

  // The bytes read so far, from the file's start.
  std::string_view Arrived() const { return {bytes_.get(), read_}; }

private:
  TInputFile file_;
  std::size_t size_, read_ = 0;
  std::unique_ptr<char[]> bytes_;
};

} // namespace vk0
