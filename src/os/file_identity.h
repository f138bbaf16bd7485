// What a path names on disk, for telling whether two paths reach one file:
// an existing file's own identity, or for a file not made yet, the identity
// of the nearest folder that exists plus the names below it. Links are
// followed, so a link and what it leads to are one file.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <string>

namespace vk0 {

struct TFileIdentity {
  std::uint64_t Volume = 0; // device (Linux) or volume serial number (Windows)
  std::uint64_t Index = 0;  // inode (Linux) or file index (Windows)
  // Empty for an existing file; otherwise the names below the folder that
  // Volume and Index identify, as ComparableName (os/paths.h) gives them.
  // With no folder found at all, the path's PathKey.
  std::string Below;

  auto operator<=>(const TFileIdentity&) const = default;
};

// The identity of what the path names or would name once written.
TFileIdentity FileIdentityOf(const std::string& path);

// Identities of many paths for one comparison: each folder that files
// not yet written would go into is looked up once, however many of them
// it is named for.
class TIdentityLookup {
public:
  TFileIdentity Of(const std::string& path);

private:
  TFileIdentity FolderIdentity(const std::string& folder);
  TFileIdentity OfPath(const std::string& path, int linkDepth);

  std::map<std::string, TFileIdentity> folders_;
};

} // namespace vk0
