#include "cli/target_path.h"

#include "text/replace_last_three.h"

#include <filesystem>
#include <system_error>

namespace vk0::cli {

std::string TargetPathFor(const std::string& modelPath, const TCommandLineOptions& options,
                          const std::string& subfolder) {
  if (options.Target) return *options.Target;
  if (!options.OutDir) return ReplaceLastThree(modelPath, "obj");
  const std::string name = std::filesystem::path(modelPath).filename().string();
  std::filesystem::path folder(*options.OutDir);
  if (!subfolder.empty()) folder /= subfolder;
  return (folder / ReplaceLastThree(name, "obj")).string();
}

void MakeMirroredFolder(const TCommandLineOptions& options, const std::string& subfolder) {
  if (!options.OutDir || subfolder.empty()) return;
  std::error_code error;
  if (std::filesystem::is_directory(*options.OutDir, error))
    std::filesystem::create_directories(std::filesystem::path(*options.OutDir) / subfolder, error);
}

} // namespace vk0::cli
