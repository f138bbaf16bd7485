/*
 * Describes the vk0obj program to the shared command-line code: its options, its help and the
 * functions called for its own steps. The option rows record values in TVk0objOptions, which the
 * functions here reach through Own. SettleFormat then lets the target's name decide the format,
 * and CheckOwnOptions judges the combination. With the outputs planned, ShareCallTextures sets up
 * what texture copies share, and Run passes one model with these settings to ConvertModel. The
 * format must be settled before the checks, default targets and output paths are worked out, as
 * they read it.
 */
#include "vk0obj/vk0obj_program.h"

#include "conversion/convert_model.h"
#include "conversion/output_paths.h"
#include "conversion/texture_handling_word.h"
#include "errors/usage_errors.h"
#include "render/preview.h"

#include <charconv>
#include <string_view>

namespace vk0::cli {
namespace {

TVk0objOptions& Own(TCommandLineOptions& options) { return OwnOptionsOf<TVk0objOptions>(options); }
const TVk0objOptions& Own(const TCommandLineOptions& options) { return OwnOptionsOf<TVk0objOptions>(options); }

TOutputFormat FormatNamed(const std::string& value, const std::string& shown) {
  if (value == "obj") return TOutputFormat::Obj;
  if (value == "glb") return TOutputFormat::Glb;
  if (value == "png") return TOutputFormat::Png;
  throw EUsageError::NeedsFormat(shown);
}

// The 16, 4096 and 512 in the --size help are written out there, so a change to the limits or the
// default needs that text changed too.
unsigned PreviewSize(const std::string& value, const std::string& shown) {
  unsigned size = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, size);
  // from_chars reports an error for "", "-5" and a number too large for unsigned; "512px" gives no
  // error but stops at the p, which the test against end catches.
  if (error != std::errc() || stop != end || size < kSmallestPreviewSize || size > kLargestPreviewSize)
    throw EUsageError::NeedsPreviewSize(shown, kSmallestPreviewSize, kLargestPreviewSize);
  return size;
}

// How messages name a format: its --format word, and its files.
std::string_view FormatWord(TOutputFormat format) {
  // Whatever is neither Glb nor Png is named as OBJ here and in FormatFileKind, so a new format
  // needs a line in both.
  if (format == TOutputFormat::Glb) return "glb";
  return format == TOutputFormat::Png ? "png" : "obj";
}
std::string_view FormatFileKind(TOutputFormat format) {
  if (format == TOutputFormat::Glb) return "a GLB";
  return format == TOutputFormat::Png ? "a PNG" : "an OBJ";
}

// The one place where -o's name decides the format: a name ending in
// ".glb", ".obj" or ".png" asks for that format, and a --format that says
// otherwise is a fault.
void SettleFormat(TCommandLineOptions& options) {
  if (!options.Target) return;
  const auto named = FormatNamedBy(*options.Target);
  if (!named) return;
  TVk0objOptions& own = Own(options);
  // With -o a.glb alone the format becomes glb; with --format obj as well it is a contradiction,
  // and with --format glb nothing changes.
  if (own.FormatGiven && own.Format != *named)
    throw EUsageError::FormatAgainstTargetName(*options.Target, FormatFileKind(*named), FormatWord(own.Format));
  own.Format = *named;
}

void CheckOwnOptions(const TCommandLineOptions& options) {
  // The first broken rule is the one reported: --textures embed with --format png fails as
  // textures in a preview, before the embed rule is reached.
  const TVk0objOptions& own = Own(options);
  if (own.NameLibraryInMesh && own.Format != TOutputFormat::Obj)
    throw EUsageError::LibraryLineNotInObj(FormatWord(own.Format));
  if (own.Textures != TTextureHandling::Leave && own.Format == TOutputFormat::Png)
    throw EUsageError::TexturesInPreview();
  if (own.PreviewSize && own.Format != TOutputFormat::Png) throw EUsageError::SizeWithoutPreview();
  if (own.Textures == TTextureHandling::Embed && own.Format != TOutputFormat::Glb) throw EUsageError::EmbedInObj();
  // A preview looks for textures without --textures, so --texture-dir has a use there; for obj and
  // glb it needs copy or embed.
  if (!own.TextureFolders.empty() && own.Textures == TTextureHandling::Leave && own.Format != TOutputFormat::Png)
    throw EUsageError::TextureFolderWithoutTextures();
}

// What the call's texture copies share: its models and every output,
// which no copy may replace.
void ShareCallTextures(const std::vector<TPlannedOutputs>& planned, TCommandLineOptions& options) {
  // Without copying, CallTextures stays unset and Run hands ConvertModel a null pointer.
  if (Own(options).Textures != TTextureHandling::Copy) return;
  std::vector<std::string> models, outputs;
  for (const TPlannedOutputs& model : planned) {
    models.push_back(model.Model);
    outputs.insert(outputs.end(), model.Outputs.begin(), model.Outputs.end());
  }
  // One object for the whole call, made from the full plan before the first conversion: built per
  // model, it would know only that model's files, and a copy could replace another's output.
  Own(options).CallTextures = std::make_shared<TCallTextures>(models, outputs);
}

constexpr std::string_view kHelpOpening =
    "Usage: vk0obj [OPTION]... FILE...\n"
    "Convert each model FILE (.vk0) into a Wavefront OBJ mesh, with its MTL\n"
    "material library beside it. The OBJ path is FILE with its last three\n"
    "characters replaced by \"obj\"; the library's has \"mtl\" in their place.\n"
    "\n";

constexpr std::string_view kHelpClosing =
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

// The functions in the rows check no more than their own value. Rules between options wait for
// SettleFormat and CheckOwnOptions, so that -o a.glb and --format glb may come in either order.
std::vector<TOptionRow> OptionRows() {
  return {
      OutputRow("write the OBJ mesh (or GLB) to TARGET (only with\n"
                "one FILE); a TARGET ending in .glb writes GLB,\n"
                "one ending in .png a preview"),
      OutDirRow("write into the existing folder DIR, each OBJ (or\n"
                "GLB) named after its FILE's name"),
      {'\0', "format", "FORMAT",
       [](auto& o, std::string v, auto& shown) {
         Own(o).Format = FormatNamed(v, shown);
         // Tells --format obj from the obj that is merely the default; only the former may
         // contradict the target's name.
         Own(o).FormatGiven = true;
       },
       "obj (the default), or glb: one binary glTF 2.0\n"
       "file, FILE with \"glb\" for its last three\n"
       "characters, instead of the OBJ and MTL; or png:\n"
       "a preview picture of the model (\"png\" in their\n"
       "place), its textures looked for as --textures\n"
       "copy looks for them (and in each --texture-dir)"},
      {'\0', "size", "N", [](auto& o, std::string v, auto& shown) { Own(o).PreviewSize = PreviewSize(v, shown); },
       "the preview's width and height in pixels, from\n"
       "16 to 4096 (default 512)"},
      {'\0', "textures", "HOW",
       [](auto& o, std::string v, auto& shown) { Own(o).Textures = TextureHandlingNamed(v, shown); },
       "copy: copy each texture the output names to where\n"
       "it looks for it (beside the MTL or the GLB);\n"
       "embed (GLB only): store PNG and JPEG textures in\n"
       "the GLB. Without it, outputs name their textures,\n"
       "which must then lie beside them"},
      {'\0', "texture-dir", "DIR", [](auto& o, std::string v, auto&) { Own(o).TextureFolders.push_back(std::move(v)); },
       "look for textures in DIR too, after the FILE's\n"
       "own folder (may be given more than once)"},
      {'\0',
       "mtllib",
       {},
       [](auto& o, std::string, auto&) { Own(o).NameLibraryInMesh = true; },
       "name the library in the OBJ (\"mtllib NAME.mtl\"):\n"
       "assimp, tinyobjloader and pywavefront find the\n"
       "materials only then (Blender finds them without);\n"
       "left out, with a warning, for a NAME with a blank"},
      RecursiveRow("a FILE that is a folder stands for every .vk0 file\n"
                   "beneath it (any case, sorted, links to folders not\n"
                   "followed); with -d, its subfolders are mirrored in DIR"),
      JobsRow("convert up to N files at once (default: one per\n"
              "processor this process may use)"),
      FilesFromRow("also convert the FILEs named in LIST, one per line;\n"
                   "LIST \"-\" is standard input"),
      NullRow(),
      QuietRow("print no conversion log"),
      HelpRow(),
      VersionRow(),
  };
}

TProgram MakeVk0objProgram() {
  TProgram program;
  program.Name = "vk0obj";
  program.Options = OptionRows();
  program.HelpOpening = kHelpOpening;
  program.HelpClosing = kHelpClosing;
  program.DoneWord = "converted";
  program.WalkedExtensions = {".vk0"};
  // Own asks for this very type, so the two must stay the same.
  program.OwnOptions = TVk0objOptions{};
  program.Settle = SettleFormat;
  program.Check = CheckOwnOptions;
  program.DefaultTarget = [](const std::string& path, const TCommandLineOptions& options) {
    return DefaultTargetPath(path, Own(options).Format);
  };
  program.Outputs = [](const std::string& target, const TCommandLineOptions& options) {
    return OutputPathsFor(target, Own(options).Format);
  };
  program.PrepareRuns = ShareCallTextures;
  program.Run = [](const std::string& path, const std::string& target, TConversionLog& log, TDecimalSymbol& symbol,
                   const TCommandLineOptions& options, const TRunWarning& warn) {
    const TVk0objOptions& own = Own(options);
    // The settings are filled in by position, so their order must follow the type ConvertModel
    // takes. CallTextures goes as a plain pointer, valid only while options holds it.
    ConvertModel(path, target, log, symbol,
                 {own.Format, own.NameLibraryInMesh, warn, own.Textures, own.TextureFolders, own.CallTextures.get(),
                  own.PreviewSize.value_or(kDefaultPreviewSize)});
  };
  return program;
}

} // namespace

// Built once, on the first call, and kept until the program ends, so the reference stays valid.
const TProgram& Vk0objProgram() {
  static const TProgram program = MakeVk0objProgram();
  return program;
}

} // namespace vk0::cli
