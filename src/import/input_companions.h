// The files besides a source that reading it opens or names: a glTF's
// buffer files and the images it references, an OBJ's material libraries
// (every mtllib name and the default one beside it) and the images those
// name. Listed before anything is written, so that no output of a run
// replaces what a run reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vk0 {

struct TInputCompanions {
  std::vector<std::string> Libraries; // an OBJ's material libraries
  std::vector<std::string> Named;     // the buffers and images the source or its libraries name
};

// The companions of the source at the path, by its name's ending (.glb,
// .gltf, .obj in any case; none for any other), as paths the system can
// open, whether or not they exist. A source that cannot be read or parsed
// has none: its own run reports it. Each library is looked into only up to
// kLibraryLookLimit bytes; a larger one's images are not listed.
TInputCompanions InputCompanions(const std::string& sourcePath);

// Libraries and Named together.
std::vector<std::string> AllInputCompanions(const std::string& sourcePath);

inline constexpr std::uint64_t kLibraryLookLimit = 64ull * 1024 * 1024;

} // namespace vk0
