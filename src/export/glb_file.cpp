#include "export/glb_file.h"

#include "errors/errors.h"
#include "export/glb_extras.h"
#include "export/material_switches.h"
#include "io/file_sink.h"
#include "io/memory_sink.h"
#include "model/quantize.h"
#include "numeric/little_endian.h" // the GLB's numbers are copied as they lie in memory
#include "text/name_separators.h"
#include "text/percent_encoding.h"
#include "text/windows_1252.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace vk0 {
namespace {

using TJson = nlohmann::ordered_json;

constexpr std::uint32_t kGlbMagic = 0x46546C67;      // "glTF"
constexpr std::uint32_t kJsonChunkType = 0x4E4F534A; // "JSON"
constexpr std::uint32_t kBinChunkType = 0x004E4942;  // "BIN\0"
constexpr std::uint64_t kFileHeaderSize = 12;
constexpr std::uint64_t kChunkHeaderSize = 8;
constexpr std::uint64_t kMaxFileSize = kGlbMaxFileSize;

constexpr int kFloat = 5126, kUnsignedByte = 5121, kUnsignedShort = 5123, kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962, kElementArrayBuffer = 34963;
constexpr int kPointsMode = 0;
// Accessors and buffer views alike: positions, texture coordinates, Aux
// bytes, then the codes where carried; the indices' come after those.
constexpr int kPositionPart = 0, kTexCoordPart = 1, kAuxPart = 2, kCodesPart = 3;
constexpr std::uint64_t kAuxStride = 4, kCodesStride = 8; // vertex attributes keep 4-byte steps

constexpr std::uint64_t PaddedTo4(std::uint64_t size) { return (size + 3) / 4 * 4; }

// Triangles [First, End) with one material, or none.
struct TTriangleRun {
  std::size_t First;
  std::size_t End;
  std::optional<std::size_t> Material;
};

std::vector<TTriangleRun> TriangleRuns(const TModelHeader& header, const TVarnokmesh& model) {
  const std::size_t triangles = TriangleCount(header, model);
  std::vector<TTriangleRun> runs;
  std::size_t runStart = 0;
  std::optional<std::size_t> material;
  for (const TMaterialSwitch& change : MaterialSwitches(header, model)) {
    if (change.FirstTriangle > runStart) runs.push_back({runStart, change.FirstTriangle, material});
    runStart = change.FirstTriangle;
    material = change.Group;
  }
  if (triangles > runStart) runs.push_back({runStart, triangles, material});
  return runs;
}

// Checks every corner against the vertex count and tells whether the
// largest needs 32 bits: 65535 would fit 16, but glTF keeps the largest
// value of an index type for restarting strips and forbids it in indices.
bool NeedsWideIndices(const TVarnokmesh& model, std::uint64_t vertexCount, std::size_t triangles) {
  const std::size_t reached = TrianglesReached(model, triangles);
  std::uint16_t largest = 0;
  for (std::size_t corner = 0; corner < 3 * reached; ++corner) {
    const std::uint16_t index = model.Indices[corner];
    if (index >= vertexCount) throw EVertexIndexOutOfRange(corner / 3 + 1, std::uint64_t{index} + 1, vertexCount);
    largest = std::max(largest, index);
  }
  // The zero corners of the triangles after those.
  if (reached < triangles && vertexCount == 0) throw EVertexIndexOutOfRange(reached + 1, 1, vertexCount);
  return largest == std::numeric_limits<std::uint16_t>::max();
}

struct TBounds {
  std::array<float, 3> Min, Max;
};

// The positions as the file holds them, (-X, Y, Z), and their bounds.
TBounds PositionBounds(const TMeshVertices& vertices) {
  if (const auto range = vertices.PositionRangeFromCodes()) // finite, and without zeros whose sign could differ
    return {{-range->Max[0], range->Min[1], range->Min[2]}, {-range->Min[0], range->Max[1], range->Max[2]}};
  TBounds bounds{{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::infinity()},
                 {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity()}};
  vertices.ForEachChunk(TVertexPart::Position, [&bounds](std::size_t first, std::span<const TMeshVertex> chunk) {
    for (std::size_t i = 0; i < chunk.size(); ++i) {
      const std::array<float, 3> position = {-chunk[i].X, chunk[i].Y, chunk[i].Z};
      for (std::size_t axis = 0; axis < 3; ++axis) {
        if (!std::isfinite(position[axis])) throw ENonFinitePosition(first + i + 1);
        bounds.Min[axis] = std::min(bounds.Min[axis], position[axis]);
        bounds.Max[axis] = std::max(bounds.Max[axis], position[axis]);
      }
    }
  });
  return bounds;
}

// The indices after the last whole triangle, as the model holds them.
std::vector<std::uint16_t> LeftoverIndices(const TModelHeader& header, const TVarnokmesh& model,
                                           std::size_t triangles) {
  const std::size_t indexCount =
      header.IndexCount <= 0 ? 0 : std::min(static_cast<std::size_t>(header.IndexCount), model.Indices.size());
  std::vector<std::uint16_t> leftover;
  for (std::size_t i = 3 * triangles; i < indexCount; ++i)
    leftover.push_back(i < model.IndicesFilled ? model.Indices[i] : std::uint16_t{0});
  return leftover;
}

TJson ModelExtras(const TModelHeader& header, const TVarnokmesh& model, std::uint64_t vertexCount,
                  std::size_t triangles) {
  const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
  TJson carried = {{"version", kExtrasVersion},
                   {kScaleBitsKey, {bits(header.Scale.X), bits(header.Scale.Y), bits(header.Scale.Z)}},
                   {kVertexCountKey, vertexCount},
                   {kTriangleCountKey, triangles}};
  if (const std::vector<std::uint16_t> leftover = LeftoverIndices(header, model, triangles); !leftover.empty())
    carried[kLeftoverIndicesKey] = leftover;
  return {{kExtrasKey, std::move(carried)}};
}

// The scale the positions are shown with: the model's, with 1 on each axis
// whose scale is not finite, where no glTF position could show the codes.
TScale ShownScale(const TScale& scale) {
  const auto shown = [](float range) { return std::isfinite(range) ? range : 1.0f; };
  return {shown(scale.X), shown(scale.Y), shown(scale.Z)};
}

TJson GroupExtras(const TFaceGroup& group) {
  return {{kExtrasKey, {{kGroupKey, {group.Value0, group.FirstFace, group.FaceCount, group.Value3, group.Value4}}}}};
}

// Whether every code gives a float of its own under the range, so that the
// nearest code to each float, which packing takes, is the code again.
bool EveryCodeDistinct(float range) {
  if (!FollowsCodeOrder(range)) return false;
  float previous = Dequantize(0, range);
  for (std::uint32_t code = 1; code <= std::numeric_limits<std::uint16_t>::max(); ++code) {
    const float value = Dequantize(static_cast<std::uint16_t>(code), range);
    if (value == previous) return false;
    previous = value;
  }
  return true;
}

// Whether some vertex's position code would not come back from its float:
// only then does the file carry the codes. Texture coordinates always come
// back (U is written as it is, and 1 + V stays nearest its own code).
bool CodesNeedCarrying(const TMeshVertices& vertices, const TScale& scale) {
  const auto codes = vertices.FilledCodes();
  if (!codes) return false;
  const float ranges[3] = {scale.X, scale.Y, scale.Z};
  constexpr std::uint16_t TPackedVertex::*kAxes[3] = {&TPackedVertex::PX, &TPackedVertex::PY, &TPackedVertex::PZ};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const float range = ranges[axis];
    if (!std::isfinite(range)) { // the positions show other values
      if (vertices.size() > 0) return true;
      continue;
    }
    if (EveryCodeDistinct(range)) continue;
    const auto comesBack = [range](std::uint16_t code) { return Quantize(Dequantize(code, range), range) == code; };
    if (codes->size() < vertices.size() && !comesBack(0)) return true; // the zero codes after the filled ones
    for (const TPackedVertex& vertex : *codes)
      if (!comesBack(vertex.*kAxes[axis])) return true;
  }
  return false;
}

