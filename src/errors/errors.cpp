#include "errors/errors.h"

#include <utility>

namespace vk0 {

EInvalidOp::EInvalidOp() : Exception("Invalid floating point operation") {}
EOverflow::EOverflow() : Exception("Floating point overflow") {}
EZeroDivide::EZeroDivide() : Exception("Floating point division by zero") {}
ERangeError::ERangeError() : Exception("Range check error") {}
EOutOfMemory::EOutOfMemory() : Exception("Out of memory") {}
EZDecompressionError::EZDecompressionError() : Exception("Data error") {}
EWriteError::EWriteError() : Exception("Stream write error") {}

namespace {

std::string WithoutTrailingBlanksAndStops(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n' ||
                           text.back() == '\t' || text.back() == '.'))
    text.pop_back();
  return text;
}

} // namespace

EFCreateError::EFCreateError(const std::string& fullPath, std::string systemText)
    : Exception("Cannot create file \"" + fullPath + "\". " + WithoutTrailingBlanksAndStops(std::move(systemText))) {}

EFCreateError EFCreateError::NotRegularFile(const std::string& fullPath) {
  return EFCreateError(fullPath, "Not a regular file");
}

EOutputBusyError::EOutputBusyError(const std::string& fullPath)
    : Exception("Cannot save file \"" + fullPath + "\". Another conversion is writing it") {}

EArgumentError EArgumentError::ReplacementNotThree(std::string_view three) {
  return EArgumentError("Replacement must be three characters: \"" + std::string(three) + "\"");
}

EArgumentError EArgumentError::PathTooShort(std::string_view path) {
  return EArgumentError("Path \"" + std::string(path) + "\" is too short to replace its last three characters");
}

ETargetError ETargetError::IsSource() { return ETargetError("Target file is the source model file"); }
ETargetError ETargetError::IsMaterialLibrary() { return ETargetError("Target file is the material library file"); }

EInOutError::EInOutError(int code) : Exception(InOutErrorMessage(code)), errorCode_(code) {}

std::string InOutErrorMessage(int code) {
  using namespace io_code;
  switch (code) {
  case kFileNotFound: return "File not found";
  case kInvalidFilename: return "Invalid filename";
  case kTooManyOpenFiles: return "Too many open files";
  case kAccessDenied: return "File access denied";
  case kReadBeyondEnd: return "Read beyond end of file";
  case kDiskFull: return "Disk full";
  case kInvalidNumericInput: return "Invalid numeric input";
  default: return "I/O error " + std::to_string(code);
  }
}

EVertexIndexOutOfRange::EVertexIndexOutOfRange(std::uint64_t triangleNumber, std::uint64_t vertexNumber,
                                               std::uint64_t vertexCount)
    : Exception("Cannot write GLB: triangle " + std::to_string(triangleNumber) + " uses vertex " +
                std::to_string(vertexNumber) + ", but the model has " + std::to_string(vertexCount) + " vertices") {}

ENonFinitePosition::ENonFinitePosition(std::uint64_t vertexNumber)
    : Exception("Cannot write GLB: vertex " + std::to_string(vertexNumber) +
                " has a position that is not a finite number") {}

EGlbTooLarge::EGlbTooLarge(std::uint64_t byteCount)
    : Exception("Cannot write GLB: the model needs " + std::to_string(byteCount) +
                " bytes, more than the 4294967295 a GLB file can hold") {}

std::string BlankInLibraryNameWarning(std::string_view libraryName) {
  return "Warning: the OBJ names no material library, because \"" + std::string(libraryName) + "\" holds a blank";
}

std::string TextureNotFoundWarning(std::string_view name) {
  return "Warning: texture " + std::string(name) + " not found";
}

std::string TextureDeviceNameWarning(std::string_view name) {
  return "Warning: texture " + std::string(name) + " not found: the name is a Windows device";
}

std::string TextureOutsideFolderWarning(std::string_view name) {
  return "Warning: texture " + std::string(name) + " not copied: the name leads outside the output's folder";
}

std::string TextureOverOutputWarning(std::string_view name) {
  return "Warning: texture " + std::string(name) + " not copied: it would replace the model file or an output";
}

std::string TextureNotEmbeddableWarning(std::string_view name) {
  return "Warning: texture " + std::string(name) + " is neither PNG nor JPEG, so the GLB names it instead of holding it";
}

} // namespace vk0
