#include "textures/call_textures.h"

#include "textures/texture_files.h"

namespace vk0 {

TCallTextures::TCallTextures(const std::vector<std::string>& files, const std::vector<std::string>& outputs) {
  TIdentityLookup identities;
  for (const std::string& file : files) owned_.insert(identities.Of(file));
  for (const std::string& output : outputs) owned_.insert(identities.Of(output));
}

bool TCallTextures::Owns(const TFileIdentity& place) const { return owned_.count(place) != 0; }

std::optional<std::string> TCallTextures::Claim(const TFileIdentity& place, const std::string& source) {
  const std::lock_guard lock(claimsMutex_);
  const auto [claim, isNew] = claims_.try_emplace(place, source);
  if (isNew) return std::nullopt;
  const std::string& first = claim->second;
  if (FileIdentityOf(first) == FileIdentityOf(source) || SameFileBytes(first, source)) return std::nullopt;
  return first;
}

} // namespace vk0
