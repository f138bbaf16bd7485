// A command-line program's whole main: the process made safe to write
// files from (standard descriptors, interrupts, binary streams, console
// text), its arguments as the programs hold paths, then RunCommandLine.
#pragma once

#include "cli/program.h"

namespace vk0::cli {

// What main returns: RunCommandLine's exit status.
int RunProgramMain(const TProgram& program, int argc, char** argv);

} // namespace vk0::cli
