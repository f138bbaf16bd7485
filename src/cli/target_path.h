// Where one model file's OBJ mesh (or GLB) is written: beside the file, at
// the path given with -o, or in the -d folder under the file's own name,
// inside the subfolder the model was found in when a folder was walked.
// The path rules themselves, and the files a run writes for a target, are
// those of conversion/output_paths.h.
#pragma once

#include "cli/options.h"
#include "conversion/output_paths.h"

#include <string>

namespace vk0::cli {

// The -o target; otherwise the model's DefaultTargetPath, or with an
// out-dir its DefaultTargetPathIn the out-dir joined with the subfolder.
// Raises EArgumentError when the name to derive it from has fewer than
// three characters.
std::string TargetPathFor(const std::string& modelPath, const TCommandLineOptions& options,
                          const std::string& subfolder = {});

// The folder that TargetPathFor puts below the out-dir for the subfolder,
// made when the out-dir exists and it does not; the out-dir itself is never
// made. A folder that cannot be made is left to the run, which then fails
// to create its files.
void MakeMirroredFolder(const TCommandLineOptions& options, const std::string& subfolder);

} // namespace vk0::cli