// The bounds of a file that has a mesh: one with triangles (whose
// positions must be finite), or one with vertices only, finite, kept as
// points. None for a file without a mesh.
std::optional<TBounds> PlannedBounds(const TMeshVertices& vertices, std::size_t triangles) {
  if (triangles > 0) return PositionBounds(vertices);
  if (vertices.size() == 0) return std::nullopt;
  try {
    return PositionBounds(vertices);
  } catch (const ENonFinitePosition&) {
    return std::nullopt; // such vertices were never written, and no glTF holds them
  }
}

// The URI of a material's image: "\\" is a folder separator, as in the
// game's own names.
std::string ImageUri(const std::string& utf8Name) { return PercentEncodedPath(WithSlashSeparators(utf8Name)); }

// Each embedded image's place in the binary chunk, after the mesh's data.
struct TEmbeddedView {
  int View;
  std::string_view MimeType;
};
struct TEmbeddedViews {
  std::map<std::string, TEmbeddedView> ViewOfName; // by the material's name as the model holds it
  std::vector<const TGlbImage*> Images;  // in the chunk's order
  std::uint64_t ChunkLength = 0;
};

// Adds a buffer view for each embedded image that some material names, its
// bytes starting at a multiple of 4 after what the chunk holds so far.
TEmbeddedViews AddEmbeddedViews(TJson& json, const TVarnokmesh& model, const TGlbContent& content,
                                std::uint64_t meshLength) {
  TEmbeddedViews embedded;
  embedded.ChunkLength = meshLength;
  for (const TMaterialName& record : model.Materials) {
    const std::string name(record.Text());
    const auto image = content.Embedded.find(name);
    if (name.empty() || image == content.Embedded.end() || embedded.ViewOfName.contains(name)) continue;
    if (!json.contains("bufferViews")) json["bufferViews"] = TJson::array();
    embedded.ViewOfName[name] = {static_cast<int>(json["bufferViews"].size()), image->second.MimeType};
    const std::uint64_t offset = PaddedTo4(embedded.ChunkLength);
    json["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", image->second.Bytes.size()}});
    embedded.Images.push_back(&image->second);
    embedded.ChunkLength = offset + image->second.Bytes.size();
  }
  if (!embedded.Images.empty()) json["buffers"] = TJson::array({{{"byteLength", embedded.ChunkLength}}});
  return embedded;
}

