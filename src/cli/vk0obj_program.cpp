/*
 * Describes vk0obj as a TProgram and binds the general command-line and batch code to it. The
 * description is built once, on first use, and its functions hand the parsed options on to the
 * conversion code. The overloads at the end take no program: each passes the shared description to
 * the overload that does, so the work itself is the same code for every program.
 */
#include "cli/vk0obj_program.h"

#include "cli/batch.h"
#include "cli/command_line.h"
#include "conversion/convert_model.h"
#include "conversion/output_paths.h"
#include "render/preview.h"

#include <sstream>
#include <string_view>

namespace vk0::cli {
namespace {

// Adjacent literals join into one text, so each line needs its own \n. The wording repeats rules
// that the code applies elsewhere, such as the order of the log and the refusal of colliding
// outputs, and has to change along with them.
constexpr std::string_view kHelpText =
    "Usage: vk0obj [OPTION]... FILE...\n"
    "Convert each model FILE (.vk0) into a Wavefront OBJ mesh, with its MTL\n"
    "material library beside it. The OBJ path is FILE with its last three\n"
    "characters replaced by \"obj\"; the library's has \"mtl\" in their place.\n"
    "\n"
    "  -o, --output TARGET    write the OBJ mesh (or GLB) to TARGET (only with\n"
    "                         one FILE); a TARGET ending in .glb writes GLB,\n"
    "                         one ending in .png a preview\n"
    "  -d, --out-dir DIR      write into the existing folder DIR, each OBJ (or\n"
    "                         GLB) named after its FILE's name\n"
    "      --format FORMAT    obj (the default), or glb: one binary glTF 2.0\n"
    "                         file, FILE with \"glb\" for its last three\n"
    "                         characters, instead of the OBJ and MTL; or png:\n"
    "                         a preview picture of the model (\"png\" in their\n"
    "                         place), its textures looked for as --textures\n"
    "                         copy looks for them (and in each --texture-dir)\n"
    "      --size N           the preview's width and height in pixels, from\n"
    "                         16 to 4096 (default 512)\n"
    "      --textures HOW     copy: copy each texture the output names to where\n"
    "                         it looks for it (beside the MTL or the GLB);\n"
    "                         embed (GLB only): store PNG and JPEG textures in\n"
    "                         the GLB. Without it, outputs name their textures,\n"
    "                         which must then lie beside them\n"
    "      --texture-dir DIR  look for textures in DIR too, after the FILE's\n"
    "                         own folder (may be given more than once)\n"
    "      --mtllib           name the library in the OBJ (\"mtllib NAME.mtl\"):\n"
    "                         assimp, tinyobjloader and pywavefront find the\n"
    "                         materials only then (Blender finds them without);\n"
    "                         left out, with a warning, for a NAME with a blank\n"
    "  -r, --recursive        a FILE that is a folder stands for every .vk0 file\n"
    "                         beneath it (any case, sorted, links to folders not\n"
    "                         followed); with -d, its subfolders are mirrored in DIR\n"
    "  -j, --jobs N           convert up to N files at once (default: one per\n"
    "                         processor this process may use)\n"
    "      --files-from LIST  also convert the FILEs named in LIST, one per line;\n"
    "                         LIST \"-\" is standard input\n"
    "  -0, --null             the names in LIST end with a NUL byte, not a line end\n"
    "  -q, --quiet            print no conversion log\n"
    "  -h, --help             show this help and exit\n"
    "      --version          show the version and exit\n"
    "  --                     end of options: every later argument is a FILE\n"
    "\n"
    "Each FILE's conversion log is printed whole on standard output, in the\n"
    "order of the FILEs, however many run at once. A conversion that fails is\n"
    "reported on standard error, in the same order, and the others go on.\n"
    "Nothing is converted when two FILEs would write the same output file, or\n"
    "an output file is another FILE. With --textures, a texture not found is\n"
    "named in a warning on standard error, and the conversion still succeeds.\n"
    "\n"
    "Exit status: 0 when every FILE was converted, 1 when any conversion\n"
    "failed, 2 when the command line was wrong.\n";

// The functions stored here capture nothing and get all they need as arguments, so they stay valid
// after this call returns and keep no state between runs.
TProgram MakeVk0objProgram() {
  TProgram program;
  program.Name = "vk0obj";
  program.HelpText = kHelpText;
  program.WalkedExtensions = kModelFileExtensions;
  program.HasOutputFormat = true;
  // The path may be a whole path or a bare file name: TargetPathFor passes only the name when the
  // output goes to an out-dir, and joins the folder on afterwards.
  program.DefaultTarget = [](const std::string& path, const TCommandLineOptions& options) {
    return DefaultTargetPath(path, options.Format);
  };
  // These paths are planned before any run starts, so they must come from the same target and
  // format that Run uses. Otherwise the collision check would compare files other than those
  // written.
  program.Outputs = [](const std::string& target, const TCommandLineOptions& options) {
    return OutputPathsFor(target, options.Format);
  };
  program.Run = [](const std::string& path, const std::string& target, TConversionLog& log, TDecimalSymbol& symbol,
                   const TCommandLineOptions& options, const TRunWarning& warn) {
    // The options are matched by position, so their order matters. CallTextures is only lent to
    // the run through get() and must outlive it. PreviewSize stays empty until here, where the
    // default takes its place. Nothing is caught, so a failed conversion reaches the caller as its
    // exception.
    ConvertModel(path, target, log, symbol,
                 {options.Format, options.NameLibraryInMesh, warn, options.Textures, options.TextureFolders,
                  options.CallTextures.get(), options.PreviewSize.value_or(kDefaultPreviewSize)});
  };
  return program;
}

} // namespace

// A local static is initialised once even when several threads make the first call together. Every
// caller gets the same object, and the reference stays valid until the program exits.
const TProgram& Vk0objProgram() {
  static const TProgram program = MakeVk0objProgram();
  return program;
}

// The extra first argument selects the overload that takes a program, so this does not call
// itself.
int RunCommandLine(const std::vector<std::string>& args, const TConsole& console) {
  return RunCommandLine(Vk0objProgram(), args, console);
}

// Runs with plain streams in place of a console. Standard input is an empty stream, so a list read
// from it names no files, and the output counts as no terminal whatever the caller passes for the
// error stream. The empty stream is a local that lives until the call returns, which is as long as
// the console needs it.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool errIsTerminal) {
  std::istringstream nothing;
  return RunCommandLine(args, TConsole{nothing, out, err, false, errIsTerminal});
}

// Adds the program and passes the rest on unchanged. The symbol and the output are handed over by
// reference, so what the runs do to them is seen by the caller.
void RunBatch(const std::vector<TModelEntry>& models, const std::vector<std::size_t>& earlierRun,
              const TCommandLineOptions& options, unsigned jobs, TDecimalSymbol& symbol, TOrderedOutput& output) {
  RunBatch(Vk0objProgram(), models, earlierRun, options, jobs, symbol, output);
}

} // namespace vk0::cli
