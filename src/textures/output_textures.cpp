#include "textures/output_textures.h"

#include "errors/errors.h"
#include "os/file_identity.h"
#include "os/folders.h"
#include "os/paths.h"
#include "os/plain_files.h"
#include "textures/texture_files.h"
#include "textures/texture_paths.h"

#include <algorithm>
#include <cstdint>
#include <optional>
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

// The file the name finds, when it is a regular file: what is not found
// and what is a device, a pipe or a socket (or a link to one) gets its
// warning.
std::optional<std::string> FoundRegularTexture(const std::string& name, const std::vector<std::string>& folders,
                                               const TTextureWarning& warn) {
  auto found = FindTexture(name, folders);
  if (!found) {
    Warn(warn, TextureNotFoundWarning(name));
    return std::nullopt;
  }
  if (!IsRegularFile(*found)) {
    Warn(warn, TextureNotRegularWarning(name, FullPath(*found)));
    return std::nullopt;
  }
  return found;
}

} // namespace

std::vector<std::string> TextureSearchFolders(const std::string& sourcePath, const std::vector<std::string>& more) {
  std::vector<std::string> folders{ContainingFolder(sourcePath)};
  folders.insert(folders.end(), more.begin(), more.end());
  return folders;
}

void CopyOutputTextures(const TVarnokmesh& model, const std::vector<std::string>& folders,
                        const std::string& sourcePath, const std::vector<std::string>& outputPaths,
                        TOutputFormat format, const TTextureWarning& warn, TCallTextures* call) {
  TIdentityLookup identities;
  std::vector<TFileIdentity> taken{identities.Of(sourcePath)};
  for (const std::string& output : outputPaths) taken.push_back(identities.Of(output));
  const std::string outputFolder = ContainingFolder(outputPaths.front());
  for (const std::string& name : TextureNames(model)) {
    const auto parts = TextureDestinationParts(name, format);
    if (!parts) {
      Warn(warn, TextureOutsideFolderWarning(name));
      continue;
    }
    const auto found = FoundRegularTexture(name, folders, warn);
    if (!found) continue;
    if (const auto obstacle = ObstacleBelow(outputFolder, *parts)) {
      Warn(warn, obstacle->IsLink ? TextureThroughLinkWarning(name, FullPath(obstacle->Path))
                                  : TextureThroughFileWarning(name, FullPath(obstacle->Path)));
      continue;
    }
    const std::string destination = *TextureDestination(outputFolder, name, format);
    if (std::find(taken.begin(), taken.end(), identities.Of(destination)) != taken.end() ||
        (call != nullptr && call->Owns(destination))) {
      Warn(warn, TextureOverOutputWarning(name));
      continue;
    }
    if (call != nullptr) {
      MakeFolders(FolderOfPath(destination)); // so that the place is told by its own folder
      if (const auto first = call->Claim(destination, *found)) {
        Warn(warn, TextureClashWarning(name, FullPath(*first), FullPath(*found)));
        continue;
      }
    }
    CopyTexture(*found, destination);
  }
}

std::map<std::string, TGlbImage> EmbeddableTextures(const TVarnokmesh& model, const std::vector<std::string>& folders,
                                                    const TTextureWarning& warn) {
  // Every texture's size is known before any is read: textures that no
  // GLB can hold are refused before they take any memory.
  struct TToRead {
    std::string Name, Path;
    std::string_view MimeType;
  };
  std::vector<TToRead> toRead;
  std::uint64_t total = 0;
  for (const std::string& name : TextureNames(model)) {
    const auto found = FoundRegularTexture(name, folders, warn);
    if (!found) continue;
    const auto mimeType = ImageMimeType(ReadTextureHead(*found));
    if (!mimeType) {
      Warn(warn, TextureNotEmbeddableWarning(name));
      continue;
    }
    total += RegularFileSize(*found).value_or(0);
    toRead.push_back({name, *found, *mimeType});
  }
  if (total > kGlbMaxFileSize) throw EGlbTooLarge(total);
  std::map<std::string, TGlbImage> images;
  for (const TToRead& texture : toRead)
    images.emplace(texture.Name, TGlbImage{ReadTexture(texture.Path, kGlbMaxFileSize), texture.MimeType});
  return images;
}

} // namespace vk0
