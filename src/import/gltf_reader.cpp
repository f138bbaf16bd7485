#include "import/gltf_reader.h"

#include "errors/import_errors.h"
#include "import/gltf_buffer_plan.h"
#include "import/gltf_carried.h"
#include "import/gltf_primitives.h"
#include "import/gltf_scene.h"
#include "import/material_record.h"
#include "import/tinygltf.h"
#include "import/whole_file.h"
#include "os/file_identity.h"
#include "text/path_text.h"
#include "text/percent_encoding.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <limits>
#include <map>
#include <utility>

namespace vk0 {
namespace {

// The image of the material's base colour texture, or null.
const tinygltf::Image* BaseColourImage(const tinygltf::Model& model, const tinygltf::Material& material) {
  const int texture = material.pbrMetallicRoughness.baseColorTexture.index;
  if (texture < 0 || static_cast<std::size_t>(texture) >= model.textures.size()) return nullptr;
  const int image = model.textures[static_cast<std::size_t>(texture)].source;
  if (image < 0 || static_cast<std::size_t>(image) >= model.images.size()) return nullptr;
  return &model.images[static_cast<std::size_t>(image)];
}

// Whether the file holds the image's bytes (in a buffer view, or as a data
// URI, which tinygltf reads and leaves no URI for) rather than naming a file.
bool IsEmbedded(const tinygltf::Image& image) { return image.uri.empty(); }

// The model's name for glTF material: after vk0obj's prefix, otherwise
// the file name of its base colour texture's image, or for an image held
// in the file, the image's name (else the material's) with the extension
// of its MIME type; otherwise its own name.
std::string MaterialName(const tinygltf::Model& model, const tinygltf::Material& material) {
  if (const auto name = NameAfterPrefix(material.name)) return std::string(*name);
  if (const tinygltf::Image* image = BaseColourImage(model, material)) {
    if (!IsEmbedded(*image)) return std::string(FileNameOf(PercentDecodedPath(image->uri), kNamedFilePaths));
    return NameWithImageExtension(image->name.empty() ? material.name : image->name, image->mimeType);
  }
  return material.name;
}

// Each record's image, the first material's where several share a name.
TGltfImages MaterialImages(const tinygltf::Model& model, const std::vector<TMaterialName>& records,
                           const std::string& sourceName) {
  TGltfImages images;
  for (std::size_t k = 0; k < records.size(); ++k) {
    const tinygltf::Image* image = BaseColourImage(model, model.materials[k]);
    const std::string name(records[k].Text());
    if (image == nullptr || name.empty() || images.contains(name)) continue;
    TGltfImage& found = images[name];
    if (IsEmbedded(*image)) {
      found.Bytes.assign(image->image.begin(), image->image.end());
    } else {
      const std::string uriPath = PercentDecodedPath(image->uri);
      found.FilePath = NeighbourPath(sourceName, uriPath, kNamedFilePaths);
    }
  }
  return images;
}

// The file's model: its scene's primitives, the materials' records and
// images, and what vk0obj carried beside the mesh.
class TGltfImport {
public:
  TGltfImport(const tinygltf::Model& model, std::string_view path)
      : model_(model), path_(path), carried_(CarriedModel(model)) {}

  TLooseModel Run(const TImportWarning& warn, TKeptFromFile* kept, TGltfImages* images) {
    const std::vector<TMeshInstance> instances = MeshInstances(model_, path_);
    TGltfPrimitives primitives(model_, path_, !carried_.is_null());
    primitives.Prepare(instances);
    for (const TMeshInstance& instance : instances) primitives.AddInstance(instance);
    TGltfMeshParts parts = primitives.Take();
    std::vector<TMaterialName> records;
    for (const tinygltf::Material& material : model_.materials)
      records.push_back(RecordFromUtf8(path_, MaterialName(model_, material)));
    if (images) *images = MaterialImages(model_, records, std::string(path_));
    TLooseModel loose;
    loose.Vertices = std::move(parts.Vertices);
    const std::vector<std::size_t> groupRecords = parts.Triangles.Finish(records, loose);
    const TKeptFromFile counts = TakeCarried(model_, carried_, records, groupRecords, std::move(parts.Carried), loose);
    if (kept) *kept = counts;
    if (!model_.skins.empty()) parts.Left.insert(TIgnoredPart::Skins);
    if (warn)
      for (const TIgnoredPart part : parts.Left) warn(IgnoredPartWarning(path_, part));
    return loose;
  }

private:
  const tinygltf::Model& model_;
  std::string_view path_;
  nlohmann::json carried_; // the asset's carried object, or null
};

// What tinygltf reads beside the file goes through here: each buffer file
// as far as its buffer's byteLength (the plan's reads, in order), and a
// file that several buffers name once.
struct TFileAccess {
  const TNeighbourReader* Read;
  const std::vector<std::uint64_t>* Planned;
  std::size_t NextRead = 0;
  std::map<TFileIdentity, std::string> ReadAlready;
  std::exception_ptr Refusal; // the reason a buffer file was refused, to be raised as it is

