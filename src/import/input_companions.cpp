#include "import/input_companions.h"

#include "errors/errors.h"
#include "export/material_library_line.h"
#include "import/tinyobjloader.h"
#include "import/whole_file.h"
#include "os/folders.h"
#include "os/input_file.h"
#include "os/plain_files.h"
#include "text/file_endings.h"
#include "text/percent_encoding.h"

#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

namespace vk0 {
namespace {

constexpr std::size_t kGlbHeaderSize = 12, kChunkHeaderSize = 8;

// The JSON text of a .glb (its first chunk) or a .gltf (the whole file).
std::string GltfJsonText(const std::string& path) {
  if (!EndsInAnyCase(path, ".glb")) return ReadWholeFile(path);
  TInputFile file(path);
  unsigned char header[kGlbHeaderSize + kChunkHeaderSize];
  if (file.Remaining() < sizeof header) return {};
  file.Read(header, sizeof header);
  std::uint32_t length = 0;
  std::memcpy(&length, header + kGlbHeaderSize, sizeof length); // little-endian on both systems
  if (length > file.Remaining()) return {};
  std::string json(length, '\0');
  file.Read(json.data(), json.size());
  return json;
}

// The file a relative URI names beside the file that holds it; none for
// an embedded (data:) one.
void AddUriFile(const nlohmann::json& item, const std::string& folder, std::vector<std::string>& files) {
  if (!item.is_object() || !item.contains("uri") || !item["uri"].is_string()) return;
  const std::string& uri = item["uri"].get_ref<const std::string&>();
  if (uri.empty() || uri.starts_with("data:")) return;
  files.push_back(JoinPath(folder, PercentDecodedPath(uri)));
}

TInputCompanions GltfCompanions(const std::string& path) {
  const nlohmann::json json = nlohmann::json::parse(GltfJsonText(path), nullptr, false);
  TInputCompanions companions;
  std::vector<std::string>& files = companions.Named;
  if (!json.is_object()) return companions;
  const std::string folder = ContainingFolder(path);
  for (const char* list : {"buffers", "images"})
    if (json.contains(list) && json[list].is_array())
      for (const nlohmann::json& item : json[list]) AddUriFile(item, folder, files);
  return companions;
}

// Takes note of the libraries the mtllib lines name, reading none.
class TNamedLibraries : public tinyobj::MaterialReader {
public:
  bool operator()(const std::string& name, std::vector<tinyobj::material_t>*, std::map<std::string, int>*, std::string*,
                  std::string*) override {
    Names.push_back(name);
    return false; // so that every name of a line is asked for
  }
  std::vector<std::string> Names;
};

// The images a library's materials name, beside the library.
void AddLibraryImages(const std::string& library, std::vector<std::string>& files) {
  const auto size = RegularFileSize(library);
  if (!size || *size > kLibraryLookLimit) return;
  std::istringstream text(ReadWholeFile(library));
  std::map<std::string, int> numbers;
  std::vector<tinyobj::material_t> materials;
  std::string warnings, errors;
  tinyobj::LoadMtl(&numbers, &materials, &text, &warnings, &errors);
  const std::string folder = ContainingFolder(library);
  for (const tinyobj::material_t& material : materials)
    for (const std::string* image :
         {&material.ambient_texname, &material.diffuse_texname, &material.specular_texname,
          &material.specular_highlight_texname, &material.bump_texname, &material.displacement_texname,
          &material.alpha_texname, &material.reflection_texname})
      if (!image->empty()) files.push_back(JoinPath(folder, *image));
}

// The lines of an OBJ that may be mtllib lines (their first word starts
// so), for tinyobjloader to read: the rest of a large OBJ need not be read
// a second time to find its libraries.
std::string LibraryLines(const std::string& objText) {
  constexpr std::string_view kKeyword = "mtllib";
  std::string lines;
  for (std::size_t start = 0; start < objText.size();) {
    std::size_t end = objText.find('\n', start);
    if (end == std::string::npos) end = objText.size();
    const std::size_t first = objText.find_first_not_of(" \t", start);
    if (first < end && objText.compare(first, kKeyword.size(), kKeyword) == 0)
      lines.append(objText, start, end - start).push_back('\n');
    start = end + 1;
  }
  return lines;
}

TInputCompanions ObjCompanions(const std::string& path) {
  std::istringstream text(LibraryLines(ReadWholeFile(path)));
  TNamedLibraries libraries;
  std::string warnings, errors;
  tinyobj::LoadObjWithCallback(text, tinyobj::callback_t{}, nullptr, &libraries, &warnings, &errors);
  TInputCompanions companions;
  const std::string folder = ContainingFolder(path);
  for (const std::string& name : libraries.Names) companions.Libraries.push_back(JoinPath(folder, name));
  if (path.size() >= 3) companions.Libraries.push_back(LibraryPathFor(path));
  for (const std::string& library : companions.Libraries) AddLibraryImages(library, companions.Named);
  return companions;
}

} // namespace

TInputCompanions InputCompanions(const std::string& sourcePath) {
  try {
    if (EndsInAnyCase(sourcePath, ".glb") || EndsInAnyCase(sourcePath, ".gltf")) return GltfCompanions(sourcePath);
    if (EndsInAnyCase(sourcePath, ".obj")) return ObjCompanions(sourcePath);
  } catch (const Exception&) {
  } catch (const std::bad_alloc&) {}
  return {};
}

std::vector<std::string> AllInputCompanions(const std::string& sourcePath) {
  TInputCompanions companions = InputCompanions(sourcePath);
  std::vector<std::string> all = std::move(companions.Libraries);
  all.insert(all.end(), companions.Named.begin(), companions.Named.end());
  return all;
}

} // namespace vk0
