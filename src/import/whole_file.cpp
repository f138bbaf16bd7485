/*
 * Each reader opens the file, takes its remaining size and compares it with a limit before
 * allocating, so an oversized file costs no memory. The one-shot functions then fill a string in a
 * single read, while the stepwise class allocates its whole buffer at once and fills it front to
 * back.
 */
#include "import/whole_file.h"

#include "errors/import_errors.h"
#include "os/input_file.h"

#include <algorithm>
#include <limits>

namespace vk0 {

namespace {

constexpr std::uint64_t kLargestRead = std::numeric_limits<std::uint32_t>::max();

// Callers must have capped count at kLargestRead, so that the cast loses nothing where size_t has
// 32 bits.
std::string ReadBytes(TInputFile& file, std::uint64_t count) {
  std::string bytes(static_cast<std::size_t>(count), '\0');
  file.Read(bytes.data(), bytes.size());
  return bytes;
}

} // namespace

std::string ReadWholeFile(const std::string& path) {
  TInputFile file(path);
  const std::uint64_t size = file.Remaining();
  if (size > kLargestRead) throw EImportError::TooLarge(path, size, kLargestRead);
  return ReadBytes(file, size);
}

std::string ReadRegularFile(const std::string& path, std::uint64_t byteLimit) {
  TInputFile file(path);
  if (!file.IsRegularFile()) throw EImportError::NotRegularFile(path);
  const std::uint64_t size = file.Remaining(), limit = std::min(byteLimit, kLargestRead);
  if (size > limit) throw EImportError::TooLarge(path, size, limit);
  return ReadBytes(file, size);
}

std::string ReadRegularFileStart(const std::string& path, std::uint64_t byteCount) {
  TInputFile file(path);
  if (!file.IsRegularFile()) throw EImportError::NotRegularFile(path);
  const std::uint64_t size = file.Remaining();
  // Checked first, so a short file reports TooShort even when byteCount is above kLargestRead.
  if (size < byteCount) throw EImportError::TooShort(path, size, byteCount);
  if (byteCount > kLargestRead) throw EImportError::TooLarge(path, byteCount, kLargestRead);
  return ReadBytes(file, byteCount);
}

TFileInSteps::TFileInSteps(const std::string& path) : file_(path), size_(0) {
  const std::uint64_t size = file_.Remaining();
  if (size > kLargestRead) throw EImportError::TooLarge(path, size, kLargestRead);
  size_ = static_cast<std::size_t>(size);
  bytes_ = std::make_unique_for_overwrite<char[]>(size_); // each step's read is the first touch of its memory
}

bool TFileInSteps::ReadStep(std::size_t stepBytes) {
  // Ten bytes in steps of 4 arrive as 4, 4 and 2; a stepBytes of 0 also returns false, even with
  // bytes left.
  const std::size_t count = std::min(stepBytes, size_ - read_);
  if (count == 0) return false;
  file_.Read(bytes_.get() + read_, count);
  // Advanced only after the read, so Arrived() leaves out a step that raised.
  read_ += count;
  return true;
}

} // namespace vk0
