// vk0obj, the command-line converter from model files to OBJ meshes (or
// GLB files, or previews): what sets it apart from the other programs of
// this family (its help, its own options and their checks, its output
// naming and its run).
#pragma once

#include "cli/program.h"
#include "export/output_format.h"
#include "textures/call_textures.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vk0::cli {

// What vk0obj's own options ask for (TCommandLineOptions::Own).
struct TVk0objOptions {
  TOutputFormat Format = TOutputFormat::Obj;           // --format obj|glb|png, or -o's name
  bool FormatGiven = false;                            // --format was given
  bool NameLibraryInMesh = false;                      // --mtllib: the OBJ names its library
  TTextureHandling Textures = TTextureHandling::Leave; // --textures copy|embed
  std::vector<std::string> TextureFolders;             // --texture-dir: where else textures are looked for, in order
  std::optional<unsigned> PreviewSize;                 // --size: a preview's side in pixels; unset: the default
  // Not an option: what the texture copies of the whole call share, set
  // before its runs start.
  std::shared_ptr<TCallTextures> CallTextures;
};

// Beyond the common checks, its command line raises EUsageError for a
// format other than obj, glb and png, --mtllib with --format glb or png, a
// -o name ending in ".glb", ".obj" or ".png" against the --format given
// (without --format, such a name decides the format), --textures other
// than copy and embed, --textures embed for OBJ, --textures for PNG,
// --texture-dir without --textures (but for PNG), a --size outside the
// preview sizes, and --size for another format than PNG.
const TProgram& Vk0objProgram();

} // namespace vk0::cli
