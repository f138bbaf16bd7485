// tinygltf as this program uses it, the same in every file that includes
// it: no image is decoded or written, and the library touches no file
// itself; whatever a glTF names beside it is read through callbacks.
#pragma once

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>
