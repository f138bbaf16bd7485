#include "textures/texture_paths.h"

#include "os/folder_entries.h"
#include "os/folders.h"
#include "os/paths.h"
#include "os/platform.h"
#include "text/name_separators.h"
#include "text/windows_1252.h"

#include <algorithm>

namespace vk0 {
namespace {

// On Windows a colon can name a drive or a stream, and a NUL would cut the path short in C-style
// system calls.
bool LeavesTheFolder(std::string_view part) {
  return part == "." || part == ".." || part.find(':') != std::string_view::npos ||
         part.find('\0') != std::string_view::npos;
}

std::string AsUtf8(std::string_view name) { return IsValidUtf8(name) ? std::string(name) : Utf8FromWindows1252(name); }

// The folder names and the file name of a texture's name; none for a
// refused one.
std::optional<std::vector<std::string>> TextureNameParts(std::string_view name) {
  if (name.empty() || IsNameSeparator(name.front())) return std::nullopt;
  std::vector<std::string> parts;
  std::size_t start = 0;
  // start may equal the size, where substr gives an empty part: "sub/" yields "sub" and an empty
  // part, which is dropped.
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsNameSeparator(name[end])) ++end;
    const std::string_view part = name.substr(start, end - start);
    if (LeavesTheFolder(part)) return std::nullopt;
    if (!part.empty()) parts.emplace_back(part);
    start = end + 1;
  }
  if (parts.empty()) return std::nullopt;
  return parts;
}

// The lower-case UTF-8 of one Windows-1252 letter given as its two UTF-8
// bytes, or none for anything else.
std::optional<std::string> LowerOfTwoBytes(unsigned char lead, unsigned char next) {
  // The lower-case letter lies 0x20 higher under the same lead byte: C3 89 becomes C3 A9.
  if (lead == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97) // U+00C0-U+00DE but the multiplication sign
    return std::string{static_cast<char>(lead), static_cast<char>(next + 0x20)};
  // These capitals are directly followed by their small letters: C5 A0 becomes C5 A1.
  if (lead == 0xC5 && (next == 0xA0 || next == 0x92 || next == 0xBD)) // S, OE and Z with their marks
    return std::string{static_cast<char>(lead), static_cast<char>(next + 1)};
  if (lead == 0xC5 && next == 0xB8) return "\xC3\xBF"; // Y with diaeresis
  return std::nullopt;
}

// The text with the letters Windows-1252 has in both cases in lower case;
// the text is taken as UTF-8 when it is valid UTF-8, otherwise as
// Windows-1252 bytes, and returned as UTF-8.
std::string CaseBlindKey(std::string_view name) {
  const std::string text = AsUtf8(name);
  std::string key;
  key.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c >= 'A' && c <= 'Z') {
      key += static_cast<char>(c - 'A' + 'a');
    } else if (at + 1 < text.size()) {
      // The text is valid UTF-8 here, so C3 and C5 are always lead bytes and a pair cannot start
      // in the middle of a character.
      if (auto lower = LowerOfTwoBytes(c, static_cast<unsigned char>(text[at + 1]))) {
        key += *lower;
        ++at;
      } else {
        key += static_cast<char>(c);
      }
    } else {
      key += static_cast<char>(c);
    }
  }
  return key;
}

// A path part found in the folder: a folder when more parts follow, the
// file itself for the last.
bool Exists(const std::string& path, bool wantFolder) { return wantFolder ? IsFolder(path) : FileExists(path); }

// The entry of the folder whose name matches part by the three rules.
std::optional<std::string> FindPart(const std::string& folder, const std::string& part, bool wantFolder) {
  if (const std::string exact = JoinPath(folder, part); Exists(exact, wantFolder)) return exact;
  const std::string utf8 = Utf8FromWindows1252(part);
  if (const std::string decoded = JoinPath(folder, utf8); utf8 != part && Exists(decoded, wantFolder)) return decoded;
  std::vector<TFolderEntry> entries;
  std::string reason;
  if (!ListFolderEntries(folder, entries, reason)) return std::nullopt;
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
  const std::string asBytes = CaseBlindKey(utf8), asText = CaseBlindKey(part);
  const TEntryKind kind = wantFolder ? TEntryKind::Folder : TEntryKind::File;
  for (const TFolderEntry& entry : entries) {
    if (entry.Kind != kind) continue;
    const std::string key = CaseBlindKey(entry.Name);
    if (key == asBytes || key == asText) return JoinPath(folder, entry.Name);
  }
  return std::nullopt;
}

// Never goes back: once a folder matches a part, the remaining parts are sought only inside it,
// even if another spelling of that folder holds the file.
std::optional<std::string> FindIn(const std::string& folder, const std::vector<std::string>& parts) {
  std::string reached = folder;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const auto found = FindPart(reached, parts[k], k + 1 < parts.size());
    if (!found) return std::nullopt;
    reached = *found;
  }
  return reached;
}

} // namespace

std::optional<std::vector<std::string>> TextureDestinationParts(std::string_view name, TOutputFormat format) {
  const bool asUtf8 = format == TOutputFormat::Glb && !kWindows;
  return TextureNameParts(asUtf8 ? std::string_view(Utf8FromWindows1252(name)) : name);
}

std::optional<std::string> TextureDestination(const std::string& outputFolder, std::string_view name,
                                              TOutputFormat format) {
  const auto parts = TextureDestinationParts(name, format);
  if (!parts) return std::nullopt;
  std::string path = outputFolder;
  for (const std::string& part : *parts) path = JoinPath(path, part);
  return path;
}

std::optional<std::string> FindTexture(std::string_view name, const std::vector<std::string>& folders) {
  const auto parts = TextureNameParts(name);
  if (!parts) return std::nullopt;
  // Folder order outweighs closeness of match: a caseless match in the first folder wins over an
  // exact one in the second.
  for (const std::string& folder : folders)
    if (auto found = FindIn(folder, *parts)) return found;
  return std::nullopt;
}

bool NamesDevice(std::string_view name) {
  const auto parts = TextureNameParts(name);
  return parts && std::any_of(parts->begin(), parts->end(), [](const std::string& part) { return IsDeviceName(part); });
}

} // namespace vk0