  const std::string& BytesOf(const std::string& path, std::uint64_t byteCount) {
    std::string& known = ReadAlready[FileIdentityOf(path)];
    if (known.size() < byteCount) known = (*Read)(path, byteCount);
    if (known.size() < byteCount) throw EImportError::TooShort(path, known.size(), byteCount);
    return known;
  }
};

bool ReadNeighbour(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* userData) {
  auto& access = *static_cast<TFileAccess*>(userData);
  try {
    if (!*access.Read) throw EInOutError(io_code::kFileNotFound);
    if (access.NextRead >= access.Planned->size()) throw EImportError::UnplannedBufferRead(QuotedInput(path));
    const std::uint64_t byteCount = (*access.Planned)[access.NextRead++];
    const std::string& bytes = access.BytesOf(path, byteCount);
    out->assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(byteCount));
    return true;
  } catch (const EImportError& refusal) {
    // It names the buffer file, whose path is the glTF's folder and URI.
    if (path.size() <= kQuotedInputLimit) access.Refusal = std::current_exception();
    if (err) *err = refusal.what();
    return false;
  } catch (const Exception& error) {
    if (err) *err = error.what();
    return false;
  }
}

bool AnyFileMayExist(const std::string&, void*) { return true; } // the read tells
std::string PathAsItIs(const std::string& path, void*) { return path; }
bool NeverWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }
// Images are only named and kept as the file holds them, never decoded:
// only an image held in the file comes here with its bytes.
bool KeepImageUndecoded(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                        const unsigned char* bytes, int size, void*) {
  if (bytes != nullptr && size > 0) image->image.assign(bytes, bytes + size);
  return true;
}

void PassOnWarnings(std::string_view path, std::string_view text, const TImportWarning& warn) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (!line.empty() && warn) warn(ReaderWarning(path, line));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
}

// Loads the file's JSON and its buffers into model, buffer files as the
// plan says; raises what refused a buffer file, or the library's reasons.
void LoadGltf(std::string_view bytes, const std::string& sourceName, const TNeighbourReader& readNeighbour,
              const TGltfBufferPlan& plan, tinygltf::Model& model, const TImportWarning& warn) {
  TFileAccess access{&readNeighbour, &plan.FileReads, 0, {}, nullptr};
  tinygltf::TinyGLTF loader;
  loader.SetFsCallbacks({&AnyFileMayExist, &PathAsItIs, &ReadNeighbour, &NeverWrite, &access});
  loader.SetImageLoader(&KeepImageUndecoded, nullptr);
  loader.SetStoreOriginalJSONForExtrasAndExtensions(true); // read whole by CarriedObject
  std::string error, warnings;
  const std::string folder(FolderBeforeLastEnd(sourceName, kNamedFilePaths));
  const auto length = static_cast<unsigned int>(bytes.size());
  const bool loaded =
      bytes.starts_with("glTF")
          ? loader.LoadBinaryFromMemory(&model, &error, &warnings, reinterpret_cast<const unsigned char*>(bytes.data()),
                                        length, folder)
          : loader.LoadASCIIFromString(&model, &error, &warnings, bytes.data(), length, folder);
  if (!loaded && access.Refusal) std::rethrow_exception(access.Refusal);
  if (!loaded) throw EImportError::Rejected(sourceName, error);
  PassOnWarnings(sourceName, warnings, warn);
}

} // namespace

TLooseModel ReadGltfModelFromBytes(std::string_view bytes, const std::string& sourceName,
                                   const TNeighbourReader& readNeighbour, const TImportWarning& warn,
                                   TKeptFromFile* kept, TGltfImages* images) {
  if (bytes.size() > std::numeric_limits<unsigned int>::max())
    throw EImportError::TooLarge(sourceName, bytes.size(), std::numeric_limits<unsigned int>::max());
  const TGltfBufferPlan plan = PlanGltfBuffers(bytes, sourceName);
  if (!plan.Rewritten.empty()) bytes = plan.Rewritten;
  tinygltf::Model model;
  LoadGltf(bytes, sourceName, readNeighbour, plan, model, warn);
  return TGltfImport(model, sourceName).Run(warn, kept, images);
}

TLooseModel ReadGltfModel(const std::string& path, const TImportWarning& warn, TKeptFromFile* kept,
                          TGltfImages* images) {
  return ReadGltfModelFromBytes(ReadWholeFile(path), path, &ReadRegularFileStart, warn, kept, images);
}

} // namespace vk0
