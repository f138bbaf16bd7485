// vk0obj, the command-line converter from model files to OBJ meshes (or
// GLB files): what sets it apart from the other programs of cli/ (its
// help, its --format and --mtllib, its output naming and its run).
#pragma once

#include "cli/program.h"

namespace vk0::cli {

const TProgram& Vk0objProgram();

} // namespace vk0::cli
