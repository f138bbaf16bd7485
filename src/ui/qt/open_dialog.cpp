#include "ui/qt/open_dialog.h"

#include "ui/qt/local_text.h"

#include <QFileInfo>

namespace vk0::ui {

std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent, const TOpenDialogSettings& settings) {
  auto dialog = std::make_unique<QFileDialog>(parent);
  // Qt's own dialog, so the options below hold on every desktop.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(settings.Options & ofFileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog->setNameFilter(ToQString(settings.Filter.Description) + " (" + ToQString(settings.Filter.Pattern) + ")");
  if (settings.FileName.empty()) {
    dialog->setDirectory(ToQString(settings.InitialDir));
  } else {
    const QFileInfo last(ToQString(settings.FileName));
    dialog->setDirectory(last.absolutePath());
    dialog->selectFile(last.fileName());
  }
  if (!(settings.Options & ofEnableSizing)) {
    dialog->setSizeGripEnabled(false);
    dialog->setFixedSize(dialog->sizeHint());
  }
  return dialog;
}

} // namespace vk0::ui
