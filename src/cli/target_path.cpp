#include "cli/target_path.h"

#include "text/replace_last_three.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace vk0::cli {

std::string TargetPathFor(const std::string& modelPath, const TCommandLineOptions& options,
                          const std::string& subfolder) {
  const std::string_view extension = options.Format == TOutputFormat::Glb ? "glb" : "obj";
  if (options.Target) return *options.Target;
  if (!options.OutDir) return ReplaceLastThree(modelPath, extension);
  const std::string name = std::filesystem::path(modelPath).filename().string();
  std::filesystem::path folder(*options.OutDir);
  if (!subfolder.empty()) folder /= subfolder;
  return (folder / ReplaceLastThree(name, extension)).string();
}

std::vector<std::string> OutputPathsFor(const std::string& targetPath, const TCommandLineOptions& options) {
  if (options.Format == TOutputFormat::Glb) return {targetPath};
  return {targetPath, ReplaceLastThree(targetPath, "mtl")};
}

void MakeMirroredFolder(const TCommandLineOptions& options, const std::string& subfolder) {
  if (!options.OutDir || subfolder.empty()) return;
  std::error_code error;
  if (std::filesystem::is_directory(*options.OutDir, error))
    std::filesystem::create_directories(std::filesystem::path(*options.OutDir) / subfolder, error);
}

} // namespace vk0::cli
