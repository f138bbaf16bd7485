#include "ui/qt/open_dialog.h"

#include "ui/qt/local_text.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace vk0::ui {
namespace {

// The file list's columns as Qt's dialog lays them out.
enum TListColumn { NameColumn, SizeColumn, TypeColumn, DateColumn, ListColumns };

// The widest texts the list's size and date columns show, in the forms the
// dialog's file model writes them: a size below 1024 of each unit, and a
// time on a two-digit day of each month.
QStringList WidestColumnTexts(TListColumn column) {
  const QLocale locale = QLocale::system();
  QStringList texts;
  if (column == SizeColumn) {
    for (qint64 unit = 1; unit <= (qint64{1} << 40); unit <<= 10) texts << locale.formattedDataSize(1023 * unit);
  } else if (column == DateColumn) {
    for (int month = 1; month <= 12; ++month)
      texts << locale.toString(QDateTime(QDate(2000, month, 28), QTime(20, 58, 58)), QLocale::ShortFormat);
  }
  return texts;
}

// Widens the size and date columns to show those texts whole. Returns the
// width the list needs to show every column whole.
int FitListColumns(QTreeView& list) {
  QHeaderView& header = *list.header();
  const QFontMetrics metrics = list.fontMetrics();
  // An item's text has a margin on either side.
  const int margins = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
  int columnsWidth = 0;
  for (int column = NameColumn; column < ListColumns; ++column) {
    int width = std::max(header.sectionSize(column), header.sectionSizeHint(column));
    for (const QString& text : WidestColumnTexts(static_cast<TListColumn>(column)))
      width = std::max(width, metrics.horizontalAdvance(text) + margins);
    header.resizeSection(column, width);
    columnsWidth += width;
  }
  return columnsWidth + 2 * list.frameWidth() + list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
}

// Fixes the dialog's size to its size hint, widened where the file list
// would not show its columns whole. The places beside the list keep their
// own width; the list takes what is added.
void FixSizeWithWholeColumns(QFileDialog& dialog) {
  auto* list = dialog.findChild<QTreeView*>("treeView");
  auto* splitter = dialog.findChild<QSplitter*>("splitter");
  if (list == nullptr || splitter == nullptr || splitter->count() != 2) {
    dialog.setFixedSize(dialog.sizeHint());
    return;
  }
  const int listWidth = FitListColumns(*list);
  QWidget& places = *splitter->widget(0);
  QWidget& listSide = *splitter->widget(1);
  const int listSideWidth = listWidth + std::max(0, listSide.sizeHint().width() - list->sizeHint().width());
  const int splitterWidth = places.sizeHint().width() + splitter->handleWidth() + listSideWidth;
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({places.sizeHint().width(), listSideWidth});
  const QSize hint = dialog.sizeHint();
  dialog.setFixedSize(std::max(hint.width(), hint.width() - splitter->sizeHint().width() + splitterWidth),
                      hint.height());
}

} // namespace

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
    FixSizeWithWholeColumns(*dialog);
  }
  return dialog;
}

} // namespace vk0::ui
