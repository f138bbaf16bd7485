// A found texture's file brought along with an output: copied to where the
// output looks for it through the safe saving, or read whole to be stored
// inside a GLB, its image type told by its first bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vk0 {

// Copies the file at source to destination, making the folders between
// them as needed. The destination is replaced whole or not at all
// (TOutputFile); it is left alone when it is the source itself (the same
// file on disk, however the paths spell it) or already holds the same
// bytes. Raises the input file's and the output file's errors; a source
// that is a pipe or a device is "File access denied". The caller makes
// sure that no link lies on the way (os/plain_files.h).
void CopyTexture(const std::string& source, const std::string& destination);

// The whole file's bytes; raises the input file's errors, "File access
// denied" for a pipe or a device, and EGlbTooLarge for a file larger than
// the limit, before reading any of it.
std::vector<std::uint8_t> ReadTexture(const std::string& path, std::uint64_t limit);

// The file's first bytes, as many as ImageMimeType looks at (fewer for a
// shorter file); raises as ReadTexture.
std::vector<std::uint8_t> ReadTextureHead(const std::string& path);

// True when both regular files hold the same bytes, compared a piece at a
// time; raises their input errors ("File access denied" for a pipe or a
// device).
bool SameFileBytes(const std::string& first, const std::string& second);

// The same for bytes held in memory, such as an image a glTF holds: the
// destination is left alone when it already holds these bytes. The caller
// makes sure that no link lies on the way, as for CopyTexture.
void SaveTexture(const std::vector<std::uint8_t>& bytes, const std::string& destination);

// "image/png" or "image/jpeg" for bytes that begin with that format's
// signature, the only two images a glTF file may carry; none otherwise.
std::optional<std::string_view> ImageMimeType(const std::vector<std::uint8_t>& bytes);

} // namespace vk0
