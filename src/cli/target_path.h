// Where one FILE's output is written: beside the file, at the path given
// with -o, or in the -d folder under the file's own name, inside the
// subfolder the file was found in when a folder was walked. How the output
// is named after a FILE is the program's rule (conversion/output_paths.h
// holds every such rule).
#pragma once

#include "cli/options.h"
#include "cli/program.h"

#include <string>

namespace vk0::cli {

// The -o target; otherwise the program's DefaultTarget of the FILE's path,
// or with an out-dir that of its file name, joined to the out-dir and the
// subfolder. Raises what DefaultTarget raises.
std::string TargetPathFor(const TProgram& program, const std::string& modelPath, const TCommandLineOptions& options,
                          const std::string& subfolder = {});

// The folder that TargetPathFor puts below the out-dir for the subfolder,
// made when the out-dir exists and it does not; the out-dir itself is never
// made. A folder that cannot be made is left to the run, which then fails
// to create its files.
void MakeMirroredFolder(const TCommandLineOptions& options, const std::string& subfolder);

} // namespace vk0::cli
