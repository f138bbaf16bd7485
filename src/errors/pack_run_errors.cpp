/*
 * Builds the messages for a run that stops before packing starts: fixed texts go through the
 * constructor inherited from ETargetError, while the path, a view, is copied into a string so it
 * can be joined.
 */
#include "errors/pack_run_errors.h"

#include <string>

namespace vk0 {

ENotPackable::ENotPackable() : Exception("Not a .glb, .gltf or .obj file") {}

EArgumentError NoFileNameError(std::string_view path) {
  return EArgumentError("Path \"" + std::string(path) + "\" names no file to name the model file after");
}

EPackTargetError EPackTargetError::IsSource() { return EPackTargetError("Target file is the file being packed"); }
EPackTargetError EPackTargetError::IsMaterialLibrary() {
  return EPackTargetError("Target file is the OBJ's material library");
}
EPackTargetError EPackTargetError::IsNamedBySource() {
  return EPackTargetError("Target file is a buffer or an image the source names");
}

} // namespace vk0
