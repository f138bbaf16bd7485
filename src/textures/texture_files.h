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
// bytes. Raises the input file's and the output file's errors.
void CopyTexture(const std::string& source, const std::string& destination);

// The same for bytes held in memory, such as an image a glTF holds: the
// destination is left alone when it already holds these bytes.
void SaveTexture(const std::vector<std::uint8_t>& bytes, const std::string& destination);

// The whole file's bytes; raises the input file's errors.
std::vector<std::uint8_t> ReadTexture(const std::string& path);

// "image/png" or "image/jpeg" for bytes that begin with that format's
// signature, the only two images a glTF file may carry; none otherwise.
std::optional<std::string_view> ImageMimeType(const std::vector<std::uint8_t>& bytes);

} // namespace vk0
