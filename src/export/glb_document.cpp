/*
 * Builds the JSON chunk of a GLB and plans what follows the mesh in the binary chunk. GlbDocument
 * adds the mesh first, then a buffer view for each embedded image, continuing the mesh's view
 * numbers and byte offsets, and then the materials, which refer to those views by number. It
 * writes no file: the result holds the padded text, the images in chunk order and the chunk's
 * length, and the bytes written later must match them. The layout and bounds passed in must
 * therefore describe the same vertices and triangles as the counts.
 */
#include "export/glb_document.h"

#include "errors/errors.h"
#include "export/glb_extras.h"
#include "export/material_switches.h"
#include "model/file_axes.h"
#include "text/name_separators.h"
#include "text/percent_encoding.h"
#include "text/windows_1252.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <span>
#include <utility>

namespace vk0 {
namespace {

using TJson = nlohmann::ordered_json;

// These numbers are fixed by glTF and tell a reader how to take the bytes, so they must agree with
// the types glb_binary.cpp writes.
constexpr int kFloat = 5126, kUnsignedByte = 5121, kUnsignedShort = 5123, kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962, kElementArrayBuffer = 34963;
constexpr int kPointsMode = 0;
// Accessors and buffer views alike: positions, texture coordinates, Aux
// bytes, then the codes where carried; the indices' come after those.
constexpr int kPositionPart = 0, kTexCoordPart = 1, kAuxPart = 2, kCodesPart = 3;

// Triangles [First, End) with one material, or none.
struct TTriangleRun {
  std::size_t First;
  std::size_t End;
  std::optional<std::size_t> Material;
};

// Cuts [0, triangles) wherever the material changes. Switches at triangle 0 to group 0 and at 10
// to group 1, with 30 triangles, give [0, 10) with material 0 and [10, 30) with material 1.
// Triangles before the first switch get a run without a material. The switches must come in rising
// order of triangle.
std::vector<TTriangleRun> TriangleRuns(const TModelHeader& header, const TVarnokmesh& model, std::size_t triangles) {
  std::vector<TTriangleRun> runs;
  std::size_t runStart = 0;
  std::optional<std::size_t> material;
  for (const TMaterialSwitch& change : MaterialSwitches(header, model)) {
    // The run is closed with the old material before the new one is taken. A switch at the current
    // start closes nothing, so of two at the same triangle the later wins and no empty run
    // appears.
    if (change.FirstTriangle > runStart) runs.push_back({runStart, change.FirstTriangle, material});
    runStart = change.FirstTriangle;
    material = change.Group;
  }
  if (triangles > runStart) runs.push_back({runStart, triangles, material});
  return runs;
}

TGlbBounds PositionBounds(const TMeshVertices& vertices) {
  // FileX negates X, so the largest X becomes the smallest: -2 to 5 turns into -5 to 2. That is
  // why Max feeds the lower bound and Min the upper one on this axis alone.
  if (const auto range = vertices.PositionRangeFromCodes()) // finite, and without zeros whose sign could differ
    return {{FileX(range->Max[0]), range->Min[1], range->Min[2]}, {FileX(range->Min[0]), range->Max[1], range->Max[2]}};
  // Starting from the opposite infinities lets the first vertex set both ends. Without any vertex
  // they would stay infinite, which JSON cannot express.
  TGlbBounds bounds{{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                     std::numeric_limits<float>::infinity()},
                    {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                     -std::numeric_limits<float>::infinity()}};
  vertices.ForEachChunk(TVertexPart::Position, [&bounds](std::size_t first, std::span<const TMeshVertex> chunk) {
    for (std::size_t i = 0; i < chunk.size(); ++i) {
      const std::array<float, 3> position = {FileX(chunk[i].X), chunk[i].Y, chunk[i].Z};
      for (std::size_t axis = 0; axis < 3; ++axis) {
        // The test has to come before the comparisons: a NaN compares false with everything, so
        // min and max would pass over it in silence. The error counts vertices from 1 across all
        // chunks.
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
  // The header's count may be negative or exceed the array, so it is cut to what the model really
  // holds before it limits the loop.
  const std::size_t indexCount =
      header.IndexCount <= 0 ? 0 : std::min(static_cast<std::size_t>(header.IndexCount), model.Indices.size());
  std::vector<std::uint16_t> leftover;
  // With 7 indices and 2 triangles only index 6 is left over. Places the model has not filled
  // count as 0, as they do in the triangles.
  for (std::size_t i = 3 * triangles; i < indexCount; ++i)
    leftover.push_back(i < model.IndicesFilled ? model.Indices[i] : std::uint16_t{0});
  return leftover;
}

TJson ModelExtras(const TModelHeader& header, const TVarnokmesh& model, std::uint64_t vertexCount,
                  std::size_t triangles) {
  // The scale is kept as the bits of its floats, so it comes back exactly, even a NaN or an
  // infinity that a JSON number cannot hold.
  const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
  TJson carried = {{"version", kExtrasVersion},
                   {kScaleBitsKey, {bits(header.Scale.X), bits(header.Scale.Y), bits(header.Scale.Z)}},
                   {kVertexCountKey, vertexCount},
                   {kTriangleCountKey, triangles}};
  if (const std::vector<std::uint16_t> leftover = LeftoverIndices(header, model, triangles); !leftover.empty())
    carried[kLeftoverIndicesKey] = leftover;
  return {{kExtrasKey, std::move(carried)}};
}

TJson GroupExtras(const TFaceGroup& group) {
  // The five values carry no names in the file, so a reader can tell them apart only by position;
  // their order must stay.
  return {{kExtrasKey, {{kGroupKey, {group.Value0, group.FirstFace, group.FaceCount, group.Value3, group.Value4}}}}};
}

// The URI of a material's image: "\\" is a folder separator, as in the
// game's own names.
std::string ImageUri(const std::string& utf8Name) { return PercentEncodedPath(WithSlashSeparators(utf8Name)); }

// Each embedded image's place in the binary chunk, after the mesh's data.
struct TEmbeddedView {
  int View;
  std::string_view MimeType;
};
// Images points into the content's Embedded map and is handed on in the finished document, so that
// map must outlive both and stay unchanged.
struct TEmbeddedViews {
  std::map<std::string, TEmbeddedView> ViewOfName; // by the material's name as the model holds it
  std::vector<const TGlbImage*> Images;            // in the chunk's order
  std::uint64_t ChunkLength = 0;
};

// Adds a buffer view for each embedded image that some material names, its
// bytes starting at a multiple of 4 after what the chunk holds so far.
TEmbeddedViews AddEmbeddedViews(TJson& json, const TVarnokmesh& model, const TGlbContent& content,
                                std::uint64_t meshLength) {
  TEmbeddedViews embedded;
  embedded.ChunkLength = meshLength;
  // Going through the materials, not the embedded images, leaves out images that no material names
  // and sets the order in the chunk.
  for (const TMaterialName& record : model.Materials) {
    const std::string name(record.Text());
    const auto image = content.Embedded.find(name);
    // Materials that share a name share one view, so the image's bytes are stored once.
    if (name.empty() || image == content.Embedded.end() || embedded.ViewOfName.contains(name)) continue;
    // Without a mesh no view has been added yet, and the image's view then becomes number 0.
    if (!json.contains("bufferViews")) json["bufferViews"] = TJson::array();
    embedded.ViewOfName[name] = {static_cast<int>(json["bufferViews"].size()), image->second.MimeType};
    // With a mesh of 2700 bytes, an image of 1001 bytes starts at 2700 and ends at 3701; the next
    // one starts at 3704. ChunkLength itself stays unpadded.
    const std::uint64_t offset = GlbPadded(embedded.ChunkLength);
    json["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", image->second.Bytes.size()}});
    embedded.Images.push_back(&image->second);
    embedded.ChunkLength = offset + image->second.Bytes.size();
  }
  // Replaces the buffer AddMesh wrote, whose length covered the mesh alone, or creates it where
  // there is no mesh.
  if (!embedded.Images.empty()) json["buffers"] = TJson::array({{{"byteLength", embedded.ChunkLength}}});
  return embedded;
}

void AddMaterials(TJson& json, const TVarnokmesh& model, const TEmbeddedViews& embedded) {
  TJson materials = TJson::array(), textures = TJson::array(), images = TJson::array();
  for (std::size_t k = 0; k < model.Materials.size(); ++k) {
    const TMaterialName& record = model.Materials[k];
    // JSON text must be UTF-8, so the converted name goes into the document, while the lookup
    // below uses the name as the model holds it, the key of ViewOfName.
    const std::string name = Utf8FromWindows1252(record.Text());
    // glTF takes a missing metallicFactor as 1, fully metallic, so the 0 has to be written.
    TJson pbr = {{"metallicFactor", 0}}; // the OBJ's materials are not metals
    if (!name.empty()) {
      // The sizes are read before the additions, so they are the numbers of the entries added
      // next. A nameless material adds none: names "a", "" and "b" give materials 0 and 2 the
      // textures 0 and 1.
      pbr["baseColorTexture"] = {{"index", textures.size()}};
      textures.push_back({{"source", images.size()}});
      const auto view = embedded.ViewOfName.find(std::string(record.Text()));
      if (view == embedded.ViewOfName.end())
        images.push_back({{"uri", ImageUri(name)}});
      else
        images.push_back({{"bufferView", view->second.View}, {"mimeType", view->second.MimeType}});
    }
    TJson material = {{"name", "material_" + name}, {"pbrMetallicRoughness", std::move(pbr)}};
    // There may be fewer groups than materials; the materials beyond them go without extras.
    if (k < model.Groups.size()) material["extras"] = GroupExtras(model.Groups[k]);
    materials.push_back(std::move(material));
  }
  // glTF does not allow empty arrays at the top level, so a list without entries is left out
  // altogether.
  if (!materials.empty()) json["materials"] = std::move(materials);
  if (!textures.empty()) json["textures"] = std::move(textures);
  if (!images.empty()) json["images"] = std::move(images);
}

TJson Accessor(int view, std::uint64_t byteOffset, int componentType, std::uint64_t count, const char* type) {
  TJson accessor = {{"bufferView", view}};
  // An absent byteOffset means 0 in glTF.
  if (byteOffset != 0) accessor["byteOffset"] = byteOffset;
  accessor["componentType"] = componentType;
  accessor["count"] = count;
  accessor["type"] = type;
  return accessor;
}

TJson BufferView(std::uint64_t byteOffset, std::uint64_t byteLength, int target, std::uint64_t byteStride = 0) {
  TJson view = {{"buffer", 0}, {"byteOffset", byteOffset}, {"byteLength", byteLength}};
  // A stride of 0 stands for tightly packed data and is not written; the Aux bytes and codes need
  // one because padding follows each vertex's values.
  if (byteStride != 0) view["byteStride"] = byteStride;
  view["target"] = target;
  return view;
}

// The mesh's part of the JSON: the node, the mesh with one primitive per
// run (or, without triangles, one of points that keeps the vertices), the
// accessors, the buffer views and the buffer.
void AddMesh(TJson& json, const std::vector<TTriangleRun>& runs, std::uint64_t vertexCount,
             const TGlbBinaryLayout& layout, const TGlbBounds& bounds, const std::string& modelName) {
  json["scenes"] = TJson::array({{{"nodes", {0}}}});
  json["nodes"] = TJson::array({{{"name", modelName}, {"mesh", 0}}});
  TJson accessors = TJson::array(), primitives = TJson::array();
  TJson positions = Accessor(kPositionPart, 0, kFloat, vertexCount, "VEC3");
  // glTF demands min and max on the accessor of positions, and they must describe the values as
  // stored, X already negated.
  positions["min"] = bounds.Min;
  positions["max"] = bounds.Max;
  accessors.push_back(std::move(positions));
  accessors.push_back(Accessor(kTexCoordPart, 0, kFloat, vertexCount, "VEC2"));
  TJson aux = Accessor(kAuxPart, 0, kUnsignedByte, vertexCount, "VEC2");
  aux["normalized"] = true;
  accessors.push_back(std::move(aux));
  // All primitives use the same vertex arrays and differ only in their indices and material.
  TJson attributes = {{"POSITION", kPositionPart}, {"TEXCOORD_0", kTexCoordPart}, {kAuxAttribute, kAuxPart}};
  TJson views = TJson::array({BufferView(0, 12 * vertexCount, kArrayBuffer),
                              BufferView(layout.TexCoordsOffset, 8 * vertexCount, kArrayBuffer),
                              BufferView(layout.AuxOffset, kGlbAuxStride * vertexCount, kArrayBuffer, kGlbAuxStride)});
  // The codes must be added before anything for the indices: only then do their accessor and view
  // both get number 3, kCodesPart.
  if (layout.CodesOffset != 0) {
    accessors.push_back(Accessor(kCodesPart, 0, kUnsignedShort, vertexCount, "VEC3"));
    attributes[kCodesAttribute] = kCodesPart;
    views.push_back(BufferView(layout.CodesOffset, kGlbCodesStride * vertexCount, kArrayBuffer, kGlbCodesStride));
  }
  // This is the number of a view added only after the loop, 3 without codes and 4 with them, so no
  // other view may be added in between.
  const int indexView = static_cast<int>(views.size());
  const int indexType = layout.IndexSize == 2 ? kUnsignedShort : kUnsignedInt;
  for (const TTriangleRun& run : runs) {
    TJson primitive = {{"attributes", attributes}, {"indices", accessors.size()}}; // the accessor added next
    if (run.Material) primitive["material"] = *run.Material;
    primitives.push_back(std::move(primitive));
    // A run [10, 30) with 2-byte indices starts 60 bytes into the index view and counts 60
    // indices.
    accessors.push_back(
        Accessor(indexView, 3 * run.First * layout.IndexSize, indexType, 3 * (run.End - run.First), "SCALAR"));
  }
  // A mesh needs at least one primitive, so without triangles the vertices are kept as points,
  // with no indices.
  if (runs.empty()) primitives.push_back({{"attributes", attributes}, {"mode", kPointsMode}});
  // Without triangles the index part is empty, and glTF has no buffer views of length 0.
  if (layout.ByteLength > layout.IndicesOffset)
    views.push_back(BufferView(layout.IndicesOffset, layout.ByteLength - layout.IndicesOffset, kElementArrayBuffer));
  json["meshes"] = TJson::array({{{"name", modelName}, {"primitives", std::move(primitives)}}});
  json["accessors"] = std::move(accessors);
  json["bufferViews"] = std::move(views);
  json["buffers"] = TJson::array({{{"byteLength", layout.ByteLength}}});
}

} // namespace

std::optional<TGlbBounds> GlbMeshBounds(const TMeshVertices& vertices, std::size_t triangles) {
  // With triangles a position that is not finite has to stop the export, so the exception passes
  // through; without them the mesh is merely left out.
  if (triangles > 0) return PositionBounds(vertices);
  if (vertices.size() == 0) return std::nullopt;
  try {
    return PositionBounds(vertices);
  } catch (const ENonFinitePosition&) {
    return std::nullopt; // such vertices were never written, and no glTF holds them
  }
}

TGlbDocument GlbDocument(const TModelHeader& header, const TVarnokmesh& model, std::uint64_t vertexCount,
                         std::size_t triangles, const TGlbContent& content,
                         const std::optional<TGlbBinaryLayout>& layout, const std::optional<TGlbBounds>& bounds) {
  TJson json = {{"asset", {{"generator", "vk0-to-obj"}, {"version", "2.0"}}}, {"scene", 0}};
  // If either is missing, the file gets an empty scene, yet the materials and the model's extras
  // are still written.
  if (layout && bounds)
    AddMesh(json, TriangleRuns(header, model, triangles), vertexCount, *layout, *bounds, content.ModelName);
  else
    json["scenes"] = TJson::array({TJson::object()});
  // Has to follow AddMesh, since the images take their view numbers from the views already there.
  const TEmbeddedViews embedded = AddEmbeddedViews(json, model, content, layout ? layout->ByteLength : 0);
  AddMaterials(json, model, embedded);
  json["asset"]["extras"] = ModelExtras(header, model, vertexCount, triangles);
  TGlbDocument document{json.dump(), embedded.Images, embedded.ChunkLength};
  // glTF pads the JSON chunk with spaces, not zeros: 401 bytes grow to 404. The chunk's stated
  // length is then this padded size.
  document.Json.resize(GlbPadded(document.Json.size()), ' ');
  return document;
}

} // namespace vk0
