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

  // True when the place is one of the call's FILEs or outputs.
  bool Owns(const TFileIdentity& place) const;

  // Claims the place for a copy of the file at source. None when the copy
  // may go ahead: the place is new, or was claimed for the same file or
  // one with the same bytes. Otherwise the source of the first claim.
  std::optional<std::string> Claim(const TFileIdentity& place, const std::string& source);

private:
  std::set<TFileIdentity> owned_;
  std::mutex claimsMutex_;
  std::map<TFileIdentity, std::string> claims_; // a place: the source first copied there
};

} // namespace vk0
