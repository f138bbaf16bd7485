/*
 * Words the failures and warnings of reading a glTF or OBJ file. Each error function builds a
 * reason, CannotImport puts the quoted path in front, and the private inherited constructor stores
 * the result, so code outside the class makes a new EImportError only through these functions.
 * They return the error and leave the throw to the caller. Names and numbers quoted from the input
 * are cut by QuotedInput first, while paths appear in full. Warnings are returned as strings that
 * begin with "Warning: " and the path.
 */
#include "errors/import_errors.h"

#include "errors/trailing_characters.h"

namespace vk0 {
namespace {

// Quotation marks inside the text are not escaped: a"b becomes "a"b". The result is for reading,
// not for parsing back.
std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append(1, '"').append(text).append(1, '"');
  return quoted;
}

std::string CannotImport(std::string_view path, std::string_view reason) {
  return "Cannot import " + Quoted(path) + ": " + std::string(reason);
}

// What a library's line may close with: blanks and full stops (the line
// breaks divide the lines).
constexpr std::string_view kLibraryLineEnd = " \t.";

// The library's lines, each trimmed and cut as input is quoted (they quote
// the file's URIs and names), the empty ones left out, joined by "; ".
std::string JoinedLines(std::string_view text) {
  // Traced: "Bad URI. \r\n\r\nNo mesh.\n" gives "Bad URI; No mesh". Each "\r\n" also yields an
  // empty line between its two characters, which the empty test below drops.
  std::string joined;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    // Trimming comes before the cut, so trailing blanks do not use up the 200 bytes. The limit
    // holds for each line, not for the joined text.
    const std::string line = QuotedInput(WithoutTrailing(text.substr(0, end), kLibraryLineEnd));
    if (!line.empty()) joined += (joined.empty() ? "" : "; ") + line;
    // The last line may have no break. Then end is npos, and end + 1 would wrap to 0, remove
    // nothing and loop forever, so the whole rest is removed instead.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return joined;
}

} // namespace

// Emptiness is tested after trimming, so a library text of nothing but breaks, blanks and full
// stops also gets the substitute reason.
EImportError EImportError::Rejected(std::string_view path, std::string_view libraryReason) {
  const std::string reason = JoinedLines(libraryReason);
  return EImportError(CannotImport(path, reason.empty() ? "the reader gave no reason" : reason));
}

EImportError EImportError::VertexOutOfRange(std::string_view path, std::uint64_t triangleNumber,
                                            std::uint64_t vertexNumber, std::uint64_t vertexCount) {
  return EImportError(CannotImport(path, "triangle " + std::to_string(triangleNumber) + " uses vertex " +
                                             std::to_string(vertexNumber) + ", but there are " +
                                             std::to_string(vertexCount) + " vertices"));
}

// Both numbers are expected counted from 1 and are printed unchanged: "triangle 3 uses texture
// coordinate 9, but there are 8".
EImportError EImportError::TexCoordOutOfRange(std::string_view path, std::uint64_t triangleNumber,
                                              std::uint64_t texCoordNumber, std::uint64_t texCoordCount) {
  return EImportError(CannotImport(path, "triangle " + std::to_string(triangleNumber) + " uses texture coordinate " +
                                             std::to_string(texCoordNumber) + ", but there are " +
                                             std::to_string(texCoordCount)));
}

EImportError EImportError::AccessorOutOfBuffer(std::string_view path, std::uint64_t accessor) {
  return EImportError(CannotImport(path, "accessor " + std::to_string(accessor) + " does not fit its buffer"));
}

// The expected type brings its own article, as in "a VEC3 of FLOAT", because it is placed straight
// after "is not".
EImportError EImportError::AccessorType(std::string_view path, std::uint64_t accessor, std::string_view expected) {
  return EImportError(CannotImport(path, "accessor " + std::to_string(accessor) + " is not " + std::string(expected)));
}

// The mesh is passed first but named last: mesh 2 and primitive 0 read "primitive 0 of mesh 2".
// Both have the same type, so swapped arguments would still compile.
EImportError EImportError::NoPositions(std::string_view path, std::uint64_t mesh, std::uint64_t primitive) {
  return EImportError(CannotImport(path, "primitive " + std::to_string(primitive) + " of mesh " + std::to_string(mesh) +
                                             " has no positions"));
}

// glTF defines the modes 0 to 6, so 7 is the first one this can truthfully name.
EImportError EImportError::UnknownMode(std::string_view path, std::uint64_t mesh, std::uint64_t primitive, int mode) {
  return EImportError(CannotImport(path, "primitive " + std::to_string(primitive) + " of mesh " + std::to_string(mesh) +
                                             " has the unknown mode " + std::to_string(mode)));
}

EImportError EImportError::SparseAccessor(std::string_view path, std::uint64_t accessor) {
  return EImportError(CannotImport(path, "accessor " + std::to_string(accessor) + " is sparse, which is not read"));
}

EImportError EImportError::MissingPart(std::string_view path, std::string_view part, std::string_view target) {
  return EImportError(
      CannotImport(path, std::string(part) + " refers to " + std::string(target) + ", which the file does not have"));
}

EImportError EImportError::NodeReachedTwice(std::string_view path, std::uint64_t node) {
  return EImportError(CannotImport(path, "node " + std::to_string(node) + " is reached twice in the node tree"));
}

