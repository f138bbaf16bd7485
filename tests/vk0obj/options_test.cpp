// Reading vk0obj's command line: the forms it accepts, help and version,
// and every usage error with its exact message and status.
#include "cli/cli_test_support.h"

#include "cli/command_line.h"
#include "cli/options.h"
#include "cli/target_path.h"
#include "vk0obj/vk0obj_program.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vk0::test {

using namespace vk0::cli;

namespace {

using Args = std::vector<std::string>;

// The comma goes in only once something stands in the line, so no items give "" and x, y give
// "x,y" with no comma at either end.
std::string Join(const std::vector<std::string>& items) {
  std::string joined;
  for (const auto& item : items) joined += (joined.empty() ? "" : ",") + item;
  return joined;
}

// The parsed options in one line, so that a row states all of them.
std::string Describe(const TCommandLineOptions& options) {
  // The shared options hold files, target, folder and jobs; format and texture settings are
  // vk0obj's own and are fetched by their type.
  const auto& own = OwnOptionsOf<TVk0objOptions>(options);
  // An unset -o or -d shows as "-", and the other options add a word only when set away from their
  // default. So "files=a.vk0 o=- d=-" also states that nothing else was switched on. Rows compare
  // just this text: an option that adds no word here goes unnoticed by them.
  return "files=" + Join(options.Files) + " o=" + options.Target.value_or("-") + " d=" + options.OutDir.value_or("-") +
         (options.Quiet ? " quiet" : "") + (options.Recursive ? " recursive" : "") +
         (options.Jobs ? " jobs=" + std::to_string(*options.Jobs) : "") +
         (options.FilesFrom.empty() ? "" : " list=" + Join(options.FilesFrom)) + (options.NulSeparated ? " nul" : "") +
         (own.Format == TOutputFormat::Glb ? " glb" : "") + (own.NameLibraryInMesh ? " mtllib" : "") +
         (own.Textures == TTextureHandling::Copy    ? " textures=copy"
          : own.Textures == TTextureHandling::Embed ? " textures=embed"
                                                    : "") +
         (own.TextureFolders.empty() ? "" : " texture-dirs=" + Join(own.TextureFolders));
}

// The rows go straight to ParseCommandLine, so the named files need not exist. They pin that short
// flags cluster ("-rj2" is -r and -j with 2, "-qd out" is -q and -d with the next argument), that
// a repeated -d or --format takes the last value while --files-from and --texture-dir collect
// theirs in order, and that "--" turns what follows into FILEs. The target's last ending picks the
// format in either case: t.GLB gives glb, t.glb.obj does not.
TEST(CommandLineOptions, AcceptedForms) {
  const struct {
    Args args;
    std::string parsed;
  } rows[] = {
      {{"a.vk0", "b.vk0"}, "files=a.vk0,b.vk0 o=- d=-"},
      {{"-o", "t.obj", "a.vk0"}, "files=a.vk0 o=t.obj d=-"},
      {{"-ot.obj", "a.vk0"}, "files=a.vk0 o=t.obj d=-"},
      {{"a.vk0", "--output=t.obj"}, "files=a.vk0 o=t.obj d=-"},
      {{"-qd", "out", "a.vk0", "b.vk0"}, "files=a.vk0,b.vk0 o=- d=out quiet"},
      {{"a.vk0", "--out-dir=out", "--quiet", "b.vk0"}, "files=a.vk0,b.vk0 o=- d=out quiet"},
      {{"-d", "first", "-d", "second", "a.vk0"}, "files=a.vk0 o=- d=second"},
      {{"--", "-q", "--help", "-"}, "files=-q,--help,- o=- d=-"},
      {{"-", "a.vk0"}, "files=-,a.vk0 o=- d=-"},
      {{"-rj2", "models"}, "files=models o=- d=- recursive jobs=2"},
      {{"--recursive", "--jobs=16", "-d", "out", "models"}, "files=models o=- d=out recursive jobs=16"},
      {{"-j", "1", "a.vk0"}, "files=a.vk0 o=- d=- jobs=1"},
      {{"-0", "--files-from", "-"}, "files= o=- d=- list=- nul"},
      {{"--files-from=list.txt", "a.vk0"}, "files=a.vk0 o=- d=- list=list.txt"},
      {{"--files-from", "one.txt", "--files-from=-"}, "files= o=- d=- list=one.txt,-"}, // both lists, in order
      {{"--format", "glb", "a.vk0"}, "files=a.vk0 o=- d=- glb"},
      {{"--format=glb", "--format=obj", "--mtllib", "a.vk0"}, "files=a.vk0 o=- d=- mtllib"},
      {{"-o", "t.GLB", "a.vk0"}, "files=a.vk0 o=t.GLB d=- glb"},
      {{"-o", "t.glb.obj", "a.vk0"}, "files=a.vk0 o=t.glb.obj d=-"},
      {{"--textures", "copy", "--texture-dir", "x", "--texture-dir=y", "-d", "out", "a.vk0"},
       "files=a.vk0 o=- d=out textures=copy texture-dirs=x,y"},
      {{"--textures=embed", "--format", "glb", "a.vk0"}, "files=a.vk0 o=- d=- glb textures=embed"},
  };
  // The whole line is compared, so an option that sets something it was not asked to fails its row
  // as well.
  for (const auto& row : rows)
    EXPECT_EQ(Describe(ParseCommandLine(Vk0objProgram(), row.args)), row.parsed) << Join(row.args);
}

// The last row hides -h in a cluster behind a FILE that does not exist: help must win with the
// success status and no complaint about the file.
TEST(CommandLineOptions, HelpAndVersionPrintToStdoutAndConvertNothing) {
  for (const Args& args : {Args{"-h"}, Args{"--help"}, Args{"missing.vk0", "-qh"}}) {
    const auto run = RunInProcess(args);
    EXPECT_EQ(run.status, kExitConverted) << Join(args);
    // rfind with position 0 can match only at the very start, so 0 means the output begins with
    // the usage line; otherwise it returns npos.
    EXPECT_EQ(run.out.rfind("Usage: vk0obj [OPTION]... FILE...\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("Exit status"), std::string::npos);
    EXPECT_EQ(run.err, "");
  }
  const auto version = RunInProcess({"--version", "missing.vk0"});
  EXPECT_EQ(version.status, kExitConverted);
  // The macro has to be a string literal, since the compiler joins it with its neighbours.
  // Comparing the whole output shows that the FILE after --version adds nothing.
  EXPECT_EQ(version.out, "vk0obj " VK0_TEST_VERSION "\n");
}

// Where a command line could draw more than one answer, its row fixes which one is given: "-x
// --help" reports the unknown option because it comes first. A cluster names only the letter at
// fault ("-qx" gives '-x'), and "--out" is not taken as short for --out-dir or --output. The
// number rows sit just outside the limits, 0 and 1025 for --jobs and 15 and 4097 for --size, while
// "2x" and "1e3" show that a leading number is not enough.
TEST(CommandLineOptions, UsageErrorsExitTwoWithTheFaultAndAHint) {
  // Only the middle of the message is kept in a row; the loop adds the program's name before it
  // and the hint after it.
  const struct {
    Args args;
    std::string fault;
  } rows[] = {
      {{}, "missing FILE"},
      {{"-q"}, "missing FILE"},
      {{"-q", "--"}, "missing FILE"},
      {{"-x", "a.vk0"}, "unknown option '-x'"},
      {{"-qx", "a.vk0"}, "unknown option '-x'"},
      {{"--frobnicate", "a.vk0"}, "unknown option '--frobnicate'"},
      {{"--out", "d", "a.vk0"}, "unknown option '--out'"},
      {{"a.vk0", "-o"}, "option '-o' needs a value"},
      {{"a.vk0", "-d"}, "option '-d' needs a value"},
      {{"a.vk0", "--out-dir"}, "option '--out-dir' needs a value"},
      {{"-d", "", "a.vk0"}, "option '-d' needs a value"},
      {{"--output=", "a.vk0"}, "option '--output' needs a value"},
      {{"--quiet=yes", "a.vk0"}, "option '--quiet' takes no value"},
      {{"-o", "t.obj", "a.vk0", "b.vk0"}, "-o needs exactly one FILE"},
      {{"-o", "t.obj", "-d", "out", "a.vk0"}, "-o and -d cannot be used together"},
      {{"-x", "--help"}, "unknown option '-x'"},
      {{"-j", "0", "a.vk0"}, "option '-j' needs a whole number from 1 to 1024"},
      {{"--jobs=2x", "a.vk0"}, "option '--jobs' needs a whole number from 1 to 1024"},
      {{"-j-1", "a.vk0"}, "option '-j' needs a whole number from 1 to 1024"},
      {{"-j", "1025", "a.vk0"}, "option '-j' needs a whole number from 1 to 1024"},
      {{"a.vk0", "--files-from"}, "option '--files-from' needs a value"},
      {{"-0", "a.vk0"}, "-0 needs --files-from"},
      {{"-r", "-o", "t.obj", "models"}, "-o needs exactly one FILE"},
      {{"--files-from", "-", "-o", "t.obj"}, "-o needs exactly one FILE"},
      {{"--format", "gltf", "a.vk0"}, "option '--format' needs obj, glb or png"},
      {{"--format=GLB", "a.vk0"}, "option '--format' needs obj, glb or png"},
      {{"--mtllib", "--format=glb", "a.vk0"}, "--mtllib is for OBJ files, not --format glb"},
      {{"--textures", "link", "a.vk0"}, "option '--textures' needs copy or embed"},
      {{"--textures=", "a.vk0"}, "option '--textures' needs a value"},
      {{"--texture-dir", "t", "a.vk0"}, "--texture-dir needs --textures copy or embed, or --format png"},
      {{"--textures", "embed", "a.vk0"}, "--textures embed is for GLB files: an OBJ can only name its textures"},
      {{"--mtllib", "-o", "p.png", "a.vk0"}, "--mtllib is for OBJ files, not --format png"},
      {{"--format=png", "--textures", "copy", "a.vk0"},
       "--textures is for OBJ and GLB files: a PNG preview draws the textures it finds"},
      {{"--format=obj", "-o", "p.PNG", "a.vk0"}, "-o 'p.PNG' names a PNG file, not --format obj"},
      {{"--format=png", "-o", "p.glb", "a.vk0"}, "-o 'p.glb' names a GLB file, not --format png"},
      {{"--size", "512", "a.vk0"}, "--size is for --format png"},
      {{"--format=png", "--size", "15", "a.vk0"}, "option '--size' needs a whole number from 16 to 4096"},
      {{"--format=png", "--size=4097", "a.vk0"}, "option '--size' needs a whole number from 16 to 4096"},
      {{"--format=png", "--size", "1e3", "a.vk0"}, "option '--size' needs a whole number from 16 to 4096"},
      {{"--format=png", "--size=", "a.vk0"}, "option '--size' needs a value"},
  };
  for (const auto& row : rows) {
    const auto run = RunInProcess(row.args);
    EXPECT_EQ(run.status, kExitUsage) << Join(row.args);
    EXPECT_EQ(run.out, "");
    // Equality rather than a search means that one fault is reported and no more: a second message
    // would fail the row.
    EXPECT_EQ(run.err, "vk0obj: " + row.fault + "\nTry 'vk0obj --help' for more information.\n");
  }
}

// A target from -o is used as it stands, whatever its ending. Without one, the model's ending is
// replaced (models/ship.vk0 gives models/ship.obj), and -d swaps the folder. The separator is
// added only when the folder lacks one, so "out/" gives out/ship.glb on each platform. The
// subfolder counts only together with -d.
TEST(TargetPathFor, TheGivenTargetOrTheDefaultBesideTheFileOrInTheFolder) {
  // The path rules themselves are tested with conversion/output_paths.h.
  const std::string kSeparator(1, static_cast<char>(std::filesystem::path::preferred_separator));
  // Builds the options a row needs; {} for the target or the folder means that the option was not
  // given.
  const auto with = [](std::optional<std::string> target, std::optional<std::string> outDir,
                       TOutputFormat format = TOutputFormat::Obj) {
    // Starts from Vk0objOptions() rather than a bare TCommandLineOptions, because the format is
    // set below in vk0obj's own part.
    TCommandLineOptions options = Vk0objOptions();
    options.Target = std::move(target);
    options.OutDir = std::move(outDir);
    OwnOptionsOf<TVk0objOptions>(options).Format = format;
    return options;
  };
  const struct {
    std::string model;
    TCommandLineOptions options;
    std::string subfolder;
    std::string target;
  } rows[] = {
      {"models/ship.vk0", with({}, {}), "", "models/ship.obj"},
      {"models/ship.vk0", with("t/x.mesh", {}), "", "t/x.mesh"},
      {"ab", with("t/x.mesh", {}), "", "t/x.mesh"}, // nothing derived from a name -o replaces
      {"models/ship.vk0", with({}, "out"), "", "out" + kSeparator + "ship.obj"},
      {"models/ship.vk0", with({}, "out/", TOutputFormat::Glb), "", "out/ship.glb"},
      // A model found beneath a walked folder keeps its subfolder inside -d's.
      {"models/ships/a.vk0", with({}, "out"), "ships", "out" + kSeparator + "ships" + kSeparator + "a.obj"},
      {"models/ships/a.vk0", with({}, {}), "ships", "models/ships/a.obj"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(TargetPathFor(Vk0objProgram(), row.model, row.options, row.subfolder), row.target) << row.model;

  // The same "ab" passes in the table above when -o supplies the target; here its name has to
  // yield one, and that is refused. "models/ab" shows that the folder in front does not help: the
  // file's name alone is judged.
  EXPECT_THROW(TargetPathFor(Vk0objProgram(), "ab", with({}, {})), EArgumentError);
  EXPECT_THROW(TargetPathFor(Vk0objProgram(), "models/ab", with({}, "out")), EArgumentError);
}

} // namespace
} // namespace vk0::test
