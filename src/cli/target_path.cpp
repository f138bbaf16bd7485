/*
 * Works out where an output goes, with -o before the out-dir and the out-dir before the model's
 * own folder, and makes a mirrored subfolder with the same join, so that the folder made is the
 * one the target lies in.
 */
#include "cli/target_path.h"

#include "os/folders.h"

namespace vk0::cli {

std::string TargetPathFor(const TProgram& program, const std::string& modelPath, const TCommandLineOptions& options,
                          const std::string& subfolder) {
  if (options.Target) return *options.Target;
  if (!options.OutDir) return program.DefaultTarget(modelPath, options);
  const std::string folder = subfolder.empty() ? *options.OutDir : JoinPath(*options.OutDir, subfolder);
  return JoinPath(folder, program.DefaultTarget(FileNameOf(modelPath), options));
}

void MakeMirroredFolder(const TCommandLineOptions& options, const std::string& subfolder) {
  if (!options.OutDir || subfolder.empty()) return;
  if (IsFolder(*options.OutDir)) MakeFolders(JoinPath(*options.OutDir, subfolder));
}

} // namespace vk0::cli
