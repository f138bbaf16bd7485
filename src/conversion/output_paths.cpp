/*
 * Turns the paths a user gives into output names by editing their text. The default targets swap
 * the last three characters, whereas packing cuts at the file name's last dot, so "model.k" gives
 * "modeobj" one way and "model.vk0" the other.
 */
#include "conversion/output_paths.h"

#include "errors/pack_run_errors.h"
#include "export/material_library_line.h"
#include "os/folders.h"
#include "text/file_endings.h"
#include "text/replace_last_three.h"

#include <string_view>

namespace vk0 {
namespace {

// The endings carry no dot because the three-character replacement leaves the source's own dot
// standing.
std::string_view TargetExtension(TOutputFormat format) {
  if (format == TOutputFormat::Glb) return "glb";
  return format == TOutputFormat::Png ? "png" : "obj";
}

} // namespace

std::string DefaultTargetPath(const std::string& sourcePath, TOutputFormat format) {
  return ReplaceLastThree(sourcePath, TargetExtension(format));
}

std::string DefaultTargetPathIn(const std::string& folder, const std::string& sourcePath, TOutputFormat format) {
  return JoinPath(folder, DefaultTargetPath(FileNameOf(sourcePath), format));
}

std::optional<TOutputFormat> FormatNamedBy(const std::string& targetPath) {
  if (EndsInAnyCase(targetPath, ".glb")) return TOutputFormat::Glb;
  if (EndsInAnyCase(targetPath, ".obj")) return TOutputFormat::Obj;
  if (EndsInAnyCase(targetPath, ".png")) return TOutputFormat::Png;
  return std::nullopt;
}

std::string ModelNameOf(const std::string& sourcePath) {
  const std::string name = FileNameOf(sourcePath);
  const std::size_t dot = name.rfind('.');
  // A leading dot does not start an extension, so ".vk0" stays whole, while "a.b.vk0" gives "a.b".
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::vector<std::string> OutputPathsFor(const std::string& targetPath, TOutputFormat format) {
  if (format != TOutputFormat::Obj) return {targetPath};
  return {targetPath, LibraryPathFor(targetPath)};
}

std::string PackedModelPath(const std::string& sourcePath) {
  const std::string name = FileNameOf(sourcePath);
  // Without this check "models/" would give "models/.vk0".
  if (name.empty()) throw NoFileNameError(sourcePath);
  // For "v1.2/ship" the folder part is 5 characters and the stem 4, so 9 are kept before ".vk0"
  // and the folder's dot is never considered.
  const std::size_t folderLength = sourcePath.size() - name.size();
  const std::size_t dot = name.rfind('.');
  const std::size_t stemLength = dot == std::string::npos ? name.size() : dot;
  return sourcePath.substr(0, folderLength + stemLength) + ".vk0";
}

} // namespace vk0
