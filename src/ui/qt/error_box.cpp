/*
 * Builds the box without showing it; the caller owns it and runs it.
 */
#include "ui/qt/error_box.h"

namespace vk0::ui {

std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* parent, const QString& text, const QString& caption) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
  box->setWindowModality(Qt::ApplicationModal);
  // Qt's default guesses the format and could render a message resembling markup as rich text.
  box->setTextFormat(Qt::PlainText);
  return box;
}

} // namespace vk0::ui
