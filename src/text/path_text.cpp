/*
 * Splits and joins paths purely as text, by looking for the style's separator characters.
 * FileNameStart finds the one cut that both the file name and the folder part use, so the two
 * together make up the whole path. The folder functions differ in how much they then take off the
 * folder's end. The views returned point into the caller's text, which has to outlive them; the
 * joining functions build new strings.
 */
#include "text/path_text.h"

namespace vk0 {
namespace {

// Where the file name begins: just after the last folder end, or 0.
std::size_t FileNameStart(std::string_view path, const TPathStyle& style) {
  const std::size_t end = path.find_last_of(style.FolderEnds);
  // A path that ends in a folder end gives its own size here, which substr accepts and turns into
  // an empty name.
  return end == std::string_view::npos ? 0 : end + 1;
}

// A folder separator, not a drive's ":".
bool IsSeparator(char c, const TPathStyle& style) {
  return c != ':' && style.FolderEnds.find(c) != std::string_view::npos;
}

// A folder whose trailing separator follows a drive's ":" ("C:\"): it is
// the root, and keeps the separator.
bool EndsInDriveRoot(std::string_view folder, const TPathStyle& style) {
  return style.DriveRoots && folder.size() >= 2 && folder[folder.size() - 2] == ':';
}

bool IsBareDrive(std::string_view folder, const TPathStyle& style) {
  return style.DriveRoots && folder.size() == 2 && folder[1] == ':';
}

} // namespace

std::string_view FileNameOf(std::string_view path, const TPathStyle& style) {
  return path.substr(FileNameStart(path, style));
}

std::string_view FolderPartOf(std::string_view path, const TPathStyle& style) {
  return path.substr(0, FileNameStart(path, style));
}

std::string_view FolderOf(std::string_view path, const TPathStyle& style) {
  std::string_view folder = FolderPartOf(path, style);
  while (folder.size() > 1 && IsSeparator(folder.back(), style) && !EndsInDriveRoot(folder, style))
    folder.remove_suffix(1);
  return folder;
}

std::string_view FolderBeforeLastEnd(std::string_view path, const TPathStyle& style) {
  const std::string_view folder = FolderPartOf(path, style);
  // Takes off exactly one character: models//x gives models/ here, where FolderOf gives models.
  return folder.empty() ? folder : folder.substr(0, folder.size() - 1);
}

std::string_view WithoutTrailingSeparator(std::string_view folder, const TPathStyle& style) {
  if (folder.empty() || !IsSeparator(folder.back(), style)) return folder;
  if (folder.size() == 1 || EndsInDriveRoot(folder, style)) return folder;
  return folder.substr(0, folder.size() - 1);
}

std::string JoinPath(std::string_view folder, std::string_view name, const TPathStyle& style) {
  std::string path(folder);
  // A bare drive gets no separator because C:\x would name a file in the root, not C:x.
  if (!folder.empty() && !IsSeparator(folder.back(), style) && !IsBareDrive(folder, style)) path += style.Separator;
  return path += name;
}

std::string NeighbourPath(std::string_view modelPath, std::string_view name, const TPathStyle& style) {
  const std::string_view folder = FolderBeforeLastEnd(modelPath, style);
  if (folder.empty()) return std::string(name);
  std::string path(folder);
  (path += style.Separator) += name;
  return path;
}

} // namespace vk0
