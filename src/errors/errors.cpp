/*
 * Composes the exact text of the core's errors and warnings. An error receives its finished
 * message on construction and hands it to Exception, so what() only returns it; EInOutError alone
 * keeps a value besides. Warnings are plain strings returned to the caller, and nothing is thrown
 * for them. The fixed wordings carry no full stop of their own; ErrorBoxText adds one to an error
 * where its last character calls for it.
 */
#include "errors/errors.h"

#include "errors/trailing_characters.h"

#include <string>

namespace vk0 {

EInvalidOp::EInvalidOp() : Exception("Invalid floating point operation") {}
EOverflow::EOverflow() : Exception("Floating point overflow") {}
EZeroDivide::EZeroDivide() : Exception("Floating point division by zero") {}
ERangeError::ERangeError() : Exception("Range check error") {}
// The same wording as ShownErrorText gives for a plain std::bad_alloc, so a failed allocation
// reads alike whichever way it arrives; change the two together.
EOutOfMemory::EOutOfMemory() : Exception("Out of memory") {}
EZDecompressionError::EZDecompressionError() : Exception("Data error") {}
EWriteError::EWriteError() : Exception("Stream write error") {}

namespace {

// What a system's message may close with: blanks, line breaks, full stops.
constexpr std::string_view kSystemTextEnd = " \r\n\t.";

} // namespace

// With "Permission denied.\r\n" for /tmp/a.obj the message ends in: "/tmp/a.obj". Permission
// denied. An empty reason, or one made up of kSystemTextEnd characters, leaves it ending in the
// blank after the path, to which ErrorBoxText adds nothing.
EFCreateError::EFCreateError(const std::string& fullPath, std::string systemText)
    : Exception("Cannot create file \"" + fullPath + "\". " +
                std::string(WithoutTrailing(systemText, kSystemTextEnd))) {}

EFCreateError EFCreateError::NotRegularFile(const std::string& fullPath) {
  return EFCreateError(fullPath, "Not a regular file");
}

EOutputBusyError::EOutputBusyError(const std::string& fullPath)
    : Exception("Cannot save file \"" + fullPath + "\". Another conversion is writing it") {}

// The message ends in a quotation mark, which lies below '.', so it gets no full stop even through
// ErrorBoxText.
EArgumentError EArgumentError::ReplacementNotThree(std::string_view three) {
  return EArgumentError("Replacement must be three characters: \"" + std::string(three) + "\"");
}

EArgumentError EArgumentError::PathTooShort(std::string_view path) {
  return EArgumentError("Path \"" + std::string(path) + "\" is too short to replace its last three characters");
}

ETargetError ETargetError::IsSource() { return ETargetError("Target file is the source model file"); }
ETargetError ETargetError::IsMaterialLibrary() { return ETargetError("Target file is the material library file"); }

// The base is built before errorCode_, so the text is looked up from the parameter; the member has
// no value yet.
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

// Numbers are printed as passed, so the caller adds 1 to a zero-based index: index 8 among 8
// vertices arrives as 9 and reads "uses vertex 9, but the model has 8 vertices".
EVertexIndexOutOfRange::EVertexIndexOutOfRange(std::uint64_t triangleNumber, std::uint64_t vertexNumber,
                                               std::uint64_t vertexCount)
    : Exception("Cannot write GLB: triangle " + std::to_string(triangleNumber) + " uses vertex " +
                std::to_string(vertexNumber) + ", but the model has " + std::to_string(vertexCount) + " vertices") {}

ENonFinitePosition::ENonFinitePosition(std::uint64_t vertexNumber)
    : Exception("Cannot write GLB: vertex " + std::to_string(vertexNumber) +
                " has a position that is not a finite number") {}

// The limit is 2^32 - 1, the most a GLB header's 32-bit length field can state; byteCount has 64
// bits so that a larger size prints in full.
EGlbTooLarge::EGlbTooLarge(std::uint64_t byteCount)
    : Exception("Cannot write GLB: the model needs " + std::to_string(byteCount) +
                " bytes, more than the 4294967295 a GLB file can hold") {}

std::string BlankInLibraryNameWarning(std::string_view libraryName) {
  return "Warning: the OBJ names no material library, because \"" + std::string(libraryName) + "\" holds a blank";
}

std::string QuotedInput(std::string_view text) {
  if (text.size() <= kQuotedInputLimit) return std::string(text);
  // The text is longer than the limit here, so text[cut] exists. The loop steps back while the
  // first byte to be dropped is a UTF-8 continuation byte (10xxxxxx): with a two-byte character at
  // 199 and 200, cut falls to 199 and the whole character goes.
  std::size_t cut = kQuotedInputLimit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut; // not inside a character
  // The three bytes of the ellipsis come on top of the limit, so a result has at most 203 bytes.
  return std::string(text.substr(0, cut)) + "\xE2\x80\xA6";                        // the ellipsis
}

std::string TextureNotFoundWarning(std::string_view name) {
  return "Warning: texture " + QuotedInput(name) + " not found";
}

std::string TextureDeviceNameWarning(std::string_view name) {
  return "Warning: texture " + std::string(name) + " not found: the name is a Windows device";
}

std::string TextureOutsideFolderWarning(std::string_view name) {
  return "Warning: texture " + QuotedInput(name) + " not copied: the name leads outside the output's folder";
}

std::string TextureOverOutputWarning(std::string_view name) {
  return "Warning: texture " + QuotedInput(name) + " not copied: it would replace the model file or an output";
}

std::string TextureNotDrawableWarning(std::string_view name) {
  return "Warning: texture " + std::string(name) +
         " cannot be read as an image, so the preview paints it in a flat colour";
}

std::string TextureOverPreviewBudgetWarning(std::string_view name) {
  return "Warning: texture " + std::string(name) +
         " not drawn: the model's textures together are too large for a preview, so it is painted in a flat colour";
}

std::string TextureNotEmbeddableWarning(std::string_view name) {
  return "Warning: texture " + QuotedInput(name) +
         " is neither PNG nor JPEG, so the GLB names it instead of holding it";
}

std::string TextureNotRegularWarning(std::string_view name, const std::string& fullPath) {
  return "Warning: texture " + QuotedInput(name) + " not found: \"" + fullPath + "\" is not a regular file";
}

std::string TextureThroughLinkWarning(std::string_view name, const std::string& fullPath) {
  return "Warning: texture " + QuotedInput(name) + " not copied: \"" + fullPath + "\" is a link";
}

std::string TextureThroughFileWarning(std::string_view name, const std::string& fullPath) {
  return "Warning: texture " + QuotedInput(name) + " not copied: \"" + fullPath + "\" is not a folder";
}

// The text names the sources in the reverse of the parameter order: first "m1/a.png" and second
// "m2/a.png" read: not copied from "m2/a.png": "m1/a.png" with other bytes was copied there first.
std::string TextureClashWarning(std::string_view name, const std::string& firstSource,
                                const std::string& secondSource) {
  return "Warning: texture " + QuotedInput(name) + " not copied from \"" + secondSource + "\": \"" + firstSource +
         "\" with other bytes was copied there first";
}

} // namespace vk0
