#include "textures/texture_files.h"

#include "os/file_identity.h"
#include "os/folders.h"
#include "os/input_file.h"
#include "os/output_file.h"
#include "os/paths.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vk0 {
namespace {

constexpr std::size_t kPieceSize = 64 * 1024;

bool SameBytes(const std::string& first, const std::string& second) {
  TInputFile a(first), b(second);
  std::uint64_t left = a.Remaining();
  if (left != b.Remaining()) return false;
  std::vector<std::uint8_t> pieceA(kPieceSize), pieceB(kPieceSize);
  while (left > 0) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, kPieceSize));
    a.Read(pieceA.data(), piece);
    b.Read(pieceB.data(), piece);
    if (std::memcmp(pieceA.data(), pieceB.data(), piece) != 0) return false;
    left -= piece;
  }
  return true;
}

} // namespace

void CopyTexture(const std::string& source, const std::string& destination) {
  if (FileIdentityOf(source) == FileIdentityOf(destination)) return;
  if (FileExists(destination) && SameBytes(source, destination)) return;
  MakeFolders(FolderOfPath(destination));
  TInputFile input(source);
  TOutputFile output(destination);
  std::vector<std::uint8_t> piece(kPieceSize);
  for (std::uint64_t left = input.Remaining(); left > 0;) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(left, kPieceSize));
    input.Read(piece.data(), count);
    output.Write(piece.data(), count);
    left -= count;
  }
  PlaceOutputs({&output});
}

void SaveTexture(const std::vector<std::uint8_t>& bytes, const std::string& destination) {
  if (FileExists(destination) && ReadTexture(destination) == bytes) return;
  MakeFolders(FolderOfPath(destination));
  TOutputFile output(destination);
  output.Write(bytes.data(), bytes.size());
  PlaceOutputs({&output});
}

std::vector<std::uint8_t> ReadTexture(const std::string& path) {
  TInputFile input(path);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(input.Remaining()));
  input.Read(bytes.data(), bytes.size());
  return bytes;
}

std::optional<std::string_view> ImageMimeType(const std::vector<std::uint8_t>& bytes) {
  constexpr std::array<std::uint8_t, 8> kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  constexpr std::array<std::uint8_t, 3> kJpeg = {0xFF, 0xD8, 0xFF};
  const auto startsWith = [&bytes](const auto& signature) {
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
  };
  if (startsWith(kPng)) return "image/png";
  if (startsWith(kJpeg)) return "image/jpeg";
  return std::nullopt;
}

} // namespace vk0
