// The one translation unit that compiles tinygltf's code, from the header
// as Debian installs it, on Linux and in the Windows cross build alike.
#include <fstream> // its writing code, which is never called, needs it even without file access

#define TINYGLTF_IMPLEMENTATION
#include "import/tinygltf.h"
