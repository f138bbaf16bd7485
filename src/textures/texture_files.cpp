/*
 * Compares, copies, saves and reads whole texture files, and tells an image's type from its first
 * bytes. Every read first asks how much is left and refuses a source without an end. Both writers
 * return early when the destination already holds the bytes; otherwise they make the folders, fill
 * a TOutputFile and finish with PlaceOutputs.
 */
#include "textures/texture_files.h"

#include "errors/errors.h"
#include "os/file_identity.h"
#include "os/folders.h"
#include "os/input_file.h"
#include "os/output_file.h"
#include "os/paths.h"
#include "os/plain_files.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace vk0 {
namespace {

constexpr std::size_t kPieceSize = 64 * 1024;
constexpr std::uint64_t kNoEnd = std::numeric_limits<std::uint64_t>::max(); // what a pipe or device has left

// The bytes left in a texture being read: one that has no end (a pipe or a
// device put at its path since it was found) is refused.
std::uint64_t RemainingOfRegular(const TInputFile& input) {
  const std::uint64_t left = input.Remaining();
  if (left == kNoEnd) throw EInOutError(io_code::kAccessDenied);
  return left;
}

} // namespace

bool SameFileBytes(const std::string& first, const std::string& second) {
  TInputFile a(first), b(second);
  std::uint64_t left = RemainingOfRegular(a);
  // Files of different sizes are told apart here without reading their contents.
  if (left != RemainingOfRegular(b)) return false;
  std::vector<std::uint8_t> pieceA(kPieceSize), pieceB(kPieceSize);
  while (left > 0) {
    // A file of 150000 bytes is compared in pieces of 65536, 65536 and 18928. Two empty files skip
    // the loop and are equal.
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, kPieceSize));
    a.Read(pieceA.data(), piece);
    b.Read(pieceB.data(), piece);
    if (std::memcmp(pieceA.data(), pieceB.data(), piece) != 0) return false;
    left -= piece;
  }
  return true;
}

void CopyTexture(const std::string& source, const std::string& destination) {
  if (FileIdentityOf(source) == FileIdentityOf(destination)) return;
  // The destination must be a regular file before it is compared, since SameFileBytes opens both
  // paths and would raise for a missing one.
  if (IsRegularFile(destination) && SameFileBytes(source, destination)) return;
  MakeFolders(FolderOfPath(destination));
  // Opened before the output, so a source that cannot be opened raises before any output is begun.
  TInputFile input(source);
  TOutputFile output(destination);
  std::vector<std::uint8_t> piece(kPieceSize);
  for (std::uint64_t left = RemainingOfRegular(input); left > 0;) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(left, kPieceSize));
    input.Read(piece.data(), count);
    output.Write(piece.data(), count);
    left -= count;
  }
  // Reached only after every piece is written; an error in the loop leaves the old destination in
  // place.
  PlaceOutputs({&output});
}

void SaveTexture(const std::vector<std::uint8_t>& bytes, const std::string& destination) {
  // No size is unequal to every number, even 0, so a missing destination is written also for empty
  // bytes. Testing the size first avoids reading a file that cannot match.
  if (RegularFileSize(destination) == bytes.size() && ReadTexture(destination, bytes.size()) == bytes) return;
  MakeFolders(FolderOfPath(destination));
  TOutputFile output(destination);
  output.Write(bytes.data(), bytes.size());
  PlaceOutputs({&output});
}

std::vector<std::uint8_t> ReadTexture(const std::string& path, std::uint64_t limit) {
  TInputFile input(path);
  const std::uint64_t size = RemainingOfRegular(input);
  // Comes before the allocation, so an oversized file takes no memory. A file of exactly the limit
  // is read.
  if (size > limit) throw EGlbTooLarge(size);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  input.Read(bytes.data(), bytes.size());
  return bytes;
}

std::vector<std::uint8_t> ReadTextureHead(const std::string& path) {
  constexpr std::uint64_t kSignatureSize = 8;
  TInputFile input(path);
  // A file of 3 bytes gives 3, an empty one none, and a longer one 8.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(RemainingOfRegular(input), kSignatureSize)));
  input.Read(bytes.data(), bytes.size());
  return bytes;
}

std::optional<std::string_view> ImageMimeType(const std::vector<std::uint8_t>& bytes) {
  constexpr std::array<std::uint8_t, 8> kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  constexpr std::array<std::uint8_t, 3> kJpeg = {0xFF, 0xD8, 0xFF};
  const auto startsWith = [&bytes](const auto& signature) {
    // The size test must come first: std::equal would otherwise run past the end of a short head.
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
  };
  if (startsWith(kPng)) return "image/png";
  if (startsWith(kJpeg)) return "image/jpeg";
  return std::nullopt;
}

} // namespace vk0
