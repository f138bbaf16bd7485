// The one translation unit that compiles tinyobjloader's code, from the
// header as Debian installs it, on Linux and in the Windows cross build alike.
#define TINYOBJLOADER_IMPLEMENTATION
#include "import/tinyobjloader.h"
