// vk0pack, the command-line program that packs GLB, glTF and OBJ files
// back into model files: its help, the files it walks, how it names a
// model file and its one run, on the machinery of cli/.
#pragma once

#include "cli/program.h"

namespace vk0::cli {

const TProgram& Vk0packProgram();

} // namespace vk0::cli
