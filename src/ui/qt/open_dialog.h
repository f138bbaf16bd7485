// The file-open dialog built from the window's dialog settings: the filter,
// whether only existing files may be chosen, the folder or file it starts
// from, and whether it may be resized.
#pragma once

#include "ui/form_operations.h"

#include <QFileDialog>

#include <memory>

namespace vk0::ui {

std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent, const TOpenDialogSettings& settings);

} // namespace vk0::ui
