#include "cli_test_support.h"

#include "cli/command_line.h"

#include <filesystem>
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

std::string HeaderLog(const std::string& path, std::size_t indexPackSize) {
  return "\nConversion started\nVk0 file: " + path +
         "\nNumber of textures: 1\nNumber of indices: 3\n(1 triangles)\nNumber of vertices: 3\n"
         "Size of indices pack: " + std::to_string(indexPackSize) +
         "\nSize of vertices pack: " + std::to_string(ZlibCompress(PackedVertexBytes(kCorners)).size()) +
         "\nScale: (1,1,1)\n";
}

} // namespace

std::string GoodModel() { return HullModel().Build(); }
std::string DamagedModel() { return HullModel().IndexPack(kDamagedPack).Build(); }

std::string GoodRunLog(const std::string& path) {
  return HeaderLog(path, ZlibCompress(IndexBytes(kTriangle)).size()) +
         "Loaded and uncompressed all data\nhull faces- start:0, count: 1\nConversion ended\n\n";
}

std::string DamagedRunLog(const std::string& path) { return HeaderLog(path, kDamagedPack.size()); }

TRunResult RunInProcess(const std::vector<std::string>& args, bool errIsTerminal) {
  std::ostringstream out, err;
  const int status = RunCommandLine(args, out, err, errIsTerminal);
  return {status, out.str(), err.str()};
}

std::set<std::string> FileNamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

} // namespace vk0::cli::test
