// What the texture copies of one call (a batch of FILEs) must respect
// together: no copy replaces a FILE of the call or any output it makes,
// and where two models find one texture place in files with different
// bytes, the first copy stands and the second is refused. Shared by the
// call's runs, on any thread.
#pragma once

#include "os/file_identity.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vk0 {

class TCallTextures {
public:
  // The call's FILEs and every output its runs will write, their
  // identities taken now, before any run starts.
  TCallTextures(const std::vector<std::string>& files, const std::vector<std::string>& outputs);

  // True when the path reaches one of the call's FILEs or outputs. Their
  // files may have been replaced, and their folders made, since the call
  // began: a path is also compared by its name in each folder above it.
  bool Owns(const std::string& path) const;

  // Claims the place at the path, whose folder exists, for a copy of the
  // file at source. None when the copy may go ahead: the place is new, or
  // was claimed for the same file or one with the same bytes. Otherwise
  // the source of the first claim. A place is told by its folder's
  // identity and its name, which the copy replacing the file there keeps.
  std::optional<std::string> Claim(const std::string& path, const std::string& source);

private:
  std::set<TFileIdentity> owned_;
  std::mutex claimsMutex_;
  std::map<TFileIdentity, std::string> claims_; // a place: the source first copied there
};

} // namespace vk0