// The wording holds only when byteCount is strictly above the limit; a file of exactly the limit
// must not be reported this way.
EImportError EImportError::TooLarge(std::string_view path, std::uint64_t byteCount, std::uint64_t limit) {
  return EImportError(CannotImport(path, "the file has " + std::to_string(byteCount) + " bytes, more than the " +
                                             std::to_string(limit) + " that are read"));
}

EImportError EImportError::TooShort(std::string_view path, std::uint64_t byteCount, std::uint64_t needed) {
  return EImportError(CannotImport(path, "the file has " + std::to_string(byteCount) + " bytes, fewer than the " +
                                             std::to_string(needed) + " that are needed"));
}

EImportError EImportError::NotRegularFile(std::string_view path) {
  return EImportError(CannotImport(path, "it is not an ordinary file (a pipe, socket or device), which is not read"));
}

// The name is cut before it is quoted; the other way round, a 300-byte name would lose its closing
// quotation mark.
EImportError EImportError::NameNotInCodePage(std::string_view path, std::string_view name) {
  return EImportError(CannotImport(path, "material " + Quoted(QuotedInput(name)) +
                                             " has a character that Windows-1252 has no byte for"));
}

// The length is passed in, not measured from the name, so it stays true when the name is cut: one
// of 260 bytes shows at most 200 and an ellipsis, yet reads "is 260 bytes long". The 50 is part of
// the text and has to follow any change of the limit.
EImportError EImportError::NameTooLong(std::string_view path, std::string_view name, std::uint64_t byteCount) {
  return EImportError(CannotImport(path, "material " + Quoted(QuotedInput(name)) + " is " + std::to_string(byteCount) +
                                             " bytes long; a model's names hold at most 50"));
}

EImportError EImportError::NotANumber(std::string_view path, std::uint64_t line, std::string_view text) {
  return EImportError(
      CannotImport(path, "line " + std::to_string(line) + ": " + Quoted(QuotedInput(text)) + " is not a number"));
}

EImportError EImportError::NotACorner(std::string_view path, std::uint64_t line, std::string_view text) {
  return EImportError(
      CannotImport(path, "line " + std::to_string(line) + ": " + Quoted(QuotedInput(text)) + " is not a corner"));
}

EImportError EImportError::NumberOutOfRange(std::string_view path, std::uint64_t line, std::string_view text) {
  return EImportError(
      CannotImport(path, "line " + std::to_string(line) + ": " + Quoted(QuotedInput(text)) + " is out of range"));
}

EImportError EImportError::NumberNotFinite(std::string_view path, std::uint64_t line, std::string_view text) {
  return EImportError(CannotImport(path, "line " + std::to_string(line) + ": " + Quoted(QuotedInput(text)) +
                                             " is not a finite number"));
}

// The last argument is a bare noun, since "no" precedes it: "-9" with "vertex" reads: "-9" refers
// to no vertex.
EImportError EImportError::IndexOfNothing(std::string_view path, std::uint64_t line, std::string_view text,
                                          std::string_view what) {
  return EImportError(CannotImport(path, "line " + std::to_string(line) + ": " + Quoted(QuotedInput(text)) +
                                             " refers to no " + std::string(what)));
}

EImportError EImportError::TooFewNumbers(std::string_view path, std::uint64_t line, std::string_view text) {
  return EImportError(
      CannotImport(path, "line " + std::to_string(line) + ": " + Quoted(QuotedInput(text)) + " has too few numbers"));
}

std::string IgnoredPartWarning(std::string_view path, TIgnoredPart part) {
  // The switch has no default, so a compiler that checks enum switches can point out a kind added
  // without a case. Such a kind would keep this empty text, and the warning would stop after
  // "has".
  const char* what = "";
  switch (part) {
  case TIgnoredPart::Normals: what = "normals; they are left out"; break;
  case TIgnoredPart::Lines: what = "lines; they are left out"; break;
  case TIgnoredPart::Points: what = "points; they are left out"; break;
  case TIgnoredPart::Skins: what = "skins; they are left out"; break;
  case TIgnoredPart::MorphTargets: what = "morph targets; they are left out"; break;
  case TIgnoredPart::ShortFaces: what = "faces of fewer than three corners; they are left out"; break;
  }
  return "Warning: " + Quoted(path) + " has " + what;
}

std::string NoMaterialLibraryWarning(std::string_view path, std::string_view libraryPath) {
  return "Warning: " + Quoted(path) + " has no material library beside it (" + Quoted(libraryPath) +
         "); the materials are named after its usemtl lines";
}

// Unlike in Rejected, the text is neither split nor trimmed: line breaks within the first 200
// bytes stay in the warning.
std::string ReaderWarning(std::string_view path, std::string_view libraryText) {
  return "Warning: " + Quoted(path) + ": " + QuotedInput(libraryText);
}

EImportError EImportError::RequiredExtension(std::string_view path, std::string_view extension) {
  return EImportError(
      CannotImport(path, "it requires the glTF extension " + Quoted(QuotedInput(extension)) + ", which is not read"));
}

// The blank that ends the first literal is needed, because adjacent literals are joined with
// nothing between them.
EImportError EImportError::UnplannedBufferRead(std::string_view path) {
  return EImportError(CannotImport(path,
                                   "a buffer file is read only as far as a buffer's byteLength, and none was "
                                   "found for it"));
}

} // namespace vk0
