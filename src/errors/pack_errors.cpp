/*
 * Words the reasons why a model does not fit the model file format. The factories write just the
 * reason, and the private constructor puts the common beginning in front, so code outside the
 * class cannot raise one without it. Counts and limits come from the caller, which does the
 * checking and throws what is returned.
 */
#include "errors/pack_errors.h"

namespace vk0 {
namespace {

// Shared by the three count errors, which differ in the noun alone: 70000, "vertices" and 65535
// give "the model has 70000 vertices, more than the 65535 a model file can hold".
std::string MoreThanFileHolds(std::uint64_t count, std::string_view what, std::uint64_t limit) {
  return "the model has " + std::to_string(count) + " " + std::string(what) + ", more than the " +
         std::to_string(limit) + " a model file can hold";
}

} // namespace

EPackError::EPackError(const std::string& reason) : Exception("Cannot write model file: " + reason) {}

EPackError EPackError::TooManyVertices(std::uint64_t count, std::uint64_t limit) {
  return EPackError(MoreThanFileHolds(count, "vertices", limit));
}

EPackError EPackError::TooManyMaterials(std::uint64_t count, std::uint64_t limit) {
  return EPackError(MoreThanFileHolds(count, "material records", limit));
}

EPackError EPackError::TooManyIndices(std::uint64_t count, std::uint64_t limit) {
  return EPackError(MoreThanFileHolds(count, "indices", limit));
}

EPackError EPackError::GroupsUnlikeMaterials(std::uint64_t materialCount, std::uint64_t groupCount) {
  return EPackError("the model has " + std::to_string(materialCount) + " material records but " +
                    std::to_string(groupCount) + " face groups");
}

EPackError EPackError::CarriedCodesUnlikeVertices(std::uint64_t codeCount, std::uint64_t vertexCount) {
  return EPackError("the model carries codes for " + std::to_string(codeCount) + " vertices but has " +
                    std::to_string(vertexCount) + " vertices");
}

EPackError EPackError::NonFiniteCoordinate(std::uint64_t vertexNumber) {
  return EPackError("vertex " + std::to_string(vertexNumber) + " has a coordinate that is not a finite number");
}

// The bounds are fixed in the text, unlike the limits passed to the count errors, so they must be
// kept in step with the caller's test.
EPackError EPackError::TextureCoordinateOutOfRange(std::uint64_t vertexNumber) {
  return EPackError("vertex " + std::to_string(vertexNumber) + " has a texture coordinate outside -128 to 128");
}

// The first number is the position in the index list, the second the value found there. Counting
// from 0, a model of 8 vertices ends at vertex 7, so "refers to vertex 8" is already out of range.
EPackError EPackError::IndexOutOfRange(std::uint64_t indexNumber, std::uint64_t vertexNumber,
                                       std::uint64_t vertexCount) {
  return EPackError("index " + std::to_string(indexNumber) + " refers to vertex " + std::to_string(vertexNumber) +
                    ", but the model has " + std::to_string(vertexCount) + " vertices");
}

// The byte count is 64 bits wide, so a size beyond a 32-bit limit is still printed in full.
EPackError EPackError::PackTooLarge(std::string_view packName, std::uint64_t byteCount, std::uint64_t limit) {
  return EPackError("the " + std::string(packName) + " pack needs " + std::to_string(byteCount) +
                    " bytes, more than the " + std::to_string(limit) + " a model file can hold");
}

} // namespace vk0