void AddMaterials(TJson& json, const TVarnokmesh& model, const TEmbeddedViews& embedded) {
  TJson materials = TJson::array(), textures = TJson::array(), images = TJson::array();
  for (std::size_t k = 0; k < model.Materials.size(); ++k) {
    const TMaterialName& record = model.Materials[k];
    const std::string name = Utf8FromWindows1252(record.Text());
    TJson pbr = {{"metallicFactor", 0}}; // the OBJ's materials are not metals
    if (!name.empty()) {
      pbr["baseColorTexture"] = {{"index", textures.size()}};
      textures.push_back({{"source", images.size()}});
      const auto view = embedded.ViewOfName.find(std::string(record.Text()));
      if (view == embedded.ViewOfName.end())
        images.push_back({{"uri", ImageUri(name)}});
      else
        images.push_back({{"bufferView", view->second.View}, {"mimeType", view->second.MimeType}});
    }
    TJson material = {{"name", "material_" + name}, {"pbrMetallicRoughness", std::move(pbr)}};
    if (k < model.Groups.size()) material["extras"] = GroupExtras(model.Groups[k]);
    materials.push_back(std::move(material));
  }
  if (!materials.empty()) json["materials"] = std::move(materials);
  if (!textures.empty()) json["textures"] = std::move(textures);
  if (!images.empty()) json["images"] = std::move(images);
}

