// A material's record in the model from the name an imported file gives
// it: a model names each material by its texture file, in Windows-1252
// bytes, at most 50 of them.
#pragma once

#include "model/model.h"

#include <optional>
#include <string>
#include <string_view>

namespace vk0 {

// The prefix vk0obj puts before each name in the OBJ, the MTL and the glTF.
inline constexpr std::string_view kMaterialPrefix = "material_";

// The name after kMaterialPrefix, or nothing when it does not start so.
std::optional<std::string_view> NameAfterPrefix(std::string_view materialName);

// The name of an image that a file holds inside it rather than as a file:
// the name, with the extension of its MIME type (".png" for "image/png",
// ".jpg" for "image/jpeg") unless it already ends in one of that type's
// extensions, in any case; other types add none.
std::string NameWithImageExtension(std::string_view name, std::string_view mimeType);

// The record of a name given in UTF-8 (glTF text). Raises EImportError,
// naming the file at path, for a name with no Windows-1252 form or longer
// than 50 bytes in it.
TMaterialName RecordFromUtf8(std::string_view path, std::string_view utf8Name);

// The record of a name as an OBJ or MTL holds it, where nothing says how
// the text is encoded: vk0obj writes a model's Windows-1252 bytes as they
// are, other programs write UTF-8. Text that is valid UTF-8 and not plain
// ASCII is read as UTF-8; any other is taken as Windows-1252 bytes. (A
// Windows-1252 name is valid UTF-8 only in unlikely pairs such as "Ã©".)
// Raises as RecordFromUtf8.
TMaterialName RecordFromObjText(std::string_view path, std::string_view name);

} // namespace vk0
