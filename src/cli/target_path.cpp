#include "cli/target_path.h"

#include "os/folders.h"
#include "text/replace_last_three.h"

#include <string_view>

namespace vk0::cli {

std::string TargetPathFor(const std::string& modelPath, const TCommandLineOptions& options,
                          const std::string& subfolder) {
  const std::string_view extension = options.Format == TOutputFormat::Glb ? "glb" : "obj";
  if (options.Target) return *options.Target;
  if (!options.OutDir) return ReplaceLastThree(modelPath, extension);
  const std::string folder = subfolder.empty() ? *options.OutDir : JoinPath(*options.OutDir, subfolder);
  return JoinPath(folder, ReplaceLastThree(FileNameOf(modelPath), extension));
}

std::vector<std::string> OutputPathsFor(const std::string& targetPath, const TCommandLineOptions& options) {
  if (options.Format == TOutputFormat::Glb) return {targetPath};
  return {targetPath, ReplaceLastThree(targetPath, "mtl")};
}

void MakeMirroredFolder(const TCommandLineOptions& options, const std::string& subfolder) {
  if (!options.OutDir || subfolder.empty()) return;
  if (IsFolder(*options.OutDir)) MakeFolders(JoinPath(*options.OutDir, subfolder));
}

} // namespace vk0::cli
