#include "textures/output_textures.h"

#include "errors/errors.h"
#include "os/file_identity.h"
#include "os/folders.h"
#include "textures/texture_files.h"
#include "textures/texture_paths.h"

#include <algorithm>
#include <set>

namespace vk0 {
namespace {

// The material names with a texture, each once, in the model's order.
std::vector<std::string> TextureNames(const TVarnokmesh& model) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const TMaterialName& material : model.Materials) {
    std::string name(material.Text());
    if (!name.empty() && seen.insert(name).second) names.push_back(std::move(name));
  }
  return names;
}

void Warn(const TTextureWarning& warn, const std::string& warning) {
  if (warn) warn(warning);
}

} // namespace

std::vector<std::string> TextureSearchFolders(const std::string& sourcePath, const std::vector<std::string>& more) {
  std::vector<std::string> folders{ContainingFolder(sourcePath)};
  folders.insert(folders.end(), more.begin(), more.end());
  return folders;
}

void CopyOutputTextures(const TVarnokmesh& model, const std::vector<std::string>& folders,
                        const std::string& sourcePath, const std::vector<std::string>& outputPaths,
                        TOutputFormat format, const TTextureWarning& warn) {
  TIdentityLookup identities;
  std::vector<TFileIdentity> taken{identities.Of(sourcePath)};
  for (const std::string& output : outputPaths) taken.push_back(identities.Of(output));
  const std::string outputFolder = ContainingFolder(outputPaths.front());
  for (const std::string& name : TextureNames(model)) {
    const auto destination = TextureDestination(outputFolder, name, format);
    if (!destination) {
      Warn(warn, TextureOutsideFolderWarning(name));
      continue;
    }
    if (NamesDevice(name)) {
      Warn(warn, TextureDeviceNameWarning(name));
      continue;
    }
    const auto found = FindTexture(name, folders);
    if (!found) {
      Warn(warn, TextureNotFoundWarning(name));
      continue;
    }
    if (std::find(taken.begin(), taken.end(), identities.Of(*destination)) != taken.end()) {
      Warn(warn, TextureOverOutputWarning(name));
      continue;
    }
    CopyTexture(*found, *destination);
  }
}

std::map<std::string, TGlbImage> EmbeddableTextures(const TVarnokmesh& model, const std::vector<std::string>& folders,
                                                    const TTextureWarning& warn) {
  std::map<std::string, TGlbImage> images;
  for (const std::string& name : TextureNames(model)) {
    if (NamesDevice(name)) {
      Warn(warn, TextureDeviceNameWarning(name));
      continue;
    }
    const auto found = FindTexture(name, folders);
    if (!found) {
      Warn(warn, TextureNotFoundWarning(name));
      continue;
    }
    std::vector<std::uint8_t> bytes = ReadTexture(*found);
    const auto mimeType = ImageMimeType(bytes);
    if (!mimeType) {
      Warn(warn, TextureNotEmbeddableWarning(name));
      continue;
    }
    images.emplace(name, TGlbImage{std::move(bytes), *mimeType});
  }
  return images;
}

} // namespace vk0
