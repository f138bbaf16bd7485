// The real Qt window: its geometry, texts and settings, the tab order, a
// failing Convert routed to the error box, a file opened or dropped on it,
// and the dialog and error box built the way the window needs them.
#include "ui/qt/main_window.h"

#include "support/model_builder.h"
#include "ui/form_layout.h"
#include "ui/qt/error_box.h"
#include "ui/qt/open_dialog.h"
#include "ui/screen_place.h"

#include <QApplication>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

namespace vk0::ui {
namespace {

// The window with its error box and file-open dialog recorded instead of shown.
class TRecordingWindow : public TQtMainWindow {
public:
  // Keeps the text and caption and returns at once. The real box would run its own modal loop, and
  // a click on Convert would not come back until somebody closed it.
  void ShowErrorBox(const std::string& text, const std::string& caption) override {
    errorBoxes.emplace_back(text, caption);
  }
  // Counts the request and answers with no file, so a click on Browse ends without a choice and
  // without a modal loop.
  std::optional<std::string> ExecuteOpenDialog(const TOpenDialogSettings&) override {
    ++dialogsShown;
    return std::nullopt;
  }
  // Text first, caption second, in the order the boxes were asked for.
  std::vector<std::pair<std::string, std::string>> errorBoxes;
  int dialogsShown = 0;
};

// Finds a control by its id as the widget class the test expects. A wrong class is reported with
// EXPECT, since ASSERT needs a function returning void, and the result is then null.
template <typename Widget> Widget* ControlAs(const TQtMainWindow& window, TControlId id) {
  auto* widget = qobject_cast<Widget*>(window.Control(id));
  EXPECT_NE(widget, nullptr);
  return widget;
}

TEST(QtWindow, HasTheTitleSizePositionAndFontOfItsLayout) {
  TQtMainWindow window;
  EXPECT_EQ(window.windowTitle(), "Vk0 to obj converter");
  EXPECT_EQ(window.size(), QSize(328, 376));
  EXPECT_EQ(window.font().pixelSize(), 11);
  // The designed place where it fits the screen (x11_smoke.sh checks that on
  // a 1280x1024 screen), else moved just enough; the offscreen screen is
  // 800x600.
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // The same placing function the window is held to, fed with the screen's area as left, top,
  // width and height.
  const TScreenRect place = FitToWorkArea(kForm1Rect, {area.x(), area.y(), area.width(), area.height()});
  EXPECT_EQ(window.pos(), QPoint(place.Left, place.Top));
  // 782 + 344 = 1126 is the right edge of the designed window. On a narrower screen it has to move
  // left.
  if (area.width() < 782 + 344) {
    // QRect::right() is the last pixel inside, so the edge is one further. On an 800 pixel wide
    // area at 0 that gives 799 + 1 - 344 = 456, with the top still at 56.
    EXPECT_EQ(window.pos(), QPoint(area.right() + 1 - 344, 56));
  }
}

// Counts what a key press sets off on the focused control: an error box stands for one conversion
// and a recorded dialog for one Browse. Enter in a text box or in the log must set off neither.
TEST(QtWindow, EnterPressesTheFocusedButtonOnlyAsSpaceDoes) {
  struct Case {
    TControlId focused;
    Qt::Key key;
    int conversions, dialogs;
  };
  const Case cases[] = {
      {TControlId::Button1, Qt::Key_Return, 1, 0}, {TControlId::Button1, Qt::Key_Enter, 1, 0},
      {TControlId::Button1, Qt::Key_Space, 1, 0},  {TControlId::Button2, Qt::Key_Return, 0, 1},
      {TControlId::Button2, Qt::Key_Enter, 0, 1},  {TControlId::Edit1, Qt::Key_Return, 0, 0},
      {TControlId::Edit2, Qt::Key_Enter, 0, 0},    {TControlId::InfoList, Qt::Key_Return, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.focused) << " key " << c.key);
    // A new window for each row, so both counts start at zero.
    TRecordingWindow window;
    window.show();
    window.activateWindow();
    QWidget* control = window.Control(c.focused);
    control->setFocus();
    QTest::keyClick(control, c.key);
    EXPECT_EQ(window.errorBoxes.size(), static_cast<std::size_t>(c.conversions)); // a Convert of nothing fails
    EXPECT_EQ(window.dialogsShown, c.dialogs);
    // The log still holds text after the key, also where the key went to the log itself.
    EXPECT_FALSE(window.Form().InfoList.Text().empty());
  }
}

TEST(QtWindow, PlacesEveryControlWithItsTextAsTheLayoutSays) {
  TQtMainWindow window;
  window.show();
  // Larger than the designed 328 x 376, so a control that followed the window's size would show up
  // in the geometry checks below.
  window.resize(700, 600); // controls keep their places
  struct Case {
    TControlId id;
    const char* className;
    QRect geometry;
    QString text;
  };
  const Case cases[] = {
      {TControlId::Label1, "QLabel", {8, 8, 48, 13}, "vk0 path:"},
      {TControlId::Label2, "QLabel", {8, 40, 44, 13}, "obj path:"},
      {TControlId::Edit1, "QLineEdit", {64, 8, 249, 21}, ""},
      {TControlId::Button1, "QPushButton", {8, 104, 313, 49}, "Convert to .obj"},
      {TControlId::Button2, "QPushButton", {232, 72, 89, 25}, "Browse vk0..."},
      {TControlId::Edit2, "QLineEdit", {64, 40, 249, 21}, ""},
      {TControlId::InfoList, "QPlainTextEdit", {8, 160, 313, 209}, "Program started\n"},
  };
  for (const auto& c : cases) {
    QWidget* control = window.Control(c.id);
    SCOPED_TRACE(c.className);
    // Compares the exact class name, which the qobject_casts below would not do: they also accept
    // subclasses.
    EXPECT_STREQ(control->metaObject()->className(), c.className);
    // A label's width depends on the font at hand, so its place and height are fixed and its width
    // has a lower bound. The other controls must match to the pixel.
    if (qobject_cast<QLabel*>(control)) { // as wide as its text, and no narrower than laid out
      EXPECT_EQ(control->pos(), c.geometry.topLeft());
      EXPECT_EQ(control->height(), c.geometry.height());
      EXPECT_GE(control->width(), std::max(c.geometry.width(), control->sizeHint().width()));
    } else {
      EXPECT_EQ(control->geometry(), c.geometry);
    }
    EXPECT_EQ(control->font().pixelSize(), 11);
    if (auto* label = qobject_cast<QLabel*>(control)) {
      EXPECT_EQ(label->text(), c.text);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      EXPECT_EQ(edit->text(), c.text);
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
      // The widget gives its line breaks back as a bare LF, while the form's own log text holds CR
      // LF.
      EXPECT_EQ(memo->toPlainText(), c.text);
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
      EXPECT_EQ(button->text(), c.text);
      // Neither kind of default is set, so a button does not take Enter while another control has
      // the focus.
      EXPECT_FALSE(button->isDefault());
      EXPECT_FALSE(button->autoDefault());
    }
  }
}

TEST(QtWindow, MemoIsAReadOnlyWrappingLogWithAVerticalScrollBarOnly) {
  TQtMainWindow window;
  auto* memo = ControlAs<QPlainTextEdit>(window, TControlId::InfoList);
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  // Selecting by keyboard is a flag of its own, separate from being read-only. With it the log can
  // be marked and copied without a mouse.
  EXPECT_TRUE(memo->textInteractionFlags() & Qt::TextSelectableByKeyboard);
}

TEST(QtWindow, TabOrderRunsSourceConvertBrowseTargetLog) {
  TQtMainWindow window;
  std::vector<QWidget*> order{window.Control(TControlId::Edit1)};
  // The focus chain is a ring, so the walk ends when it is back at Edit1. Widgets that Tab does
  // not stop at, such as labels, are also in the chain and are skipped.
  for (QWidget* next = order.back()->nextInFocusChain(); next != order.front(); next = next->nextInFocusChain())
    if (next->focusPolicy() & Qt::TabFocus) order.push_back(next);
  const std::vector<QWidget*> expected = {window.Control(TControlId::Edit1), window.Control(TControlId::Button1),
                                          window.Control(TControlId::Button2), window.Control(TControlId::Edit2),
                                          window.Control(TControlId::InfoList)};
  EXPECT_EQ(order, expected);
}

// The byte E9 followed by a space or a dot is not valid UTF-8. A text that went through a plain
// UTF-8 conversion would come back changed, so these strings show that the form returns the bytes
// it was given.
TEST(QtWindow, TextsComeBackByteForByteAndTheMemoShowsItsFirstLine) {
  TQtMainWindow window;
  window.show();
  std::string log = "Program started\r\n";
  for (int i = 0; i < 200; ++i) window.Form().AppendLog("caf\xE9 line " + std::to_string(i) + "\r\n");
  for (int i = 0; i < 200; ++i) log += "caf\xE9 line " + std::to_string(i) + "\r\n";
  auto* memo = ControlAs<QPlainTextEdit>(window, TControlId::InfoList);
  EXPECT_EQ(window.Form().InfoList.Text(), log);
  // One block for the start line, 200 for the appended lines and an empty one after the last line
  // break: 1 + 200 + 1 = 202.
  EXPECT_EQ(memo->blockCount(), 202); // CR LF is one line break
  // Appending must not scroll the view down. The maximum above zero on the next line shows that
  // there was something to scroll, without which a value of 0 would prove nothing.
  EXPECT_EQ(memo->verticalScrollBar()->value(), 0);
  EXPECT_GT(memo->verticalScrollBar()->maximum(), 0);

  // A replacement that does not extend the log, and a CR completed by the next append.
  struct Step {
    std::string text, shown;
  };
  // The second and third rows belong together: "a\r" already shows a line break, and when "\nb"
  // completes it the LF must not add another, which would show "a\n\nb". The last row empties the
  // log.
  const Step steps[] = {{"Fresh\r\n", "Fresh\n"}, {"a\r", "a\n"}, {"a\r\nb", "a\nb"}, {"", ""}};
  for (const auto& step : steps) {
    window.Form().InfoList.SetText(step.text);
    EXPECT_EQ(memo->toPlainText().toStdString(), step.shown);
    // What is shown has LF breaks, but the text read back keeps its CR and LF as they were set.
    EXPECT_EQ(window.Form().InfoList.Text(), step.text);
  }

  window.Form().Edit2.SetText("/tmp/caf\xE9.obj");
  EXPECT_EQ(window.Form().Edit2.Text(), "/tmp/caf\xE9.obj");
  auto* edit2 = ControlAs<QLineEdit>(window, TControlId::Edit2);
  // After a text was set by the program, typing replaces it: the form must now return what the
  // user typed and not the bytes it was last given.
  edit2->clear();
  QTest::keyClicks(edit2, "/typed.obj");
  EXPECT_EQ(window.Form().Edit2.Text(), "/typed.obj");
}

TEST(QtWindow, FailingConvertClickShowsTheErrorAndTheWindowStaysUsable) {
  vk0::test::TempDir folder;
  // Nothing is written to the new folder, so the source does not exist and Convert fails on it.
  const std::string source = folder.File("none.vk0");
  TRecordingWindow window;
  window.show();
  QTest::keyClicks(window.Control(TControlId::Edit1), QString::fromStdString(source));
  QTest::keyClicks(window.Control(TControlId::Edit2), QString::fromStdString(folder.File("none.obj")));
  auto* convert = window.Control(TControlId::Button1);
  QTest::mouseClick(convert, Qt::LeftButton);
  // The second click shows that a failure leaves the button working and the paths in their boxes.
  QTest::mouseClick(convert, Qt::LeftButton);
  const std::pair<std::string, std::string> box{"File not found.", "VK0 to OBJ converter"};
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ(window.errorBoxes, (std::vector{box, box}));
  // A run starts with an empty line, which sets it apart from what is already in the log. The
  // second run is added after the first and does not replace it.
  const std::string run = "\r\nConversion started\r\nERROR: Cant find vk0 file: " + source + "\r\n";
  EXPECT_EQ(window.Form().InfoList.Text(), "Program started\r\n" + run + run);
}

TEST(QtWindow, BrowseTakesTheFileConfirmedInTheRealDialog) {
  vk0::test::TempDir folder;
  const std::string source = folder.File("ship.vk0");
  vk0::test::WriteBytes(source, "");
  TQtMainWindow window;
  window.show();
  // Must be queued before the click: the click opens a modal dialog and does not return until it
  // is closed. The timer fires inside the dialog's own event loop and confirms it from there.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(QString::fromStdString(source));
    // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept(); // the dialog checks the file exists
  });
  QTest::mouseClick(window.Control(TControlId::Button2), Qt::LeftButton);
  EXPECT_EQ(window.Form().Edit1.Text(), source);
  // The target is the source's path with its extension changed to .obj.
  EXPECT_EQ(window.Form().Edit2.Text(), folder.File("ship.obj"));
}

