/*
 * Parses the OBJ text twice: a streaming pass gathers numbers, faces and names into a TObjContent,
 * and a second pass with tinyobjloader's whole reader raises for text it refuses and finds lines
 * and points. The streaming pass comes first because ReadObjModel needs its mtllib names to look
 * for the library. ObjModel then runs the checking pass, names the material records, and has
 * TObjImport turn corners into vertices and faces into triangles. Corner numbers stay unchecked
 * until the triangles are made. Warnings about parts left out follow a finished import.
 */
#include "import/obj_reader.h"

#include "errors/import_errors.h"
#include "import/imported_triangles.h"
#include "import/material_record.h"
#include "import/tinyobjloader.h"
#include "import/whole_file.h"
#include "text/replace_last_three.h"

#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

namespace vk0 {
namespace {

constexpr std::int64_t kNoTexCoord = -1;

struct TCorner {
  std::int64_t Position; // from 0; may lie outside the file's positions
  std::int64_t TexCoord; // from 0, or kNoTexCoord
};

struct TFace {
  // The face's corners lie in one run of TObjContent::Corners, CornerCount long and at least 3.
  std::size_t FirstCorner;
  std::size_t CornerCount;
  std::optional<std::size_t> Material; // into TObjContent::UsedMaterials
};

// What the streaming pass of tinyobjloader hands over, in the file's order.
// Its usemtl names are the whole rest of the line, blanks included, as
// vk0obj writes them.
struct TObjContent {
  std::vector<float> Positions; // x, y, z
  std::vector<float> TexCoords; // u, v
  // Set by a normal of its own or by a face corner that refers to one.
  bool HasNormals = false;
  std::size_t ShortFaces = 0;
  std::vector<TCorner> Corners;
  std::vector<TFace> Faces;
  std::vector<std::string> UsedMaterials; // usemtl names, in the order faces first use them
  // The place of each name in UsedMaterials; OnFace extends both together.
  std::map<std::string, std::size_t> MaterialNumbers;
  // Empty until the first usemtl line, so faces before it have no material.
  std::optional<std::string> CurrentMaterial;
  std::vector<std::string> LibraryNames; // of the mtllib lines
};

// An OBJ index from 1, or from the end when negative, as a number from 0.
std::int64_t FromObjIndex(int index, std::size_t countSoFar) {
  // Index 3 gives 2; index -1 after 4 positions gives 3. Index -5 there gives -1, which is left
  // for the range checks.
  return index > 0 ? index - 1 : static_cast<std::int64_t>(countSoFar) + index;
}

void OnVertex(void* content, tinyobj::real_t x, tinyobj::real_t y, tinyobj::real_t z, tinyobj::real_t) {
  auto& positions = static_cast<TObjContent*>(content)->Positions;
  // The fourth number is dropped: exactly three floats per position keep size() / 3 the position
  // count.
  positions.insert(positions.end(), {x, y, z});
}

void OnTexCoord(void* content, tinyobj::real_t u, tinyobj::real_t v, tinyobj::real_t) {
  auto& texCoords = static_cast<TObjContent*>(content)->TexCoords;
  texCoords.insert(texCoords.end(), {u, v});
}

void OnNormal(void* content, tinyobj::real_t, tinyobj::real_t, tinyobj::real_t) {
  static_cast<TObjContent*>(content)->HasNormals = true;
}

void OnFace(void* contentPointer, tinyobj::index_t* indices, int count) {
  auto& content = *static_cast<TObjContent*>(contentPointer);
  // Leaving here stores no corners and registers no material, so a material that only short faces
  // use does not count as used.
  if (count < 3) {
    ++content.ShortFaces;
    return;
  }
  // The start is taken before the corners are appended, while size() is still the number of the
  // first one.
  TFace face{content.Corners.size(), static_cast<std::size_t>(count), std::nullopt};
  for (int i = 0; i < count; ++i) {
    const tinyobj::index_t& index = indices[i];
    if (index.normal_index != 0) content.HasNormals = true;
    // Negative indices count back from what has been read up to this face, so they must be
    // resolved now. A positive index may name a vertex further down the file, so its range can
    // only be checked once the whole text is read.
    content.Corners.push_back(
        {FromObjIndex(index.vertex_index, content.Positions.size() / 3),
         index.texcoord_index == 0 ? kNoTexCoord : FromObjIndex(index.texcoord_index, content.TexCoords.size() / 2)});
  }
  if (content.CurrentMaterial) {
    // A new name gets the next number and a known one keeps its own: faces under a, b, a get 0, 1,
    // 0.
    const auto [known, added] =
        content.MaterialNumbers.try_emplace(*content.CurrentMaterial, content.UsedMaterials.size());
    if (added) content.UsedMaterials.push_back(*content.CurrentMaterial);
    face.Material = known->second;
  }
  content.Faces.push_back(face);
}

// Only remembers the name; it enters UsedMaterials when a face of three or more corners follows.
void OnUseMaterial(void* content, const char* name, int) { static_cast<TObjContent*>(content)->CurrentMaterial = name; }

// Takes note of the libraries the mtllib lines name, reading none.
class TLibraryNames : public tinyobj::MaterialReader {
public:
  explicit TLibraryNames(std::vector<std::string>& names) : names_(names) {}
  bool operator()(const std::string& name, std::vector<tinyobj::material_t>*, std::map<std::string, int>*, std::string*,
                  std::string*) override {
    names_.push_back(name);
    // False tells tinyobjloader that nothing was loaded, so it goes on to the next file name on
    // the line and those are noted too.
    return false;
  }

private:
  std::vector<std::string>& names_;
};

TObjContent StreamedContent(const std::string& objText) {
  TObjContent content;
  tinyobj::callback_t callbacks;
  callbacks.vertex_cb = &OnVertex;
  callbacks.texcoord_cb = &OnTexCoord;
  callbacks.normal_cb = &OnNormal;
  callbacks.index_cb = &OnFace;
  callbacks.usemtl_cb = &OnUseMaterial;
  std::istringstream stream(objText);
  TLibraryNames libraries(content.LibraryNames);
  std::string warnings, errors;
  // The result and messages are not looked at here; CheckedContent parses the same text and raises
  // for what the reader refuses.
  tinyobj::LoadObjWithCallback(stream, callbacks, &content, &libraries, &warnings, &errors);
  return content;
}

// The checking pass: tinyobjloader's whole reader, which refuses what it
// cannot read (a zero index, say) and sees lines and points.
struct TCheckedContent {
  bool HasLines = false, HasPoints = false;
};

TCheckedContent CheckedContent(const std::string& objText, const std::string& sourceName) {
  tinyobj::ObjReaderConfig config;
  // Faces are taken from the streaming pass, so this one need not split them.
  config.triangulate = false;
  config.vertex_color = false;
  tinyobj::ObjReader reader;
  if (!reader.ParseFromString(objText, "", config)) throw EImportError::Rejected(sourceName, reader.Error());
  TCheckedContent checked;
  for (const tinyobj::shape_t& shape : reader.GetShapes()) {
    checked.HasLines |= !shape.lines.indices.empty();
    checked.HasPoints |= !shape.points.indices.empty();
  }
  return checked;
}

// The library's materials, by their newmtl names. tinyobjloader ends the
// list with a nameless default material, which no newmtl line made.
std::vector<tinyobj::material_t> LibraryMaterials(const std::optional<std::string>& libraryText) {
  std::vector<tinyobj::material_t> materials;
  if (!libraryText) return materials;
  std::map<std::string, int> numbers;
  std::istringstream stream(*libraryText);
  std::string warnings, errors;
  tinyobj::LoadMtl(&numbers, &materials, &stream, &warnings, &errors);
  std::erase_if(materials, [](const tinyobj::material_t& material) { return material.name.empty(); });
  return materials;
}

std::string ModelName(const std::string& objName, const std::vector<tinyobj::material_t>& library) {
  if (const auto name = NameAfterPrefix(objName)) return std::string(*name);
  // An entry of this name without a diffuse texture is passed over, and the search goes on to a
  // later one of the same name.
  for (const tinyobj::material_t& material : library)
    if (material.name == objName && !material.diffuse_texname.empty())
      return std::string(FileNameOf(material.diffuse_texname));
  return objName;
}

// The records: the used materials in the order of first use, then the
// library's others, once per name.
std::vector<TMaterialName> Records(const TObjContent& content, const std::vector<tinyobj::material_t>& library,
                                   const std::string& sourceName) {
  std::vector<TMaterialName> records;
  std::set<std::string> named;
  // Used names go first because TFace::Material is a place in UsedMaterials and must be the number
  // of the record too. With b, a used and a, b, c, c in the library, the records are those of b,
  // a, c.
  for (const std::string& name : content.UsedMaterials) {
    records.push_back(RecordFromObjText(sourceName, ModelName(name, library)));
    named.insert(name);
  }
  for (const tinyobj::material_t& material : library)
    if (named.insert(material.name).second)
      records.push_back(RecordFromObjText(sourceName, ModelName(material.name, library)));
  return records;
}

// Whether every corner numbers its position and texture coordinate alike,
// with as many of each.
bool NumberedAlike(const TObjContent& content) {
  // 12 position floats and 8 texture floats are 4 of each, and pass.
  if (content.Positions.size() / 3 != content.TexCoords.size() / 2) return false;
  for (const TCorner& corner : content.Corners)
    if (corner.Position != corner.TexCoord) return false;
  return true;
}

// Keeps references to the content and the source name, so both must outlive it; ObjModel uses it
// within a single statement.
class TObjImport {
public:
  TObjImport(const TObjContent& content, const std::string& sourceName)
      : content_(content), sourceName_(sourceName), positionCount_(content.Positions.size() / 3),
        texCoordCount_(content.TexCoords.size() / 2) {}

