/*
 * Makes the fixed-size record of a material from its name in an imported file. Both public makers
 * settle the encoding first and then share one step that checks the length and copies the bytes.
 * The errors show the name as the file gave it, not as converted.
 */
#include "import/material_record.h"

#include "errors/import_errors.h"
#include "text/file_endings.h"
#include "text/windows_1252.h"

#include <algorithm>
#include <cstring>

namespace vk0 {
namespace {

constexpr std::size_t kLongestName = sizeof(TMaterialName::Chars);

TMaterialName RecordFromBytes(std::string_view path, std::string_view shownName, std::string_view bytes) {
  // Counts converted bytes: thirty "é" take 60 bytes in UTF-8 but 30 here, and fit. It must
  // precede the copy, which would otherwise run past Chars.
  if (bytes.size() > kLongestName) throw EImportError::NameTooLong(path, shownName, bytes.size());
  TMaterialName record{};
  record.Length = static_cast<std::uint8_t>(bytes.size());
  std::memcpy(record.Chars, bytes.data(), bytes.size());
  return record;
}

bool IsPlainAscii(std::string_view text) {
  // Where char is signed, a byte such as 0xE9 is negative and would pass as ASCII without the
  // cast.
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::string NameWithImageExtension(std::string_view name, std::string_view mimeType) {
  struct TImageType {
    std::string_view MimeType, Extension, OtherExtension;
  };
  // For image/jpeg, "a.JPEG" stays as it is and "a.png" becomes "a.png.jpg".
  constexpr TImageType kTypes[] = {{"image/png", ".png", ".png"}, {"image/jpeg", ".jpg", ".jpeg"}};
  for (const TImageType& type : kTypes)
    if (mimeType == type.MimeType)
      return EndsInAnyCase(name, type.Extension) || EndsInAnyCase(name, type.OtherExtension)
                 ? std::string(name)
                 : std::string(name) + std::string(type.Extension);
  return std::string(name);
}

std::optional<std::string_view> NameAfterPrefix(std::string_view materialName) {
  if (!materialName.starts_with(kMaterialPrefix)) return std::nullopt;
  // A view into the caller's text, valid only while that lives; the bare prefix gives an empty
  // name, not nothing.
  return materialName.substr(kMaterialPrefix.size());
}

TMaterialName RecordFromUtf8(std::string_view path, std::string_view utf8Name) {
  const std::optional<std::string> bytes = Windows1252FromUtf8(utf8Name);
  if (!bytes) throw EImportError::NameNotInCodePage(path, utf8Name);
  return RecordFromBytes(path, utf8Name, *bytes);
}

TMaterialName RecordFromObjText(std::string_view path, std::string_view name) {
  if (IsPlainAscii(name)) return RecordFromBytes(path, name, name);
  // Valid UTF-8 with a character outside the code page is still UTF-8:
  // it is refused rather than taken as bytes.
  if (const std::optional<std::string> bytes = Windows1252FromUtf8(name)) return RecordFromBytes(path, name, *bytes);
  if (IsValidUtf8(name)) throw EImportError::NameNotInCodePage(path, name);
  return RecordFromBytes(path, name, name);
}

} // namespace vk0