TEST(QtWindow, OpenFileFillsTheBoxesAsBrowseDoes) {
  // A name in the user's encoding, byte for byte (Qt's is UTF-8 here).
  vk0::test::TempDir folder;
  TQtMainWindow window;
  window.Form().OpenFile(folder.File("b\xC3\xA5t.vk0"));
  // The box shows the two bytes C3 A5 as the one character they encode, while the form's text
  // below gives the bytes back.
  EXPECT_EQ(ControlAs<QLineEdit>(window, TControlId::Edit1)->text(), QString::fromStdString(folder.File("båt.vk0")));
  EXPECT_EQ(window.Form().Edit1.Text(), folder.File("b\xC3\xA5t.vk0"));
  EXPECT_EQ(window.Form().Edit2.Text(), folder.File("b\xC3\xA5t.obj"));
}

// A drag of these URLs over the window, dropped where it is accepted.
struct TDropResult {
  bool accepted;
  std::string edit1, edit2;
};
// Sends the events straight to the window, as Qt does once it has found the widget that takes the
// drop. The result holds the answer to the drag and both paths afterwards.
TDropResult DropOn(TQtMainWindow& window, const QList<QUrl>& urls, const QString& text = {}) {
  QMimeData data;
  // Set just when the case has some, so that the data offers no URL format for a drag of plain
  // text.
  if (!urls.isEmpty()) data.setUrls(urls);
  if (!text.isEmpty()) data.setText(text);
  const QPointF where(160, 300);
  QDragEnterEvent enter(where.toPoint(), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  // Qt delivers a drop after an accepted drag, so a refused one ends here and the boxes must be
  // unchanged.
  if (enter.isAccepted()) {
    QDropEvent drop(where, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
  }
  return {enter.isAccepted(), window.Form().Edit1.Text(), window.Form().Edit2.Text()};
}

TEST(QtWindow, DroppingALocalFileOpensTheFirstOneAndOthersAreRefused) {
  struct Case {
    QList<QUrl> urls;
    QString text;
    bool accepted;
    std::string edit1, edit2;
  };
  const auto local = [](const char* path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); };
  // The second row has a space and a percent sign, which a URL encodes and the path must show
  // decoded, an extension in capitals, and a second file that is ignored. In the third, a web
  // address is passed over for the local file after it.
  const Case cases[] = {
      {{local("/data/ship.vk0")}, {}, true, "/data/ship.vk0", "/data/ship.obj"},
      {{local("/data/a b%.VK0"), local("/data/second.vk0")}, {}, true, "/data/a b%.VK0", "/data/a b%.obj"},
      {{QUrl("https://example.invalid/x.vk0"), local("/d/x.vk0")}, {}, true, "/d/x.vk0", "/d/x.obj"},
      {{QUrl("https://example.invalid/x.vk0")}, {}, false, "", ""},
      {{}, "/data/ship.vk0", false, "", ""}, // plain text is no file
  };
  for (const auto& c : cases) {
    TQtMainWindow window;
    const TDropResult result = DropOn(window, c.urls, c.text);
    EXPECT_EQ(result.accepted, c.accepted) << c.edit1;
    EXPECT_EQ(result.edit1, c.edit1);
    EXPECT_EQ(result.edit2, c.edit2);
  }
}

TEST(QtWindow, DropsOnTheBoxesAndTheMemoAreTheWindows) {
  // Qt hands a drag to the innermost widget that takes drops: none of the
  // controls does, so a file dropped on a box opens as on the window.
  TQtMainWindow window;
  for (const auto& layout : kForm1Controls) {
    EXPECT_FALSE(window.Control(layout.Id)->acceptDrops()) << layout.Text;
    // A text area receives its drags through its viewport, which has its own flag.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(window.Control(layout.Id))) {
      EXPECT_FALSE(memo->viewport()->acceptDrops());
    }
  }
  EXPECT_TRUE(window.acceptDrops());
}

