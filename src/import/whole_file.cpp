/*
 * Reads a file into one string sized beforehand, and splits off a path's folder.
 */
#include "import/whole_file.h"

#include "errors/import_errors.h"
#include "os/input_file.h"

#include <limits>

namespace vk0 {

std::string ReadWholeFile(const std::string& path) {
  TInputFile file(path);
  const std::uint64_t size = file.Remaining();
  // Checked before the buffer is allocated.
  if (size > std::numeric_limits<std::uint32_t>::max()) throw EImportError::TooLarge(path, size);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  file.Read(bytes.data(), bytes.size());
  return bytes;
}

std::string FolderOf(const std::string& path) {
  const std::size_t lastSeparator = path.find_last_of("/\\");
  // Either separator counts: "a/b\c.obj" gives "a/b".
  return lastSeparator == std::string::npos ? std::string() : path.substr(0, lastSeparator);
}

} // namespace vk0
