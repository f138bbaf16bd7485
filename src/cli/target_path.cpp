#include "cli/target_path.h"

#include "os/folders.h"

namespace vk0::cli {
namespace {

template <typename TNaming>
std::string TargetNamedBy(const TNaming& naming, const std::string& modelPath, const TCommandLineOptions& options,
                          const std::string& subfolder) {
  if (options.Target) return *options.Target;
  if (!options.OutDir) return naming(modelPath);
  const std::string folder = subfolder.empty() ? *options.OutDir : JoinPath(*options.OutDir, subfolder);
  return JoinPath(folder, naming(FileNameOf(modelPath)));
}

} // namespace

std::string TargetPathFor(const TProgram& program, const std::string& modelPath, const TCommandLineOptions& options,
                          const std::string& subfolder) {
  return TargetNamedBy([&](const std::string& path) { return program.DefaultTarget(path, options); }, modelPath,
                       options, subfolder);
}

void MakeMirroredFolder(const TCommandLineOptions& options, const std::string& subfolder) {
  if (!options.OutDir || subfolder.empty()) return;
  if (IsFolder(*options.OutDir)) MakeFolders(JoinPath(*options.OutDir, subfolder));
}

} // namespace vk0::cli
