// Why a model cannot be written as a model file: what it holds that the
// file cannot. Vertices and indices are numbered from 0, as the model
// holds them.
#pragma once

#include "errors/errors.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vk0 {

// Every message starts "Cannot write model file: ".
class EPackError : public Exception {
public:
  // "... the model has N vertices, more than the LIMIT a model file can
  // hold"; the same for "material records" and "indices".
  static EPackError TooManyVertices(std::uint64_t count, std::uint64_t limit);
  static EPackError TooManyMaterials(std::uint64_t count, std::uint64_t limit);
  static EPackError TooManyIndices(std::uint64_t count, std::uint64_t limit);
  // "... the model has M material records but G face groups"
  static EPackError GroupsUnlikeMaterials(std::uint64_t materialCount, std::uint64_t groupCount);
  // "... the model carries codes for C vertices but has V vertices"
  static EPackError CarriedCodesUnlikeVertices(std::uint64_t codeCount, std::uint64_t vertexCount);
  // "... vertex N has a coordinate that is not a finite number"
  static EPackError NonFiniteCoordinate(std::uint64_t vertexNumber);
  // "... vertex N has a texture coordinate outside -128 to 128"
  static EPackError TextureCoordinateOutOfRange(std::uint64_t vertexNumber);
  // "... index I refers to vertex N, but the model has C vertices"
  static EPackError IndexOutOfRange(std::uint64_t indexNumber, std::uint64_t vertexNumber, std::uint64_t vertexCount);
  // "... the NAME pack needs B bytes, more than the LIMIT a model file can
  // hold", NAME being "index" or "vertex"
  static EPackError PackTooLarge(std::string_view packName, std::uint64_t byteCount, std::uint64_t limit);

private:
  explicit EPackError(const std::string& reason);
};

} // namespace vk0
