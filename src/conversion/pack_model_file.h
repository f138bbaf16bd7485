// One run of vk0pack: reads a GLB, glTF or OBJ, packs its model and saves
// it as a model file, reporting every stage in the log as a conversion run
// does.
#pragma once

#include "conversion/conversion_log.h"
#include "conversion/decimal_symbol.h"
#include "import/import_warning.h"

#include <string>

namespace vk0 {

// Reads the source by its name's ending in any case (.glb and .gltf with
// the glTF reader, .obj with the OBJ reader; any other raises
// ENotPackable), packs it and replaces the file at the target path with the
// model file at the end, or leaves it as it was. The importer's warnings
// go to warn. Logs "Conversion started", "Loading data from: SOURCE", for
// an OBJ a line saying the values it cannot hold are zero, "Loaded and
// packed all data", then the header written (counts, pack sizes and scale,
// in vk0obj's words), one line per face group and "Conversion ended".
//
// Raises the first stage's error (a vk0::Exception; memory running out is
// EOutOfMemory), leaving in the log what was appended before it. Nothing
// is written when the target is the source, or any file its run reads
// (import/input_companions.h: an OBJ's libraries, a glTF's buffers, the
// images either names; EPackTargetError), compared by identity. The scale is written with "." (symbol is set to the
// files' symbol once the model is packed).
//
// With copyTextures, once the model file is placed, each material's
// texture is written beside it under the name the model records
// (CopyPackedTextures): a glTF's image, the bytes it holds or the file it
// names, otherwise the file the name finds beside the source; the warnings
// go to warn.
void PackModelFile(const std::string& sourcePath, const std::string& targetPath, TConversionLog& log,
                   TDecimalSymbol& symbol, const TImportWarning& warn, bool copyTextures = false);

} // namespace vk0
