// The error box: a message box modal for the whole program, with the
// critical icon, one OK button and the caption it is given.
#pragma once

#include <QMessageBox>

#include <memory>

namespace vk0::ui {

std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* parent, const QString& text, const QString& caption);

} // namespace vk0::ui
