// tinyobjloader as this program uses it: single-precision numbers, each
// parsed as a double and rounded once to float.
#pragma once

#include <tiny_obj_loader.h>