TJson Accessor(int view, std::uint64_t byteOffset, int componentType, std::uint64_t count, const char* type) {
  TJson accessor = {{"bufferView", view}};
  if (byteOffset != 0) accessor["byteOffset"] = byteOffset;
  accessor["componentType"] = componentType;
  accessor["count"] = count;
  accessor["type"] = type;
  return accessor;
}

TJson BufferView(std::uint64_t byteOffset, std::uint64_t byteLength, int target, std::uint64_t byteStride = 0) {
  TJson view = {{"buffer", 0}, {"byteOffset", byteOffset}, {"byteLength", byteLength}};
  if (byteStride != 0) view["byteStride"] = byteStride;
  view["target"] = target;
  return view;
}

// The mesh's part of the JSON: the node, the mesh with one primitive per
// run (or, without triangles, one of points that keeps the vertices), the
// accessors, the buffer views and the buffer.
void AddMesh(TJson& json, const std::vector<TTriangleRun>& runs, std::uint64_t vertexCount,
             const TGlbBinaryLayout& layout, const TBounds& bounds, const std::string& modelName) {
  json["scenes"] = TJson::array({{{"nodes", {0}}}});
  json["nodes"] = TJson::array({{{"name", modelName}, {"mesh", 0}}});
  TJson accessors = TJson::array(), primitives = TJson::array();
  TJson positions = Accessor(kPositionPart, 0, kFloat, vertexCount, "VEC3");
  positions["min"] = bounds.Min;
  positions["max"] = bounds.Max;
  accessors.push_back(std::move(positions));
  accessors.push_back(Accessor(kTexCoordPart, 0, kFloat, vertexCount, "VEC2"));
  TJson aux = Accessor(kAuxPart, 0, kUnsignedByte, vertexCount, "VEC2");
  aux["normalized"] = true;
  accessors.push_back(std::move(aux));
  TJson attributes = {{"POSITION", kPositionPart}, {"TEXCOORD_0", kTexCoordPart}, {kAuxAttribute, kAuxPart}};
  TJson views = TJson::array({BufferView(0, 12 * vertexCount, kArrayBuffer),
                              BufferView(layout.TexCoordsOffset, 8 * vertexCount, kArrayBuffer),
                              BufferView(layout.AuxOffset, kAuxStride * vertexCount, kArrayBuffer, kAuxStride)});
  if (layout.CodesOffset != 0) {
    accessors.push_back(Accessor(kCodesPart, 0, kUnsignedShort, vertexCount, "VEC3"));
    attributes[kCodesAttribute] = kCodesPart;
    views.push_back(BufferView(layout.CodesOffset, kCodesStride * vertexCount, kArrayBuffer, kCodesStride));
  }
  const int indexView = static_cast<int>(views.size());
  const int indexType = layout.IndexSize == 2 ? kUnsignedShort : kUnsignedInt;
  for (const TTriangleRun& run : runs) {
    TJson primitive = {{"attributes", attributes}, {"indices", accessors.size()}}; // the accessor added next
    if (run.Material) primitive["material"] = *run.Material;
    primitives.push_back(std::move(primitive));
    accessors.push_back(
        Accessor(indexView, 3 * run.First * layout.IndexSize, indexType, 3 * (run.End - run.First), "SCALAR"));
  }
  if (runs.empty()) primitives.push_back({{"attributes", attributes}, {"mode", kPointsMode}});
  if (layout.ByteLength > layout.IndicesOffset)
    views.push_back(BufferView(layout.IndicesOffset, layout.ByteLength - layout.IndicesOffset, kElementArrayBuffer));
  json["meshes"] = TJson::array({{{"name", modelName}, {"primitives", std::move(primitives)}}});
  json["accessors"] = std::move(accessors);
  json["bufferViews"] = std::move(views);
  json["buffers"] = TJson::array({{{"byteLength", layout.ByteLength}}});
}

