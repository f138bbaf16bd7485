/*
 * Brings a model's textures along in one of three ways: copied beside a converted output, written
 * beside a packed model, or read into memory for a GLB. Each way walks the material names and
 * skips a texture at the first check it fails, with a warning, while an error from reading or
 * writing a file is not caught here and ends the walk. The two that write share one destination
 * check, which compares file identities with those of the files the run must not overwrite,
 * gathered before the walk starts.
 */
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
    // The set takes a copy before the name is moved into the list. Names are compared by exact
    // bytes, so "A.png" and "a.png" both stay and may later find the same file.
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
  // Asked before the search, so a device name is never looked up on disk. A name refused for its
  // form, such as "..\a.png", has no parts, passes this test and ends as not found below.
  if (NamesDevice(name)) {
    Warn(warn, TextureDeviceNameWarning(name));
    return std::nullopt;
  }
  auto found = FindTexture(name, folders);
  if (!found) {
    Warn(warn, TextureNotFoundWarning(name));
    return std::nullopt;
  }
  if (!IsRegularFile(*found)) {
    Warn(warn, TextureNotRegularWarning(name, ShownPath(FullPath(*found))));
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

namespace {

// Where the texture of the name goes below the folder, once nothing that
// the call owns or reads stands there and no link or file lies on the way;
// otherwise none, after its warning.
std::optional<std::string> CheckedDestination(const std::string& folder, const std::string& name, TOutputFormat format,
                                              const std::vector<TFileIdentity>& taken, TIdentityLookup& identities,
                                              const TCallTextures* call, const TTextureWarning& warn) {
  const auto parts = TextureDestinationParts(name, format);
  if (!parts) {
    Warn(warn, TextureOutsideFolderWarning(name));
    return std::nullopt;
  }
  // The parts are handed over separately because every step below the folder matters, while the
  // folder itself is taken as given.
  if (const auto obstacle = ObstacleBelow(folder, *parts)) {
    Warn(warn, obstacle->IsLink ? TextureThroughLinkWarning(name, ShownPath(FullPath(obstacle->Path)))
                                : TextureThroughFileWarning(name, ShownPath(FullPath(obstacle->Path))));
    return std::nullopt;
  }
  // Holds a value here: it is none only when TextureDestinationParts is, and that was tested above
  // with the same name and format.
  std::string destination = *TextureDestination(folder, name, format);
  // Identities are compared rather than path texts, so another spelling of the path to an output
  // or source file is still caught.
  if (std::find(taken.begin(), taken.end(), identities.Of(destination)) != taken.end() ||
      (call != nullptr && call->Owns(destination))) {
    Warn(warn, TextureOverOutputWarning(name));
    return std::nullopt;
  }
  return destination;
}

std::vector<TFileIdentity> IdentitiesOf(TIdentityLookup& identities, const std::vector<std::string>& paths) {
  std::vector<TFileIdentity> found;
  for (const std::string& path : paths) found.push_back(identities.Of(path));
  return found;
}

} // namespace

void CopyOutputTextures(const TVarnokmesh& model, const std::vector<std::string>& folders,
                        const std::string& sourcePath, const std::vector<std::string>& outputPaths,
                        TOutputFormat format, const TTextureWarning& warn, TCallTextures* call) {
  TIdentityLookup identities;
  std::vector<TFileIdentity> taken = IdentitiesOf(identities, outputPaths);
  taken.push_back(identities.Of(sourcePath));
  // At least one output path is needed. With several, the folder of the first decides where the
  // textures go.
  const std::string outputFolder = ContainingFolder(outputPaths.front());
  for (const std::string& name : TextureNames(model)) {
    // Tested before the search because FindTexture refuses such names too, and the warning would
    // then say "not found" instead of naming the real reason.
    if (!TextureDestinationParts(name, format)) {
      Warn(warn, TextureOutsideFolderWarning(name));
      continue;
    }
    const auto found = FoundRegularTexture(name, folders, warn);
    if (!found) continue;
    const auto destination = CheckedDestination(outputFolder, name, format, taken, identities, call, warn);
    if (!destination) continue;
    if (call != nullptr) {
      MakeFolders(FolderOfPath(*destination)); // so that the place is told by its own folder
      // A value returned is the file that already holds this place; the warning names both files
      // and the earlier one stays.
      if (const auto first = call->Claim(*destination, *found)) {
        Warn(warn, TextureClashWarning(name, ShownPath(FullPath(*first)), ShownPath(FullPath(*found))));
        continue;
      }
    }
    // When model and output share a folder, source and destination are often one file, which
    // CopyTexture leaves alone.
    CopyTexture(*found, *destination);
  }
}

void CopyPackedTextures(const TVarnokmesh& model, const TPackedTextureOf& textureOf,
                        const std::vector<std::string>& folders, const std::vector<std::string>& readPaths,
                        const std::string& modelPath, const TTextureWarning& warn) {
  TIdentityLookup identities;
  std::vector<TFileIdentity> taken = IdentitiesOf(identities, readPaths);
  taken.push_back(identities.Of(modelPath));
  const std::string modelFolder = ContainingFolder(modelPath);
  for (const std::string& name : TextureNames(model)) {
    // The Obj format is fixed here because it keeps the name's own bytes, where Glb may decode
    // them.
    if (!TextureDestinationParts(name, TOutputFormat::Obj)) {
      Warn(warn, TextureOutsideFolderWarning(name));
      continue;
    }
    if (NamesDevice(name)) {
      Warn(warn, TextureDeviceNameWarning(name));
      continue;
    }
    // Three cases follow: a file path, bytes held in memory, or none. An empty textureOf counts as
    // none. Only none falls back to the folders; a texture with an empty FilePath counts as given,
    // even with no bytes.
    std::optional<TPackedTexture> texture = textureOf ? textureOf(name) : std::nullopt;
    if (texture && !texture->FilePath.empty()) {
      if (!IsRegularFile(texture->FilePath)) {
        Warn(warn, FileExists(texture->FilePath)
                       ? TextureNotRegularWarning(name, ShownPath(FullPath(texture->FilePath)))
                       : TextureNotFoundWarning(name));
        continue;
      }
    } else if (!texture) {
      const auto found = FoundRegularTexture(name, folders, warn);
      if (!found) continue;
      // Wrapped like a texture the source gave, so that the check and the write below need not
      // know where it came from.
      texture = TPackedTexture{*found, {}};
    }
    const auto destination =
        CheckedDestination(modelFolder, name, TOutputFormat::Obj, taken, identities, nullptr, warn);
    if (!destination) continue;
    if (texture->FilePath.empty())
      SaveTexture(texture->Bytes, *destination);
    else
      CopyTexture(texture->FilePath, *destination);
  }
}

// Works in two passes: the first finds each texture, tells its type from its first bytes and adds
// up the sizes, the second reads the files whole. Two names that find the same file are counted
// and read twice, as the result is keyed by name.
std::map<std::string, TGlbImage> EmbeddableTextures(const TVarnokmesh& model, const std::vector<std::string>& folders,
                                                    const TTextureWarning& warn) {
  // Every texture's size is known before any is read: textures that no
  // GLB can hold are refused before they take any memory.
  struct TToRead {
    std::string Name, Path;
    // Views a string literal returned by ImageMimeType, so it outlives the bytes it was told from.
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
    // A size that cannot be told adds nothing to the total; ReadTexture still holds that file to
    // the limit when it is read.
    total += RegularFileSize(*found).value_or(0);
    toRead.push_back({name, *found, *mimeType});
  }
  // A total equal to the limit passes. It counts the textures alone, not the rest of the GLB.
  if (total > kGlbMaxFileSize) throw EGlbTooLarge(total);
  std::map<std::string, TGlbImage> images;
  for (const TToRead& texture : toRead)
    images.emplace(texture.Name, TGlbImage{ReadTexture(texture.Path, kGlbMaxFileSize), texture.MimeType});
  return images;
}

} // namespace vk0
