#include "cli/target_path.h"

#include "text/replace_last_three.h"

#include <filesystem>

namespace vk0::cli {

std::string TargetPathFor(const std::string& modelPath, const TCommandLineOptions& options) {
  if (options.Target) return *options.Target;
  if (!options.OutDir) return ReplaceLastThree(modelPath, "obj");
  const std::string name = std::filesystem::path(modelPath).filename().string();
  return (std::filesystem::path(*options.OutDir) / ReplaceLastThree(name, "obj")).string();
}

} // namespace vk0::cli