template <typename T> std::uint8_t* Put(std::uint8_t* out, T value) {
  std::memcpy(out, &value, sizeof value);
  return out + sizeof value;
}

// Bytes gathered in one small reused buffer and handed to the sink each
// time it fills, so a file of any size never sits whole in memory.
class TChunkedBytes {
public:
  explicit TChunkedBytes(const TByteSink& sink)
      : sink_(sink), buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize)) {}

  void PutBytes(const void* data, std::size_t count) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (count > 0) {
      if (used_ == kBufferSize) Flush();
      const std::size_t piece = std::min(count, kBufferSize - used_);
      std::memcpy(buffer_.get() + used_, bytes, piece);
      used_ += piece, bytes += piece, count -= piece;
    }
  }

  // Writes count records of recordSize bytes, putRecord(out, i) writing
  // record i at out, as many at a time as the buffer holds.
  template <typename TPutRecord> void PutRecords(std::size_t count, std::size_t recordSize, TPutRecord putRecord) {
    for (std::size_t i = 0; i < count;) {
      const std::size_t fitting = std::min(count - i, (kBufferSize - used_) / recordSize);
      if (fitting == 0) {
        Flush();
        continue;
      }
      std::uint8_t* out = buffer_.get() + used_;
      for (const std::size_t end = i + fitting; i < end; ++i, out += recordSize) putRecord(out, i);
      used_ += fitting * recordSize;
    }
  }

  void Flush() {
    if (used_ > 0) sink_(buffer_.get(), used_);
    used_ = 0;
  }

private:
  static constexpr std::size_t kBufferSize = 256 * 1024;
  const TByteSink& sink_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t used_ = 0;
};

template <typename TIndex> void PutIndices(TChunkedBytes& bytes, const TVarnokmesh& model, std::size_t triangles) {
  const std::size_t reached = TrianglesReached(model, triangles);
  const std::uint16_t* indices = model.Indices.data();
  bytes.PutRecords(reached, 3 * sizeof(TIndex), [indices](std::uint8_t* out, std::size_t l) {
    const std::uint16_t* corners = indices + 3 * l;
    const TIndex reversed[3] = {corners[2], corners[1], corners[0]};
    std::memcpy(out, reversed, sizeof reversed);
  });
  bytes.PutRecords(triangles - reached, 3 * sizeof(TIndex),
                   [](std::uint8_t* out, std::size_t) { std::memset(out, 0, 3 * sizeof(TIndex)); });
}

// Each vertex's Aux bytes, padded to kAuxStride.
void PutAux(TChunkedBytes& bytes, const TMeshVertices& vertices) {
  if (const auto codes = vertices.FilledCodes()) {
    bytes.PutRecords(codes->size(), kAuxStride, [&codes](std::uint8_t* out, std::size_t i) {
      Put(Put(Put(out, (*codes)[i].Aux0), (*codes)[i].Aux1), std::uint16_t{0});
    });
    bytes.PutRecords(vertices.size() - codes->size(), kAuxStride,
                     [](std::uint8_t* out, std::size_t) { std::memset(out, 0, kAuxStride); });
    return;
  }
  // Unpacked vertices hold each byte as its fraction of 256.
  vertices.ForEachChunk(TVertexPart::Position, [&bytes](std::size_t, std::span<const TMeshVertex> chunk) {
    bytes.PutRecords(chunk.size(), kAuxStride, [chunk](std::uint8_t* out, std::size_t i) {
      Put(Put(Put(out, static_cast<std::uint8_t>(chunk[i].Aux0 * 256)), static_cast<std::uint8_t>(chunk[i].Aux1 * 256)),
          std::uint16_t{0});
    });
  });
}

