#include "cli_test_support.h"

#include "cli/command_line.h"

#include <regex>
#include <sstream>

namespace vk0::cli::test {
namespace {

using vk0::test::IndexBytes;
using vk0::test::ModelFileBuilder;
using vk0::test::PackedVertexBytes;
using vk0::test::ZlibCompress;

const std::vector<std::uint16_t> kTriangle = {0, 1, 2};
const std::vector<TPackedVertex> kCorners(3);
const std::string kDamagedPack = "not zlib";

ModelFileBuilder HullModel() {
  return ModelFileBuilder().Material("hull", {0, 0, 1, 0, 0}).Indices(kTriangle).Vertices(kCorners);
}

std::string HeaderLog(const std::string& path, std::size_t indexPackSize, const std::string& scale = "1,1,1") {
  return "\nConversion started\nVk0 file: " + path +
         "\nNumber of textures: 1\nNumber of indices: 3\n(1 triangles)\nNumber of vertices: 3\n"
         "Size of indices pack: " + std::to_string(indexPackSize) +
         "\nSize of vertices pack: " + std::to_string(ZlibCompress(PackedVertexBytes(kCorners)).size()) +
         "\nScale: (" + scale + ")\n";
}

} // namespace

std::string GoodModel() { return HullModel().Build(); }
std::string GoodModelScaled(float x, float y, float z) { return HullModel().Scale(x, y, z).Build(); }
std::string DamagedModel() { return HullModel().IndexPack(kDamagedPack).Build(); }

std::string GoodRunLog(const std::string& path) {
  return HeaderLog(path, ZlibCompress(IndexBytes(kTriangle)).size()) +
         "Loaded and uncompressed all data\nhull faces- start:0, count: 1\nConversion ended\n\n";
}

std::string DamagedRunLog(const std::string& path) { return HeaderLog(path, kDamagedPack.size()); }

std::string GoodRunLogScaled(const std::string& path, const std::string& scaleText) {
  return HeaderLog(path, ZlibCompress(IndexBytes(kTriangle)).size(), scaleText) +
         "Loaded and uncompressed all data\nhull faces- start:0, count: 1\nConversion ended\n\n";
}

std::string LinesEndingInLf(std::string text) {
#ifdef _WIN32
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;) text.erase(at, 1);
#endif
  return text;
}

TRunResult RunInProcess(const std::vector<std::string>& args, bool errIsTerminal) {
  std::ostringstream out, err;
  const int status = RunCommandLine(args, out, err, errIsTerminal);
  return {status, LinesEndingInLf(out.str()), LinesEndingInLf(err.str())};
}

TRunResult RunWithConsole(const std::vector<std::string>& args, const std::string& input, bool outIsTerminal,
                          bool errIsTerminal) {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = RunCommandLine(args, TConsole{in, out, err, outIsTerminal, errIsTerminal});
  return {status, LinesEndingInLf(out.str()), LinesEndingInLf(err.str())};
}

std::string WithoutSummary(const std::string& err, const std::string& counts) {
  static const std::regex summary("vk0obj: ([0-9]+ converted, [0-9]+ failed) in [0-9]+\\.[0-9] s\n$");
  std::smatch found;
  if (!std::regex_search(err, found, summary) || found[1] != counts) return err + "<no summary: " + counts + ">";
  return err.substr(0, static_cast<std::size_t>(found.position(0)));
}

} // namespace vk0::cli::test
