// The converter's errors: every failure is an exception whose what() is the
// exact message shown to the user. The classes follow the platform's
// E-prefixed style; callers that only show the message catch vk0::Exception.
// Every error text lives in src/errors/, one header for each part that
// raises them: this one the core's (reading, converting, writing a model),
// import_errors.h reading a glTF or OBJ file back, pack_errors.h packing a
// model file, pack_run_errors.h what stops a vk0pack run before packing,
// usage_errors.h the command line's usage errors and batch_errors.h its
// refusals of a whole batch; code elsewhere raises them by name and never
// spells a message. How any error becomes the text shown is error_text.h's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vk0 {

class Exception : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// "Invalid floating point operation", e.g. widening a signalling NaN.
class EInvalidOp : public Exception {
public:
  EInvalidOp();
};

// "Floating point overflow": a result too large for the extended format.
class EOverflow : public Exception {
public:
  EOverflow();
};

// "Floating point division by zero": a finite non-zero value over zero.
class EZeroDivide : public Exception {
public:
  EZeroDivide();
};

// "Range check error": a count or an array size out of range.
class ERangeError : public Exception {
public:
  ERangeError();
};

// "Out of memory": an allocation failed.
class EOutOfMemory : public Exception {
public:
  EOutOfMemory();
};

// Runs a whole run (a conversion, a packing) with a failed allocation
// anywhere in it, std::bad_alloc, raised as EOutOfMemory: the one place
// the two meet. Every other error passes as it is.
template <typename TRun> void RunRaisingOutOfMemory(TRun&& run) {
  try {
    run();
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  }
}

// "Data error": a pack is not a valid zlib stream.
class EZDecompressionError : public Exception {
public:
  EZDecompressionError();
};

// The I/O error codes that have a text of their own (InOutErrorMessage).
// The operating-system layers map the system's errors onto them.
namespace io_code {
inline constexpr int kFileNotFound = 2;
inline constexpr int kInvalidFilename = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kReadBeyondEnd = 100; // a read past the end of the file
inline constexpr int kDiskFull = 101;
inline constexpr int kInvalidNumericInput = 106;
} // namespace io_code

// A file could not be opened or read. The code is the system's error code,
// or io_code::kReadBeyondEnd for a short read; the message follows InOutErrorMessage.
class EInOutError : public Exception {
public:
  explicit EInOutError(int code);
  int ErrorCode() const { return errorCode_; }

private:
  int errorCode_;
};

// The text for an I/O error code: 2 "File not found", 3 "Invalid filename",
// 4 "Too many open files", 5 "File access denied", 100 "Read beyond end of
// file", 101 "Disk full", 106 "Invalid numeric input", else "I/O error N".
std::string InOutErrorMessage(int code);

// An output file could not be created: "Cannot create file \"FULL PATH\".
// REASON", the reason being the system's text for the error without its
// trailing blanks, line breaks and full stops.
class EFCreateError : public Exception {
public:
  EFCreateError(const std::string& fullPath, std::string systemText);
  // A pipe, a device or a socket at the path, which is never written:
  // "... REASON" is "Not a regular file".
  static EFCreateError NotRegularFile(const std::string& fullPath);
};

// "Stream write error": writing an output file failed or stopped short.
class EWriteError : public Exception {
public:
  EWriteError();
};

// Another conversion is putting its files in place at the path and did not
// finish within the wait: "Cannot save file \"FULL PATH\". Another
// conversion is writing it".
class EOutputBusyError : public Exception {
public:
  explicit EOutputBusyError(const std::string& fullPath);
};

// An argument the operation cannot work with; the message says which.
class EArgumentError : public Exception {
public:
  using Exception::Exception;
  // "Replacement must be three characters: \"THREE\""
  static EArgumentError ReplacementNotThree(std::string_view three);
  // "Path \"PATH\" is too short to replace its last three characters"
  static EArgumentError PathTooShort(std::string_view path);
};