// Each vertex's position codes, padded to kCodesStride.
void PutCodes(TChunkedBytes& bytes, const TMeshVertices& vertices) {
  const std::span<const TPackedVertex> codes = *vertices.FilledCodes();
  bytes.PutRecords(codes.size(), kCodesStride, [codes](std::uint8_t* out, std::size_t i) {
    Put(Put(Put(Put(out, codes[i].PX), codes[i].PY), codes[i].PZ), std::uint16_t{0});
  });
  bytes.PutRecords(vertices.size() - codes.size(), kCodesStride,
                   [](std::uint8_t* out, std::size_t) { std::memset(out, 0, kCodesStride); });
}

void PutBinary(TChunkedBytes& bytes, const TVarnokmesh& model, const TMeshVertices& vertices,
               const TGlbBinaryLayout& layout, std::size_t triangles) {
  vertices.ForEachChunk(TVertexPart::Position, [&bytes](std::size_t, std::span<const TMeshVertex> chunk) {
    bytes.PutRecords(chunk.size(), 12, [chunk](std::uint8_t* out, std::size_t i) {
      Put(Put(Put(out, -chunk[i].X), chunk[i].Y), chunk[i].Z);
    });
  });
  vertices.ForEachChunk(TVertexPart::TexCoord, [&bytes](std::size_t, std::span<const TMeshVertex> chunk) {
    bytes.PutRecords(chunk.size(), 8,
                     [chunk](std::uint8_t* out, std::size_t i) { Put(Put(out, chunk[i].U), 1.0f + chunk[i].V); });
  });
  PutAux(bytes, vertices);
  if (layout.CodesOffset != 0) PutCodes(bytes, vertices);
  if (layout.IndexSize == 2)
    PutIndices<std::uint16_t>(bytes, model, triangles);
  else
    PutIndices<std::uint32_t>(bytes, model, triangles);
}

} // namespace

TGlbBinaryLayout GlbBinaryLayout(std::uint64_t vertexCount, std::uint64_t triangleCount, bool wideIndices,
                                 bool carriesCodes) {
  // The least the rest of the file takes: its header, both chunk headers
  // and a JSON text of 4 bytes.
  constexpr std::uint64_t kSmallestRest = kFileHeaderSize + 2 * kChunkHeaderSize + 4;
  TGlbBinaryLayout layout;
  layout.TexCoordsOffset = 12 * vertexCount;
  layout.AuxOffset = layout.TexCoordsOffset + 8 * vertexCount;
  layout.IndicesOffset = layout.AuxOffset + kAuxStride * vertexCount;
  if (carriesCodes) {
    layout.CodesOffset = layout.IndicesOffset;
    layout.IndicesOffset += kCodesStride * vertexCount;
  }
  layout.IndexSize = wideIndices ? 4 : 2;
  layout.ByteLength = layout.IndicesOffset + 3 * layout.IndexSize * triangleCount;
  if (kSmallestRest + PaddedTo4(layout.ByteLength) > kMaxFileSize)
    throw EGlbTooLarge(kSmallestRest + PaddedTo4(layout.ByteLength));
  return layout;
}

