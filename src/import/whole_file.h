// An imported file read whole into memory, through the operating-system
// layer, as the reader libraries parse text and bytes in memory.
#pragma once

#include <string>

namespace vk0 {

// The file's bytes. Raises EInOutError as TInputFile does, and EImportError
// for a file of more than 4294967295 bytes, which no reader takes.
std::string ReadWholeFile(const std::string& path);

// The folder part of a path, before its last "/" or "\" ("" when none).
std::string FolderOf(const std::string& path);

} // namespace vk0