TEST(QtWindow, ShowsTheErrorBoxOverItself) {
  TQtMainWindow window;
  window.show();
  QWidget* parent = nullptr;
  QPoint boxCentre, windowCentre;
  // Runs while the box is open, inside the loop the click starts. The parent and centres are
  // copied out here because the box is closed by the time the click returns.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    parent = box->parentWidget();
    boxCentre = box->frameGeometry().center();
    windowCentre = window.frameGeometry().center();
    box->accept();
  });
  // Both paths are empty, so the conversion fails and the real box opens.
  QTest::mouseClick(window.Control(TControlId::Button1), Qt::LeftButton);
  EXPECT_EQ(parent, &window);
  // Centres are whole pixels, so rounding may shift the box slightly on either axis.
  EXPECT_LE((boxCentre - windowCentre).manhattanLength(), 2);
}

TEST(QtErrorBox, IsCriticalWithOneOkButtonModalForTheProgram) {
  QWidget parent;
  const auto box = MakeErrorBox(&parent, "File not found.", "VK0 to OBJ converter");
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
  EXPECT_EQ(box->windowTitle(), "VK0 to OBJ converter");
  EXPECT_EQ(box->text(), "File not found.");
  // As plain text, a message with characters like < or & is shown as it stands and not read as
  // markup.
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
  EXPECT_EQ(box->buttons().size(), 1);
  EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
}

