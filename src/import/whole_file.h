// An imported file read whole into memory, through the operating-system
// layer, as the reader libraries parse text and bytes in memory.
#pragma once

#include <cstdint>
#include <string>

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

// The folder part of a path, before its last "/" or "\" ("" when none).
std::string FolderOf(const std::string& path);

} // namespace vk0
