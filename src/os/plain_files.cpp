// The kinds of files, the same on both systems through std::filesystem.
#include "os/plain_files.h"

#include "os/folders.h"

#include <filesystem>
#include <system_error>

namespace vk0 {

// Queries go through the error_code overloads of std::filesystem, so a failed one shapes the
// result instead of throwing; the size lookup follows links, while the obstacle walk examines the
// links themselves.
bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

std::optional<std::uint64_t> RegularFileSize(const std::string& path) {
  if (!IsRegularFile(path)) return std::nullopt;
  std::error_code error;
  const auto size = std::filesystem::file_size(std::filesystem::path(path), error);
  // The file may vanish after the check above, so this query can still fail.
  if (error) return std::nullopt;
  return static_cast<std::uint64_t>(size);
}

std::optional<TPathObstacle> ObstacleBelow(const std::string& folder, const std::vector<std::string>& parts) {
  std::string reached = folder;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    reached = JoinPath(reached, parts[k]);
    std::error_code error;
    const auto status = std::filesystem::symlink_status(std::filesystem::path(reached), error);
    // Nothing can exist below a missing part, so the walk ends early.
    if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
    if (status.type() == std::filesystem::file_type::symlink) return TPathObstacle{reached, true};
    const bool last = k + 1 == parts.size();
    // For parts "a", "b.png", a file at folder/a is reported, one at folder/a/b.png is not. A
    // middle part whose status cannot be read also counts as an obstacle.
    if (!last && status.type() != std::filesystem::file_type::directory) return TPathObstacle{reached, false};
  }
  return std::nullopt;
}

} // namespace vk0
