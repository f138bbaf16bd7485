// Where one model file's OBJ mesh (or GLB) is written: beside the file, at
// the path given with -o, or in the -d folder under the file's own name,
// inside the subfolder the model was found in when a folder was walked.
// The MTL library then lands beside the OBJ, as the conversion run derives
// it.
#pragma once

#include "cli/options.h"

#include <string>
#include <vector>

namespace vk0::cli {

// The model path with its last three characters replaced by "obj" (by
// "glb" with --format glb); with an
// out-dir, only its last component is kept and joined to the folder and
// the subfolder. Raises EArgumentError when that name has fewer than three
// characters.
std::string TargetPathFor(const std::string& modelPath, const TCommandLineOptions& options,
                          const std::string& subfolder = {});

// Every file a run writes for the target path: the OBJ and its library, or
// the GLB alone. Raises EArgumentError when the library's path cannot be
// made.
std::vector<std::string> OutputPathsFor(const std::string& targetPath, const TCommandLineOptions& options);

// The folder that TargetPathFor puts below the out-dir for the subfolder,
// made when the out-dir exists and it does not; the out-dir itself is never
// made. A folder that cannot be made is left to the run, which then fails
// to create its files.
void MakeMirroredFolder(const TCommandLineOptions& options, const std::string& subfolder);

} // namespace vk0::cli
