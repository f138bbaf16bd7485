// The command line of vk0obj or vk0pack read into what it asks for: the model files in
// order, where their outputs go, how many run at once, whether the log is
// printed, or a request for help or the version. A command line that makes
// no sense raises.
#pragma once

#include "export/output_format.h"
#include "textures/call_textures.h"
#include "errors/usage_errors.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vk0::cli {

enum class TAction { Convert, ShowHelp, ShowVersion };

struct TCommandLineOptions {
  TAction Action = TAction::Convert;
  std::vector<std::string> Files;      // the model files, in the order given
  std::optional<std::string> Target;    // -o: the one file's OBJ (or GLB) path
  std::optional<std::string> OutDir;    // -d: the folder every OBJ (or GLB) goes into
  bool Quiet = false;                   // -q: no log on stdout
  bool Recursive = false;               // -r: a folder stands for the FILEs beneath it
  std::optional<unsigned> Jobs;         // -j: conversions at once; unset: one per usable processor
  std::vector<std::string> FilesFrom;   // --files-from: lists of more FILEs, "-" for stdin, in order
  bool NulSeparated = false;            // -0: that list's names end in NUL, not a line break
  TOutputFormat Format = TOutputFormat::Obj; // --format obj|glb|png, or -o's name
  bool FormatGiven = false;             // --format was given
  bool NameLibraryInMesh = false;       // --mtllib: the OBJ names its library
  TTextureHandling Textures = TTextureHandling::Leave; // --textures copy|embed
  std::vector<std::string> TextureFolders;  // --texture-dir: where else textures are looked for, in order
  std::optional<unsigned> PreviewSize;      // --size: a preview's side in pixels; unset: the default
  // Not an option: what the texture copies of the whole call share, set
  // by the batch before its runs start.
  std::shared_ptr<TCallTextures> CallTextures;
};

// Reads the arguments after the program's name. Options may stand anywhere
// before "--"; "-oTARGET", "--out-dir=DIR" and bundled flags ("-qd DIR")
// are accepted. Help or version wins as soon as it is met. Raises
// EUsageError for an unknown option, a missing or empty option value, a
// job count that is not a whole number from 1 up, no FILE and no list, -o
// with more than one FILE, -o with -d, -r or a list, -0 without a list, a
// format other than obj, glb and png, --mtllib with --format glb or png,
// a -o name ending in ".glb", ".obj" or ".png" against the --format given
// (without --format, such a name decides the format), --textures other
// than copy and embed, --textures embed for OBJ, --textures for PNG,
// --texture-dir without --textures (but for PNG), a --size outside the
// preview sizes, and --size for another format than PNG. Without
// hasOutputFormat (vk0pack), --format, --mtllib, --size and --texture-dir
// are unknown options, and --textures takes only copy.
TCommandLineOptions ParseCommandLine(const std::vector<std::string>& args, bool hasOutputFormat = true);

} // namespace vk0::cli
