// What kind of thing a path names, for files read or written on behalf of
// a model (its textures): only regular files are read, and a copy goes
// only where no link leads it, so a planted link or device never turns a
// copy into a write elsewhere or a read without end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vk0 {

// True when the path, its links followed, names a regular file: not a
// folder, device, pipe or socket.
bool IsRegularFile(const std::string& path);

// The size of the regular file at the path (links followed); none for
// anything else.
std::optional<std::uint64_t> RegularFileSize(const std::string& path);

// What stands in the way of a file at folder/parts[0]/.../parts[n-1]:
// the first path, from the folder down, that is a symbolic link, or
// something other than a folder where a folder is needed (all parts but
// the last). Missing parts are no obstacle. The folder itself is taken as
// given.
struct TPathObstacle {
  std::string Path;
  bool IsLink = false; // else a file where a folder should be
};
std::optional<TPathObstacle> ObstacleBelow(const std::string& folder, const std::vector<std::string>& parts);

} // namespace vk0