  void Run(const std::vector<TMaterialName>& records, TLooseModel& model) {
    // Corners outside the file's numbers get a meaningless vertex number here; CheckCorners raises
    // before one is used.
    const std::vector<std::uint32_t> cornerVertices = CornerVertices(model);
    TImportedTriangles triangles;
    for (const TFace& face : content_.Faces) {
      const std::uint32_t* corners = cornerVertices.data() + face.FirstCorner;
      // Four corners give k = 1 and 2, so the triangles (2, 1, 0) and (3, 2, 0), counting corners
      // from 0. Together the triangles touch each corner of the face, so none escapes the check.
      for (std::size_t k = 1; k + 1 < face.CornerCount; ++k) {
        CheckCorners(face, k, triangles.size() + 1);
        triangles.Add(corners[k + 1], corners[k], corners[0], face.Material); // vk0obj reverses each triangle
      }
    }
    triangles.Finish(records, model);
  }

private:
  // The model's vertex of every corner, and the model's vertices.
  std::vector<std::uint32_t> CornerVertices(TLooseModel& model) const {
    std::vector<std::uint32_t> cornerVertices;
    cornerVertices.reserve(content_.Corners.size());
    if (NumberedAlike(content_)) {
      // Making a vertex of every position, used or not, keeps vertex i equal to position i, so a
      // corner's position serves as its vertex number.
      for (std::size_t i = 0; i < positionCount_; ++i)
        model.Vertices.push_back(Vertex(static_cast<std::int64_t>(i), static_cast<std::int64_t>(i)));
      for (const TCorner& corner : content_.Corners)
        cornerVertices.push_back(static_cast<std::uint32_t>(corner.Position));
      return cornerVertices;
    }
    std::map<std::pair<std::int64_t, std::int64_t>, std::uint32_t> pairs;
    for (const TCorner& corner : content_.Corners) {
      // The next free vertex number is offered and kept only for a new pair: (0, 0), (1, 0), (0,
      // 0), (0, 1) become vertices 0, 1, 0, 2.
      const auto [known, added] =
          pairs.try_emplace({corner.Position, corner.TexCoord}, static_cast<std::uint32_t>(model.Vertices.size()));
      // Vertex reads the position without a check of its own, so a pair out of range must not
      // reach it.
      if (added && InRange(corner)) model.Vertices.push_back(Vertex(corner.Position, corner.TexCoord));
      cornerVertices.push_back(known->second);
    }
    return cornerVertices;
  }

