// Why one run of vk0pack cannot make its model file before packing starts:
// a source it has no reader for, a source path with no file name to name
// the model file after, or a target that is a file the run reads.
#pragma once

#include "errors/errors.h"

#include <string_view>

namespace vk0 {

// "Not a .glb, .gltf or .obj file": the source's name ends otherwise.
class ENotPackable : public Exception {
public:
  ENotPackable();
};

// "Path \"PATH\" names no file to name the model file after": it ends in a
// separator.
EArgumentError NoFileNameError(std::string_view path);

// The model file would replace a file the run reads.
class EPackTargetError : public ETargetError {
public:
  using ETargetError::ETargetError;
  // "Target file is the file being packed"
  static EPackTargetError IsSource();
  // "Target file is the OBJ's material library"
  static EPackTargetError IsMaterialLibrary();
  // "Target file is a buffer or an image the source names"
  static EPackTargetError IsNamedBySource();
};

} // namespace vk0
