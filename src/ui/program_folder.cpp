/*
 * Works on the path text alone, without asking the file system; the style passed in decides which
 * characters end a folder.
 */
#include "ui/program_folder.h"

namespace vk0::ui {

std::string FolderOf(std::string_view path, const TPathStyle& style) {
  const auto end = path.find_last_of(style.FolderEnds);
  if (end == std::string_view::npos) return {};
  return std::string(path.substr(0, end + 1));
}

namespace {

bool EndsInSeparator(std::string_view folder, const TPathStyle& style) {
  return !folder.empty() && folder.back() != ':' && style.FolderEnds.find(folder.back()) != std::string_view::npos;
}

} // namespace

std::string WithoutTrailingSeparator(std::string_view folder, const TPathStyle& style) {
  if (!EndsInSeparator(folder, style)) return std::string(folder);
  const bool isRoot = folder.size() == 1 || (style.DriveRoots && folder[folder.size() - 2] == ':');
  if (isRoot) return std::string(folder);
  return std::string(folder.substr(0, folder.size() - 1));
}

} // namespace vk0::ui
