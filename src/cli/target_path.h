// Where one model file's OBJ mesh is written: beside the file, at the path
// given with -o, or in the -d folder under the file's own name. The MTL
// library then lands beside the OBJ, as the conversion run derives it.
#pragma once

#include "cli/options.h"

#include <string>

namespace vk0::cli {

// The model path with its last three characters replaced by "obj"; with an
// out-dir, only its last component is kept and joined to the folder.
// Raises EArgumentError when that name has fewer than three characters.
std::string TargetPathFor(const std::string& modelPath, const TCommandLineOptions& options);

} // namespace vk0::cli
