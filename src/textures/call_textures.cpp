/*
 * Decides whether a texture may be copied to a path, comparing file identities instead of path
 * spellings. The constructor fills owned_, which stays unchanged afterwards, so Owns reads it
 * without a lock. Claim changes claims_ as runs proceed and therefore holds claimsMutex_.
 */
#include "textures/call_textures.h"

#include "os/folders.h"
#include "os/paths.h"
#include "textures/texture_files.h"

namespace vk0 {
namespace {

// The identity the path would have as a new file in the folder at
// folderPath, the names between them below.
TFileIdentity AsNewFileIn(TIdentityLookup& identities, const std::string& folderPath, const std::string& below) {
  TFileIdentity identity = identities.Of(folderPath);
  // Names the folder's identity already carries stay in front: "a" and "b.png" give "a/b.png".
  identity.Below = identity.Below.empty() ? below : identity.Below + "/" + below;
  return identity;
}

// The path's identity, then its identity as a new file in each folder
// above it, nearest first.
std::vector<TFileIdentity> IdentitiesOf(TIdentityLookup& identities, const std::string& path, bool everyFolder) {
  std::vector<TFileIdentity> found{identities.Of(path)};
  std::string folder = FolderOfPath(path), below = ComparableName(FileNameOf(path));
  // As folder moves up, below grows by the name left behind: from a.png in out/tex to tex/a.png in
  // out.
  while (!below.empty()) {
    found.push_back(AsNewFileIn(identities, folder.empty() ? "." : folder, below));
    // A root is its own folder, so without that test the loop would never end.
    if (!everyFolder || folder.empty() || FolderOfPath(folder) == folder) break;
    below = ComparableName(FileNameOf(folder)) + "/" + below;
    folder = FolderOfPath(folder);
  }
  return found;
}

} // namespace

TCallTextures::TCallTextures(const std::vector<std::string>& files, const std::vector<std::string>& outputs) {
  TIdentityLookup identities;
  for (const std::string& file : files) owned_.insert(identities.Of(file));
  // An output is recorded by its folder and name as well, so it is still recognised when another
  // file has taken its place.
  for (const std::string& output : outputs)
    for (const TFileIdentity& identity : IdentitiesOf(identities, output, false)) owned_.insert(identity);
}

bool TCallTextures::Owns(const std::string& path) const {
  TIdentityLookup identities;
  for (const TFileIdentity& identity : IdentitiesOf(identities, path, true))
    if (owned_.count(identity) != 0) return true;
  return false;
}

std::optional<std::string> TCallTextures::Claim(const std::string& path, const std::string& source) {
  TIdentityLookup identities;
  const TFileIdentity place = AsNewFileIn(identities, ContainingFolder(path), ComparableName(FileNameOf(path)));
  const std::lock_guard lock(claimsMutex_);
  // An existing claim is left untouched, so the first source stays on record.
  const auto [claim, isNew] = claims_.try_emplace(place, source);
  if (isNew) return std::nullopt;
  const std::string& first = claim->second;
  // Bytes are compared only when the identities differ; the lock is still held, so other claims
  // wait meanwhile.
  if (FileIdentityOf(first) == FileIdentityOf(source) || SameFileBytes(first, source)) return std::nullopt;
  return first;
}

} // namespace vk0
