/*
 * Builds tiny models in memory, predicts the log vk0obj prints for them, and runs vk0obj on
 * arguments, collecting its status and streams. Models and expected logs come from the same
 * constants, so a change to one must suit the other. In-process runs go through RunCommandLine
 * with string streams, while RunProgram starts the built executable and waits for it. Both turn
 * line ends into LF before returning, so one expected text serves every system.
 */
#include "cli_test_support.h"

#include "cli/command_line.h"
#include "vk0obj/vk0obj_program.h"

#include <sstream>
#include <string_view>

namespace vk0::test {

using namespace vk0::cli;

namespace {

const std::vector<std::uint16_t> kTriangle = {0, 1, 2};
const std::vector<TPackedVertex> kCorners(3);
const std::string kDamagedPack = "not zlib";

// Returns the builder rather than bytes, so that callers can replace one part, the scale or the
// index pack, before Build.
ModelFileBuilder HullModel() {
  return ModelFileBuilder().Material("hull", {0, 0, 1, 0, 0}).Indices(kTriangle).Vertices(kCorners);
}

// The pack sizes are computed by compressing the same bytes, not written as numbers, but the
// counts 3, 1 and 3 are literals: they must follow kTriangle and kCorners.
std::string HeaderLog(const std::string& path, std::size_t indexPackSize, const std::string& scale = "1,1,1") {
  return "\nConversion started\nVk0 file: " + path +
         "\nNumber of textures: 1\nNumber of indices: 3\n(1 triangles)\nNumber of vertices: 3\n"
         "Size of indices pack: " +
         std::to_string(indexPackSize) +
         "\nSize of vertices pack: " + std::to_string(ZlibCompress(PackedVertexBytes(kCorners)).size()) + "\nScale: (" +
         scale + ")\n";
}

} // namespace

std::string GoodModel() { return HullModel().Build(); }
std::string GoodModelScaled(float x, float y, float z) { return HullModel().Scale(x, y, z).Build(); }
std::string DamagedModel() { return HullModel().IndexPack(kDamagedPack).Build(); }

std::string GoodRunLog(const std::string& path) {
  return HeaderLog(path, ZlibCompress(IndexBytes(kTriangle)).size()) +
         "Loaded and uncompressed all data\nhull faces- start:0, count: 1\nConversion ended\n\n";
}

// Unpacking fails right after the header, so neither the "Loaded" line nor "Conversion ended"
// follows. The pack size is that of the raw text, 8.
std::string DamagedRunLog(const std::string& path) { return HeaderLog(path, kDamagedPack.size()); }

std::string GoodRunLogScaled(const std::string& path, const std::string& scaleText) {
  return HeaderLog(path, ZlibCompress(IndexBytes(kTriangle)).size(), scaleText) +
         "Loaded and uncompressed all data\nhull faces- start:0, count: 1\nConversion ended\n\n";
}

TCommandLineOptions Vk0objOptions() {
  TCommandLineOptions options;
  options.Own = Vk0objProgram().OwnOptions;
  return options;
}

int RunVk0obj(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool errIsTerminal) {
  std::istringstream nothing;
  return RunCommandLine(Vk0objProgram(), args, TConsole{nothing, out, err, false, errIsTerminal});
}

TRunResult RunInProcess(const std::vector<std::string>& args, bool errIsTerminal) {
  std::ostringstream out, err;
  const int status = RunVk0obj(args, out, err, errIsTerminal);
  return {status, LinesEndingInLf(out.str()), LinesEndingInLf(err.str())};
}

TRunResult RunWithConsole(const std::vector<std::string>& args, const std::string& input, bool outIsTerminal,
                          bool errIsTerminal) {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = RunCommandLine(Vk0objProgram(), args, TConsole{in, out, err, outIsTerminal, errIsTerminal});
  return {status, LinesEndingInLf(out.str()), LinesEndingInLf(err.str())};
}

// The build must define VK0OBJ_PATH. The header's extern declaration lets other files link to this
// constant.
const std::string kProgramPath = VK0OBJ_PATH;

TRunResult RunProgram(const std::vector<std::string>& args, const vk0::test::TChildOptions& options) {
  const auto run = StartProgram(args, options).Wait();
  return {run.Status, LinesEndingInLf(run.Out), LinesEndingInLf(run.Err)};
}

vk0::test::TChild StartProgram(const std::vector<std::string>& args, const vk0::test::TChildOptions& options) {
  return vk0::test::TChild(kProgramPath, args, options);
}

// The summary ends the stream: "vk0obj: COUNTS in SECONDS s", the seconds
// with one decimal. (Read by hand: <regex> trips a false GCC 12 warning in
// the sanitizer build.)
std::string WithoutSummary(const std::string& err, const std::string& counts) {
  const std::string missing = err + "<no summary: " + counts + ">";
  const std::string head = "vk0obj: " + counts + " in ";
  // The last match is taken, so similar text earlier in the stream stays in the result.
  const std::size_t start = err.rfind(head);
  if (start == std::string::npos || !err.ends_with(" s\n")) return missing;
  const std::string_view seconds =
      std::string_view(err).substr(start + head.size(), err.size() - start - head.size() - 3);
  const std::size_t point = seconds.find('.');
  // Empty text must be refused explicitly, or ".5" would pass as seconds.
  const auto allDigits = [](std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  // "12.3" passes: its point is at 2 and its size is 4. The npos test must come first: npos + 2
  // wraps to 1, so a bare "5" would otherwise be accepted.
  if (point == std::string_view::npos || seconds.size() != point + 2 || !allDigits(seconds.substr(0, point)) ||
      !allDigits(seconds.substr(point + 1)))
    return missing;
  return err.substr(0, start);
}

} // namespace vk0::test
