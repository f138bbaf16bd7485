/*
 * Describes the vk0pack command as a TProgram: option rows, help text and callbacks. The
 * --textures value is parsed into TVk0packOptions, which travels inside TCommandLineOptions; Check
 * refuses one of its values, and Run reads it back to decide whether images are copied.
 * Vk0packProgram builds the description once and gives out the same object from then on.
 */
#include "pack/pack_program.h"

#include "conversion/output_paths.h"
#include "conversion/pack_model_file.h"
#include "conversion/texture_handling_word.h"
#include "errors/usage_errors.h"
#include "import/input_companions.h"

#include <string_view>

namespace vk0::cli {
namespace {

// What vk0pack's own option asks for (TCommandLineOptions::Own).
struct TVk0packOptions {
  // With Leave, Run passes false to PackModelFile, so images are copied only when the option asks
  // for it.
  TTextureHandling Textures = TTextureHandling::Leave; // --textures copy
};

// The type named in both overloads has to be the one MakeVk0packProgram stores in OwnOptions;
// change them together.
TVk0packOptions& Own(TCommandLineOptions& options) { return OwnOptionsOf<TVk0packOptions>(options); }
const TVk0packOptions& Own(const TCommandLineOptions& options) { return OwnOptionsOf<TVk0packOptions>(options); }

// Ends with an empty line, as kHelpClosing begins with one, so that text printed between the two
// stands apart.
constexpr std::string_view kHelpOpening =
    "Usage: vk0pack [OPTION]... FILE...\n"
    "Pack each FILE (.glb, .gltf or .obj, in any case) into a model file\n"
    "(.vk0): the inverse of vk0obj. The model file's path is FILE with the\n"
    "extension of its name replaced by \"vk0\" (\".vk0\" added to a name with\n"
    "no dot). An OBJ is read with its MTL material library.\n"
    "\n";

constexpr std::string_view kHelpClosing =
    "\n"
    "Each FILE's log is printed whole on standard output, in the order of the\n"
    "FILEs, however many run at once; what a reader leaves out is reported on\n"
    "standard error. A FILE that fails is reported on standard error, in the\n"
    "same order, and the others go on. Nothing is packed when two FILEs would\n"
    "write the same model file (ship.obj and ship.glb both make ship.vk0), or\n"
    "a model file is another FILE or a file that a FILE's run reads (a glTF's\n"
    "buffers, an OBJ's libraries, the images they name).\n"
    "\n"
    "Exit status: 0 when every FILE was packed, 1 when any failed, 2 when the\n"
    "command line was wrong.\n";

std::vector<TOptionRow> OptionRows() {
  return {
      OutputRow("write the model file to TARGET (only with one\n"
                "FILE)"),
      OutDirRow("write into the existing folder DIR, each model\n"
                "file named after its FILE's name"),
      RecursiveRow("a FILE that is a folder stands for every .glb,\n"
                   ".gltf and .obj file beneath it (any case, sorted,\n"
                   "links to folders not followed); with -d, its\n"
                   "subfolders are mirrored in DIR"),
      JobsRow("pack up to N files at once (default: one per\n"
              "processor this process may use)"),
      FilesFromRow("also pack the FILEs named in LIST, one per line;\n"
                   "LIST \"-\" is standard input"),
      NullRow(),
      {'\0', "textures", "copy",
       [](auto& o, std::string v, auto& shown) { Own(o).Textures = TextureHandlingNamed(v, shown); },
       "also write each material's image, held in the\n"
       "glTF or named by it, beside the model file under\n"
       "the name the model records for it"},
      QuietRow("print no log"),
      HelpRow(),
      VersionRow(),
  };
}

TProgram MakeVk0packProgram() {
  TProgram program;
  program.Name = "vk0pack";
  program.Options = OptionRows();
  program.HelpOpening = kHelpOpening;
  program.HelpClosing = kHelpClosing;
  program.DoneWord = "converted";
  // The same three extensions are spelled out in kHelpOpening and in the text given to
  // RecursiveRow, which have to follow any change here.
  program.WalkedExtensions = {".glb", ".gltf", ".obj"};
  program.OwnOptions = TVk0packOptions{};
  program.Check = [](const TCommandLineOptions& options) {
    // Run tells only Copy apart from the rest, so without this check Embed would pass silently as
    // Leave.
    if (Own(options).Textures == TTextureHandling::Embed) throw EUsageError::EmbedInModelFile();
  };
  program.DefaultTarget = [](const std::string& path, const TCommandLineOptions&) { return PackedModelPath(path); };
  program.Inputs = [](const std::string& path) { return AllInputCompanions(path); };
  program.Outputs = [](const std::string& target, const TCommandLineOptions&) {
    return std::vector<std::string>{target};
  };
  // Catches nothing, so an error from PackModelFile ends this run and reaches the caller of Run.
  program.Run = [](const std::string& path, const std::string& target, TConversionLog& log, TDecimalSymbol& symbol,
                   const TCommandLineOptions& options, const TRunWarning& warn) {
    PackModelFile(path, target, log, symbol, warn, Own(options).Textures == TTextureHandling::Copy);
  };
  return program;
}

} // namespace

const TProgram& Vk0packProgram() {
  // Initialised on the first call, by one thread even if several call at once; if building it
  // throws, the next call tries again.
  static const TProgram program = MakeVk0packProgram();
  return program;
}

} // namespace vk0::cli
