// One conversion run: reads a model file, unpacks it, writes the OBJ mesh
// with its MTL library (or one GLB file), and reports every stage in the log.
#pragma once

#include "conversion/conversion_log.h"
#include "conversion/decimal_symbol.h"
#include "export/output_format.h"

#include <functional>
#include <string>
#include <vector>

namespace vk0 {

// Returns after "Conversion ended"; otherwise raises the first stage's
// error (a vk0::Exception; memory running out at any stage is EOutOfMemory),
// leaving in the log what was appended before it.
// The library and the mesh replace the files at their paths together at
// the end, or a failed run leaves both paths as they were. Nothing is
// written when the target path is too short to derive the library's path
// from, when either output path names the source file ("Target file is the
// source model file"), or when both name one file ("Target file is the
// material library file"); these end the run right after "Loaded and
// uncompressed all data".
// The "Scale: (" line is written with symbol's log symbol; a run that gets
// as far as writing files sets symbol to the files' ".".
void ConvertModel(const std::string& sourcePath, const std::string& targetPath, TConversionLog& log,
                  TDecimalSymbol& symbol);

class TCallTextures; // textures/call_textures.h

struct TConversionOptions {
  TOutputFormat Format = TOutputFormat::Obj;
  // The OBJ names its library in an "mtllib" line, unless the library's
  // file name holds a blank; then Warn gets the warning.
  bool NameLibraryInMesh = false;
  std::function<void(const std::string& warning)> Warn;
  TTextureHandling Textures = TTextureHandling::Leave;
  // Where textures are looked for after the source's own folder, in order.
  std::vector<std::string> TextureFolders{};
  // With Copy in a call of many runs: what its copies share (none alone).
  TCallTextures* CallTextures = nullptr;
  // A preview's side in pixels (kSmallestPreviewSize to kLargestPreviewSize).
  unsigned PreviewSize = 512;
};

// The same run with a choice of output. A GLB run logs the same lines, and
// its file replaces the one at the target path at the end, or not at all;
// it also ends with the errors of a model that a GLB cannot hold; its node
// and mesh are named after the model file (ModelNameOf).
// With Textures Copy, once the outputs are in place, each texture they name
// is copied where they look for it (textures/output_textures.h); with
// Embed (GLB only), the PNG and JPEG ones are stored in the GLB. What is
// not found, and what cannot be brought along, goes to Warn; a copy that
// fails raises its error, the outputs staying in place.
// A PNG run logs the same lines too and places its picture at the end,
// or not at all; its textures are looked for as Copy looks for them,
// whatever Textures says, and one not found or not readable as an image
// gets a warning and is drawn in a flat colour (render/preview.h).
void ConvertModel(const std::string& sourcePath, const std::string& targetPath, TConversionLog& log,
                  TDecimalSymbol& symbol, const TConversionOptions& options);

} // namespace vk0