TEST(QtOpenDialog, ShowsOnlyExistingModelFilesFromTheInitialFolderOrTheLastFile) {
  vk0::test::TempDir folder;
  const std::string last = folder.File("last.vk0");
  vk0::test::WriteBytes(last, "");
  // No last file yet, so the dialog must start in the initial folder.
  TOpenDialogSettings settings{folder.Path(), {"Varnok ojjectum", "*.vk0"}, ofFileMustExist, ""};

  const auto first = MakeOpenDialog(nullptr, settings);
  EXPECT_EQ(first->fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(first->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(first->nameFilters(), QStringList{"Varnok ojjectum (*.vk0)"});
  EXPECT_EQ(first->directory().absolutePath(), QString::fromStdString(folder.Path()));
  EXPECT_EQ(first->minimumSize(), first->maximumSize()); // not resizable without ofEnableSizing

  // Now the initial folder and the last file disagree, and the last file's folder must win.
  settings.InitialDir = "/";
  settings.FileName = last;
  const auto again = MakeOpenDialog(nullptr, settings);
  EXPECT_EQ(again->directory().absolutePath(), QString::fromStdString(folder.Path()));
  EXPECT_EQ(again->selectedFiles(), QStringList{QString::fromStdString(last)});
}

// A dialog that may not be resized opens wide enough for its list's sizes
// and times, from a few bytes up, on a two-digit day, with the places
// beside the list kept as wide as they ask.
TEST(QtOpenDialog, OpensWideEnoughForWholeSizesAndTimes) {
  vk0::test::TempDir folder;
  const QDateTime modified(QDate(2023, 12, 15), QTime(10, 58, 19));
  // The sizes run from 223 bytes to 1047552, one KiB short of a MiB, so the size column has to
  // hold texts of different lengths and units.
  for (const std::size_t size : {223u, 1023u, 223456u, 1023u * 1024u}) {
    const std::string path = folder.File("model" + std::to_string(size) + ".vk0");
    vk0::test::WriteBytes(path, std::string(size, '\0')); // binary, as models are
    QFile file(QString::fromStdString(path));
    // Setting a file's time needs it open, and ReadWrite opens it without cutting its contents.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
  }
  const auto dialog = MakeOpenDialog(nullptr, {folder.Path(), {"Varnok ojjectum", "*.vk0"}, ofFileMustExist, ""});
  dialog->show();
  // The name Qt gives the detail list inside its own file dialog.
  auto* list = dialog->findChild<QTreeView*>("treeView");
  ASSERT_NE(list, nullptr);
  // The file model reads the folder in the background. Measured before its four rows are there,
  // the columns would pass with nothing in them.
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == 4; }));
  for (int column = 0; column < 4; ++column) {
    SCOPED_TRACE(list->model()->headerData(column, Qt::Horizontal).toString().toStdString());
    // What the column's items need, as the view itself measures them.
    const QAbstractItemView& view = *list;
    // Called through the base class because QTreeView makes this function protected.
    EXPECT_GE(list->header()->sectionSize(column), view.sizeHintForColumn(column));
  }
  // A scroll range of zero means that the columns also fit side by side in the view.
  EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
  const QWidget& places = *dialog->findChild<QSplitter*>("splitter")->widget(0);
  EXPECT_GE(places.width(), places.sizeHint().width());
}

} // namespace
} // namespace vk0::ui
