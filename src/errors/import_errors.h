// The errors and warnings of reading a glTF or OBJ file into a model: every
// error names the file, "Cannot import "PATH": REASON", and every warning
// names it too, so that a batch's lines say which file they are about.
#pragma once

#include "errors/errors.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vk0 {

class EImportError : public Exception {
public:
  // The reader library refused the file; the reason is its own text, its
  // lines joined by "; ", without trailing blanks and full stops.
  static EImportError Rejected(std::string_view path, std::string_view libraryReason);
  // "triangle T uses vertex N, but there are C vertices", numbered from 1.
  static EImportError VertexOutOfRange(std::string_view path, std::uint64_t triangleNumber, std::uint64_t vertexNumber,
                                       std::uint64_t vertexCount);
  // "texture coordinate N of triangle T is missing: there are C", numbered from 1.
  static EImportError TexCoordOutOfRange(std::string_view path, std::uint64_t triangleNumber,
                                         std::uint64_t texCoordNumber, std::uint64_t texCoordCount);
  // "accessor N does not fit its buffer" (numbered from 0, as the glTF does).
  static EImportError AccessorOutOfBuffer(std::string_view path, std::uint64_t accessor);
  // "accessor N is not a TYPE of ..." : the attribute's accessor has the wrong type.
  static EImportError AccessorType(std::string_view path, std::uint64_t accessor, std::string_view expected);
  // "primitive P of mesh M has no positions".
  static EImportError NoPositions(std::string_view path, std::uint64_t mesh, std::uint64_t primitive);
  // "primitive P of mesh M has the unknown mode N".
  static EImportError UnknownMode(std::string_view path, std::uint64_t mesh, std::uint64_t primitive, int mode);
  // "accessor N is sparse, which is not read".
  static EImportError SparseAccessor(std::string_view path, std::uint64_t accessor);
  // "PART refers to TARGET, which the file does not have", for example
  // "node 2 refers to mesh 7, ...".
  static EImportError MissingPart(std::string_view path, std::string_view part, std::string_view target);
  // "node N is reached twice in the node tree".
  static EImportError NodeReachedTwice(std::string_view path, std::uint64_t node);
  // "the file has B bytes, more than the L that are read".
  static EImportError TooLarge(std::string_view path, std::uint64_t byteCount, std::uint64_t limit);
  // "the file has B bytes, fewer than the N that are needed".
  static EImportError TooShort(std::string_view path, std::uint64_t byteCount, std::uint64_t needed);
  // "it is not an ordinary file (a pipe, socket or device), which is not read".
  static EImportError NotRegularFile(std::string_view path);
  // "material "NAME" has a character that Windows-1252 has no byte for"
  // (NAME, here and below, cut after 200 bytes, with "…").
  static EImportError NameNotInCodePage(std::string_view path, std::string_view name);
  // "material "NAME" is B bytes long; a model's names hold at most 50".
  static EImportError NameTooLong(std::string_view path, std::string_view name, std::uint64_t byteCount);
  // The numbers of an OBJ's lines, LINE counted from 1, TEXT the number or
  // corner at fault (each quoted text is cut after 200 bytes, with "…"):
  // "line LINE: "TEXT" is not a number";
  static EImportError NotANumber(std::string_view path, std::uint64_t line, std::string_view text);
  // "line LINE: "TEXT" is not a corner" (of the forms "i", "i/j", "i//k", "i/j/k");
  static EImportError NotACorner(std::string_view path, std::uint64_t line, std::string_view text);
  // "line LINE: "TEXT" is out of range" (of a float, or an index of a 32-bit integer);
  static EImportError NumberOutOfRange(std::string_view path, std::uint64_t line, std::string_view text);
  // "line LINE: "TEXT" is not a finite number" ("inf", "nan");
  static EImportError NumberNotFinite(std::string_view path, std::uint64_t line, std::string_view text);
  // "line LINE: "TEXT" refers to no WHAT" (an index 0, or counting back past
  // the first), WHAT "vertex", "texture coordinate" or "normal";
  static EImportError IndexOfNothing(std::string_view path, std::uint64_t line, std::string_view text,
                                     std::string_view what);
  // "line LINE: "TEXT" has too few numbers", TEXT the line.
  static EImportError TooFewNumbers(std::string_view path, std::uint64_t line, std::string_view text);

  // "it requires the glTF extension NAME, which is not read".
  static EImportError RequiredExtension(std::string_view path, std::string_view extension);
  // "a buffer file is read only as far as a buffer's byteLength, and none
  // was found for it": a file beside the glTF that no buffer names.
  static EImportError UnplannedBufferRead(std::string_view path);

private:
  using Exception::Exception;
};

// What a model cannot hold and the reader leaves out, one warning per kind
// and file.
enum class TIgnoredPart { Normals, Lines, Points, Skins, MorphTargets, ShortFaces };

// "Warning: "PATH" has normals; they are left out" (and so on per kind).
std::string IgnoredPartWarning(std::string_view path, TIgnoredPart part);

// "Warning: "PATH" has no material library beside it ("LIBRARY"); the
// materials are named after its usemtl lines".
std::string NoMaterialLibraryWarning(std::string_view path, std::string_view libraryPath);

// A warning of the reader library, passed on: "Warning: "PATH": TEXT".
std::string ReaderWarning(std::string_view path, std::string_view libraryText);

} // namespace vk0
