#include "export/mesh_file.h"

#include "export/file_comments.h"
#include "export/line_writer.h"
#include "export/material_switches.h"
#include "io/file_sink.h"
#include "model/file_axes.h"
#include "os/memory.h"
#include "text/float_text_buffer.h"
#include "text/number_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>

namespace vk0 {
namespace {

constexpr std::size_t kMaxPositionLine = 2 + 3 * kFloatTextMaxLength + 2; // "v " x " " y " " z
constexpr std::size_t kMaxTextureLine = 3 + 2 * kFloatTextMaxLength + 1;  // "vt " u " " v
constexpr std::size_t kCornerSlot = 16;
constexpr std::size_t kMaxFaceLine = 1 + 3 * kCornerSlot; // "f" and three whole corner slots

char* PutText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

char* PutFloat(char* out, float value) { return out + WriteFloatText(value, kFileDecimalPoint, out); }

// " n/n" for a corner's number n, from 1 to 65536: at most 12 characters.
char* PutCorner(char* out, std::uint32_t n) {
  *out++ = ' ';
  char* digitsEnd = std::to_chars(out, out + 5, n).ptr;
  *digitsEnd = '/';
  const auto length = static_cast<std::size_t>(digitsEnd - out);
  std::memcpy(digitsEnd + 1, out, length);
  return digitsEnd + 1 + length;
}

// The corner text " n/n" of every vertex, made once per mesh: a face line
// then copies three whole slots instead of working out digits, which is
// most of the time a large mesh takes. Each slot holds the text and, in its
// last byte, the text's length. An index at or beyond the vertex count
// (only in a damaged model) is written digit by digit.
class TCornerTexts {
public:
  explicit TCornerTexts(std::size_t vertexCount)
      : count_(std::min<std::size_t>(vertexCount, 65536)), slots_(count_ * kCornerSlot) {
    PrepareForWriting(slots_.data(), slots_.size()); // one request rather than a fault per page
    // The number's digits, right-aligned in a field of five and counted up
    // by one per slot, so no slot needs a division.
    char digits[5] = {'0', '0', '0', '0', '0'};
    int length = 1;
    for (std::size_t i = 0; i < count_; ++i) {
      CountUp(digits, length);
      char* slot = slots_.data() + i * kCornerSlot;
      const char* first = digits + 5 - length;
      slot[0] = ' ';
      std::memcpy(slot + 1, first, static_cast<std::size_t>(length));
      slot[1 + length] = '/';
      std::memcpy(slot + 2 + length, first, static_cast<std::size_t>(length));
      slot[kCornerSlot - 1] = static_cast<char>(2 + 2 * length);
    }
  }

  // Writes the corner of the index; out needs room for a whole slot.
  char* Put(char* out, std::uint16_t index) const {
    if (index >= count_) return PutCorner(out, index + 1u);
    const char* slot = slots_.data() + index * kCornerSlot;
    std::memcpy(out, slot, kCornerSlot);
    return out + static_cast<unsigned char>(slot[kCornerSlot - 1]);
  }

private:
  // Adds one to the decimal number in the last length of the five digits;
  // a carry out of the leading digit makes the number one digit longer.
  static void CountUp(char (&digits)[5], int& length) {
    int at = 4;
    while (digits[at] == '9') digits[at--] = '0';
    ++digits[at];
    length = std::max(length, 5 - at);
  }

  std::size_t count_;
  TZeroedArray<char> slots_;
};

void AddVertexLines(TLineWriter& lines, const TMeshVertices& vertices) {
  vertices.ForEachChunk(TVertexPart::Position, [&lines](std::size_t, std::span<const TMeshVertex> chunk) {
    for (const TMeshVertex& vertex : chunk) {
      char* out = lines.BeginLine(kMaxPositionLine);
      out = PutText(out, "v ");
      out = PutFloat(out, FileX(vertex.X));
      *out++ = ' ';
      out = PutFloat(out, vertex.Y);
      *out++ = ' ';
      out = PutFloat(out, vertex.Z);
      lines.EndLine(out);
    }
  });
  vertices.ForEachChunk(TVertexPart::TexCoord, [&lines](std::size_t, std::span<const TMeshVertex> chunk) {
    for (const TMeshVertex& vertex : chunk) {
      char* out = lines.BeginLine(kMaxTextureLine);
      out = PutText(out, "vt ");
      out = PutFloat(out, vertex.U);
      *out++ = ' ';
      out = PutFloat(out, ObjV(vertex.V));
      lines.EndLine(out);
    }
  });
}

// The face lines, with "usemtl" before the triangle where a group starts.
void AddFaceLines(TLineWriter& lines, const TModelHeader& header, const TVarnokmesh& model, std::size_t vertexCount) {
  const std::size_t triangles = TriangleCount(header, model);
  const std::vector<TMaterialSwitch> switches = MaterialSwitches(header, model);
  auto nextSwitch = switches.begin();
  const TCornerTexts cornerTexts(vertexCount);
  for (std::size_t l = 0; l < triangles; ++l) {
    const std::uint16_t* corners = TriangleCorners(model, l);
    if (nextSwitch != switches.end() && l == nextSwitch->FirstTriangle) {
      lines.Add({"usemtl material_", model.Materials[nextSwitch->Group].Text()});
      ++nextSwitch;
    }
    char* out = lines.BeginLine(kMaxFaceLine);
    *out++ = 'f';
    for (const std::uint16_t corner : ReversedCorners(corners[0], corners[1], corners[2]))
      out = cornerTexts.Put(out, corner);
    lines.EndLine(out);
  }
}

} // namespace

void PutMesh(const TByteSink& sink, const TModelHeader& header, const TVarnokmesh& model, const TMeshVertices& vertices,
             const std::function<void()>& betweenVerticesAndFaces, const std::optional<std::string>& libraryLine) {
  TLineWriter lines(sink);
  lines.Add(kMeshFileTitle);
  lines.Add({"# ", kMakerWebAddress});
  if (libraryLine) lines.Add(*libraryLine);
  lines.Add("o Modell");
  AddVertexLines(lines, vertices);
  if (betweenVerticesAndFaces) betweenVerticesAndFaces();
  AddFaceLines(lines, header, model, vertices.size());
  lines.Flush();
}

TOutputFile WriteMeshFile(const std::string& path, const TModelHeader& header, const TVarnokmesh& model,
                          const std::function<void()>& betweenVerticesAndFaces,
                          const std::optional<std::string>& libraryLine) {
  return WriteMeshFile(path, header, model, TMeshVertices(model.Vertices), betweenVerticesAndFaces, libraryLine);
}

TOutputFile WriteMeshFile(const std::string& path, const TModelHeader& header, const TVarnokmesh& model,
                          const TMeshVertices& vertices, const std::function<void()>& betweenVerticesAndFaces,
                          const std::optional<std::string>& libraryLine) {
  TFileSink file(path);
  PutMesh(file.Sink(), header, model, vertices, betweenVerticesAndFaces, libraryLine);
  return file.Save();
}

} // namespace vk0