TGlbPlan PlanGlb(const TModelHeader& header, const TVarnokmesh& model, const TMeshVertices& vertices,
                 const TGlbContent& content) {
  TGlbPlan plan;
  plan.Triangles = TriangleCount(header, model);
  plan.ShownScale = ShownScale(header.Scale);
  TJson json = {{"asset", {{"generator", "vk0-to-obj"}, {"version", "2.0"}}}, {"scene", 0}};
  const std::optional<TBounds> bounds = PlannedBounds(vertices.WithScale(plan.ShownScale), plan.Triangles);
  if (bounds) {
    const bool wideIndices = plan.Triangles > 0 && NeedsWideIndices(model, vertices.size(), plan.Triangles);
    plan.Binary =
        GlbBinaryLayout(vertices.size(), plan.Triangles, wideIndices, CodesNeedCarrying(vertices, header.Scale));
    AddMesh(json, TriangleRuns(header, model), vertices.size(), *plan.Binary, *bounds, content.ModelName);
  } else {
    json["scenes"] = TJson::array({TJson::object()});
  }
  const TEmbeddedViews embedded = AddEmbeddedViews(json, model, content, plan.Binary ? plan.Binary->ByteLength : 0);
  plan.Images = embedded.Images;
  plan.ChunkLength = embedded.ChunkLength;
  AddMaterials(json, model, embedded);
  json["asset"]["extras"] = ModelExtras(header, model, vertices.size(), plan.Triangles);
  plan.Json = json.dump();
  plan.Json.resize(PaddedTo4(plan.Json.size()), ' ');
  plan.FileSize = kFileHeaderSize + kChunkHeaderSize + plan.Json.size() +
                  (plan.ChunkLength > 0 || plan.Binary ? kChunkHeaderSize + PaddedTo4(plan.ChunkLength) : 0);
  if (plan.FileSize > kMaxFileSize) throw EGlbTooLarge(plan.FileSize);
  return plan;
}

void PutGlb(const TByteSink& sink, const TGlbPlan& plan, const TVarnokmesh& model, const TMeshVertices& vertices) {
  TChunkedBytes bytes(sink);
  std::uint8_t header[kFileHeaderSize + kChunkHeaderSize];
  Put(Put(Put(Put(Put(header, kGlbMagic), std::uint32_t{2}), static_cast<std::uint32_t>(plan.FileSize)),
          static_cast<std::uint32_t>(plan.Json.size())),
      kJsonChunkType);
  bytes.PutBytes(header, sizeof header);
  bytes.PutBytes(plan.Json.data(), plan.Json.size());
  if (plan.ChunkLength > 0 || plan.Binary) {
    const std::uint64_t chunkSize = PaddedTo4(plan.ChunkLength);
    std::uint8_t chunkHeader[kChunkHeaderSize];
    Put(Put(chunkHeader, static_cast<std::uint32_t>(chunkSize)), kBinChunkType);
    bytes.PutBytes(chunkHeader, sizeof chunkHeader);
    std::uint64_t written = 0;
    if (plan.Binary) {
      PutBinary(bytes, model, vertices.WithScale(plan.ShownScale), *plan.Binary, plan.Triangles);
      written = plan.Binary->ByteLength;
    }
    const std::uint8_t zeros[3] = {};
    for (const TGlbImage* image : plan.Images) {
      bytes.PutBytes(zeros, PaddedTo4(written) - written);
      bytes.PutBytes(image->Bytes.data(), image->Bytes.size());
      written = PaddedTo4(written) + image->Bytes.size();
    }
    bytes.PutBytes(zeros, chunkSize - written);
  }
  bytes.Flush();
}

std::vector<std::uint8_t> BuildGlb(const TModelHeader& header, const TVarnokmesh& model,
                                   const TGlbContent& content) {
  const TMeshVertices vertices(model.Vertices);
  const TGlbPlan plan = PlanGlb(header, model, vertices, content);
  std::vector<std::uint8_t> file;
  file.reserve(plan.FileSize);
  PutGlb(MemorySink(file), plan, model, vertices);
  return file;
}

TOutputFile WriteGlbFile(const std::string& path, const TModelHeader& header, const TVarnokmesh& model) {
  return WriteGlbFile(path, header, model, TMeshVertices(model.Vertices));
}

TOutputFile WriteGlbFile(const std::string& path, const TModelHeader& header, const TVarnokmesh& model,
                         const TMeshVertices& vertices, const TGlbContent& content) {
  const TGlbPlan plan = PlanGlb(header, model, vertices, content);
  TOutputFile file(path);
  PutGlb(OutputFileSink(file), plan, model, vertices);
  file.Close();
  return file;
}

} // namespace vk0