  // Accepts just what CheckCorners lets through; the two must stay in step, or a triangle could
  // refer to a vertex that was not made.
  bool InRange(const TCorner& corner) const {
    return corner.Position >= 0 && static_cast<std::size_t>(corner.Position) < positionCount_ &&
           (corner.TexCoord == kNoTexCoord ||
            (corner.TexCoord >= 0 && static_cast<std::size_t>(corner.TexCoord) < texCoordCount_));
  }

  // Raises for a corner of the triangle (1, k, k + 1) of the face outside the file's numbers.
  void CheckCorners(const TFace& face, std::size_t k, std::size_t triangleNumber) const {
    for (const std::size_t i : {std::size_t{0}, k, k + 1}) {
      const TCorner& corner = content_.Corners[face.FirstCorner + i];
      // Adding 1 returns to the OBJ's counting: with 4 positions, index 7 is held as 6 and
      // reported as 7.
      if (corner.Position < 0 || static_cast<std::size_t>(corner.Position) >= positionCount_)
        throw EImportError::VertexOutOfRange(sourceName_, triangleNumber,
                                             static_cast<std::uint64_t>(corner.Position + 1), positionCount_);
      if (corner.TexCoord != kNoTexCoord &&
          (corner.TexCoord < 0 || static_cast<std::size_t>(corner.TexCoord) >= texCoordCount_))
        throw EImportError::TexCoordOutOfRange(sourceName_, triangleNumber,
                                               static_cast<std::uint64_t>(corner.TexCoord + 1), texCoordCount_);
    }
  }

