// A file written front to back: created, or truncated when it exists, and
// held exclusively while open. Creation failures raise EFCreateError with
// the full path and the system's reason; failed or short writes EWriteError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vk0 {

class TOutputFile {
public:
  // Raises EFCreateError: "Cannot create file \"FULL PATH\". REASON", the
  // reason being the system's text without trailing blanks, line breaks
  // and full stops.
  explicit TOutputFile(const std::string& path);
  ~TOutputFile();
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  // Writes all count bytes, or raises EWriteError; what was written stays.
  void Write(const void* data, std::size_t count);

  // Closes the file; later writes are errors. Raises EWriteError when the
  // system reports a failure on closing (data that never reached the disk).
  // However the file is closed, by Close or by the destructor, it holds
  // exactly what was written: a system may write over an existing file in
  // place and cut it to length here instead of emptying it when opening.
  void Close();

private:
  std::intptr_t handle_;
};

} // namespace vk0
