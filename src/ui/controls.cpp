/*
 * Runs the dialog on the stored settings and takes over the chosen name only if there is one.
 */
#include "ui/controls.h"

namespace vk0::ui {

void TOpenDialog::SetInitialDir(const std::string& folder) {
  settings_.InitialDir = WithoutTrailingSeparator(folder, paths_);
}

bool TOpenDialog::Execute() {
  auto chosen = operations_.ExecuteOpenDialog(settings_);
  if (!chosen) return false;
  settings_.FileName = std::move(*chosen);
  return true;
}

} // namespace vk0::ui