  // The vertex of a position and texture coordinate, in the model's axes.
  TLooseVertex Vertex(std::int64_t position, std::int64_t texCoord) const {
    TLooseVertex vertex;
    // The position must be in range, which both callers in CornerVertices see to.
    const float* p = content_.Positions.data() + 3 * position;
    vertex.X = -p[0]; // vk0obj writes -X
    vertex.Y = p[1];
    vertex.Z = p[2];
    // Without a texture coordinate, U and V keep their default of 0.
    if (texCoord != kNoTexCoord && static_cast<std::size_t>(texCoord) < texCoordCount_) {
      vertex.U = content_.TexCoords[2 * static_cast<std::size_t>(texCoord)];
      vertex.V = -content_.TexCoords[2 * static_cast<std::size_t>(texCoord) + 1]; // vk0obj writes -V
    }
    return vertex;
  }

  const TObjContent& content_;
  const std::string& sourceName_;
  std::size_t positionCount_, texCoordCount_;
};

TLooseModel ObjModel(const std::string& objText, const TObjContent& content,
                     const std::optional<std::string>& libraryText, const std::string& sourceName,
                     const TImportWarning& warn) {
  // Comes before anything is built, so refused text raises without a model or these warnings.
  const TCheckedContent checked = CheckedContent(objText, sourceName);
  TLooseModel model;
  TObjImport(content, sourceName).Run(Records(content, LibraryMaterials(libraryText), sourceName), model);
  if (!warn) return model;
  if (content.HasNormals) warn(IgnoredPartWarning(sourceName, TIgnoredPart::Normals));
  if (checked.HasLines) warn(IgnoredPartWarning(sourceName, TIgnoredPart::Lines));
  if (checked.HasPoints) warn(IgnoredPartWarning(sourceName, TIgnoredPart::Points));
  if (content.ShortFaces > 0) warn(IgnoredPartWarning(sourceName, TIgnoredPart::ShortFaces));
  return model;
}

// The library's path and text: the first named one that can be read, or
// the one vk0obj writes beside the OBJ.
std::optional<std::pair<std::string, std::string>> LibraryBeside(const std::string& objPath,
                                                                 const std::vector<std::string>& names) {
  const std::string folder = FolderOf(objPath);
  std::vector<std::string> candidates;
  // For "models/car.obj", a library named "paint.mtl" is sought as "models/paint.mtl".
  for (const std::string& name : names) candidates.push_back(folder.empty() ? name : folder + "/" + name);
  // Goes last, so that a readable library named in the file wins over it.
  if (objPath.size() >= 3) candidates.push_back(ReplaceLastThree(objPath, "mtl"));
  for (const std::string& candidate : candidates) {
    // A candidate that cannot be read only moves the search on; finding none is a result, not an
    // error.
    try {
      return std::make_pair(candidate, ReadWholeFile(candidate));
    } catch (const Exception&) {}
  }
  return std::nullopt;
}

} // namespace

TLooseModel ReadObjModelFromText(const std::string& objText, const std::optional<std::string>& libraryText,
                                 const std::string& sourceName, const TImportWarning& warn) {
  // The mtllib names gathered here are not followed, as the caller supplies the library. The
  // temporary content lives until ObjModel returns.
  return ObjModel(objText, StreamedContent(objText), libraryText, sourceName, warn);
}

TLooseModel ReadObjModel(const std::string& path, const TImportWarning& warn) {
  const std::string objText = ReadWholeFile(path);
  const TObjContent content = StreamedContent(objText);
  const auto library = LibraryBeside(path, content.LibraryNames);
  // A missing library matters only when faces use materials. This warning precedes the checking
  // pass, so an error may still follow it.
  if (!library && !content.UsedMaterials.empty() && warn)
    warn(NoMaterialLibraryWarning(path, path.size() >= 3 ? ReplaceLastThree(path, "mtl") : path));
  return ObjModel(objText, content, library ? std::optional<std::string>(library->second) : std::nullopt, path, warn);
}

} // namespace vk0
