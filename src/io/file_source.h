// A source that reads a file (TInputFile), opened for as long as it lives.
#pragma once

#include "io/byte_source.h"
#include "os/input_file.h"

#include <string>

namespace vk0 {

class TFileSource final : public TByteSource {
public:
  // Raises the file's opening errors (see TInputFile).
  explicit TFileSource(const std::string& path) : file_(path) {}

  void Read(void* buffer, std::size_t count) override { file_.Read(buffer, count); }
  std::uint64_t Remaining() const override { return file_.Remaining(); }

private:
  TInputFile file_;
};

} // namespace vk0