// A run's output path names a file the run must not write: "Target file is
// the source model file" or "Target file is the material library file".
class ETargetError : public EArgumentError {
public:
  using EArgumentError::EArgumentError;
  static ETargetError IsSource();
  static ETargetError IsMaterialLibrary();
};

// A GLB cannot hold the model: "Cannot write GLB: triangle T uses vertex
// N, but the model has C vertices", numbered from 1 as the OBJ's face
// lines number them.
class EVertexIndexOutOfRange : public Exception {
public:
  EVertexIndexOutOfRange(std::uint64_t triangleNumber, std::uint64_t vertexNumber, std::uint64_t vertexCount);
};

// "Cannot write GLB: vertex N has a position that is not a finite number":
// JSON has no text for the bounds of such a position.
class ENonFinitePosition : public Exception {
public:
  explicit ENonFinitePosition(std::uint64_t vertexNumber);
};

// "Cannot write GLB: the model needs B bytes, more than the 4294967295 a
// GLB file can hold".
class EGlbTooLarge : public Exception {
public:
  explicit EGlbTooLarge(std::uint64_t byteCount);
};

// The warning for --mtllib when the library's file name holds a blank:
// "Warning: the OBJ names no material library, because "NAME" holds a
// blank". OBJ separates the names of the "mtllib" line by blanks.
std::string BlankInLibraryNameWarning(std::string_view libraryName);

// At most 200 bytes of a text read from an input, for quoting it in a
// message: a longer one is cut at the start of a UTF-8 character and ends
// in "…", so that a name of any length gives a message of one screen.
inline constexpr std::size_t kQuotedInputLimit = 200;
std::string QuotedInput(std::string_view text);

// The warnings of a run that brings its textures along (--textures), NAME
// the material's name as the model holds it, cut by QuotedInput:
// "Warning: texture NAME not found", in none of the folders searched;
std::string TextureNotFoundWarning(std::string_view name);
// "Warning: texture NAME not copied: the name leads outside the output's
// folder" (a part "..", a drive, a leading separator);
std::string TextureOutsideFolderWarning(std::string_view name);
// "Warning: texture NAME not found: the name is a Windows device" (CON,
// NUL, COM1.png ...: on Windows never opened as a file);
std::string TextureDeviceNameWarning(std::string_view name);
// "Warning: texture NAME not copied: it would replace the model file or an
// output";
std::string TextureOverOutputWarning(std::string_view name);
// "Warning: texture NAME is neither PNG nor JPEG, so the GLB names it
// instead of holding it".
std::string TextureNotEmbeddableWarning(std::string_view name);
// "Warning: texture NAME not found: \"FULL PATH\" is not a regular file",
// for what the name finds that is a device, a pipe or a socket, or a link
// to one;
std::string TextureNotRegularWarning(std::string_view name, const std::string& fullPath);
// "Warning: texture NAME not copied: \"FULL PATH\" is a link" (or "is not
// a folder"), for a link, or a file where a folder should be, on the way
// from the output's folder to the copy: never followed, never replaced;
std::string TextureThroughLinkWarning(std::string_view name, const std::string& fullPath);
std::string TextureThroughFileWarning(std::string_view name, const std::string& fullPath);
// "Warning: texture NAME not copied from \"SECOND\": \"FIRST\" with other
// bytes was copied there first", when two models of one call find one
// texture place in different files.
std::string TextureClashWarning(std::string_view name, const std::string& firstSource, const std::string& secondSource);
// "Warning: texture NAME cannot be read as an image, so the preview paints
// it in a flat colour": a preview's texture that is unreadable, damaged,
// too large, or no PNG, JPEG, TGA or BMP.
std::string TextureNotDrawableWarning(std::string_view name);
// "Warning: texture NAME not drawn: the model's textures together are too
// large for a preview, so it is painted in a flat colour".
std::string TextureOverPreviewBudgetWarning(std::string_view name);

} // namespace vk0
