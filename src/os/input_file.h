// A file opened for reading only, which other programs may keep open for
// reading and writing meanwhile; closed when the object is destroyed.
// Failures raise EInOutError with the system's error code (100: short read).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vk0 {

class TInputFile {
public:
  // Opens the path. A missing file raises code 2 (3 when its folder is
  // missing too), a folder or an unreadable file 5, too many open files 4.
  explicit TInputFile(const std::string& path);
  ~TInputFile();
  TInputFile(const TInputFile&) = delete;
  TInputFile& operator=(const TInputFile&) = delete;

  // Reads exactly count bytes into buffer, or raises: code 100 when the
  // file ends first, the system's code when the read itself fails.
  void Read(void* buffer, std::size_t count);

  // Reads what the file has next, at most count bytes: 0 once it ends (a
  // pipe: once its writer has closed it). Raises the system's code.
  std::size_t ReadSome(void* buffer, std::size_t count);

  // The number of bytes from the current position to the end of the file;
  // for a pipe or a device, which has no known end, the largest value.
  std::uint64_t Remaining() const;

  // Whether the opened file is an ordinary file on a disk: not a pipe, a
  // socket or a device, which have no end a reader could plan for.
  bool IsRegularFile() const;

  // Raises the error the system gives for a read of a negative byte count.
  [[noreturn]] static void RaiseNegativeRead();

private:
  std::intptr_t handle_;
};

} // namespace vk0
