#include "ui/qt/main_window.h"

#include "os/paths.h"
#include "ui/form_layout.h"
#include "ui/qt/error_box.h"
#include "ui/qt/local_text.h"
#include "ui/qt/open_dialog.h"
#include "ui/screen_place.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace vk0::ui {
namespace {

QString LayoutText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont WindowFont() {
  // Tahoma where it is installed, else the desktop's sans-serif.
  QFont font(QStringList{LayoutText(kForm1Layout.FontName), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(kForm1Layout.FontPixelHeight);
  return font;
}

// A push button that Enter presses as Space does, as on Windows. It is
// never a default button: Enter elsewhere in the window does nothing.
class TPushButton : public QPushButton {
public:
  using QPushButton::QPushButton;

protected:
  void keyPressEvent(QKeyEvent* event) override {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier && !event->isAutoRepeat()) {
      click();
      return;
    }
    QPushButton::keyPressEvent(event);
  }
};

// Where the window opens: the designed place, moved just enough to lie
// wholly in the work area of the screen there.
QPoint OpeningPlace() {
  const QPoint designed(kForm1Rect.Left, kForm1Rect.Top);
  QScreen* screen = QGuiApplication::screenAt(designed);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return designed;
  const QRect area = screen->availableGeometry();
  const TScreenRect place = FitToWorkArea(kForm1Rect, {area.x(), area.y(), area.width(), area.height()});
  return {place.Left, place.Top};
}

QWidget* MakeControl(const TControlLayout& layout, QWidget* parent) {
  const QString text = LayoutText(layout.Text);
  switch (layout.Kind) {
  case TControlKind::Label: return new QLabel(text, parent);
  case TControlKind::Edit: return new QLineEdit(text, parent);
  case TControlKind::Button: {
    auto* button = new TPushButton(text, parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
  }
  case TControlKind::Memo: {
    auto* memo = new QPlainTextEdit(text, parent);
    memo->setReadOnly(true);
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo->setTabChangesFocus(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return memo;
  }
  }
  return nullptr;
}

// The first local file a drag carries, or an empty string for none.
QString DraggedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return url.toLocalFile();
  return {};
}

} // namespace

TQtMainWindow::TQtMainWindow(QWidget* parent) : QWidget(parent), form_(*this) {
  setWindowTitle(LayoutText(kForm1Layout.Caption));
  setFont(WindowFont());
  resize(kForm1Layout.ClientWidth, kForm1Layout.ClientHeight);
  move(OpeningPlace());
  BuildControls();
  ChainTabOrder();
  setAcceptDrops(true);
  form_.FormCreate();
}

TQtMainWindow::~TQtMainWindow() = default;

void TQtMainWindow::BuildControls() {
  for (const auto& layout : kForm1Controls) {
    QWidget* control = MakeControl(layout, this);
    control->setGeometry(layout.Left, layout.Top, layout.Width, layout.Height);
    // A label is as wide as its text, which in a stand-in font may be
    // wider than the layout's figure.
    if (layout.Kind == TControlKind::Label)
      control->resize(std::max(layout.Width, control->sizeHint().width()), layout.Height);
    // A drop on a box or the memo is the window's, as on Windows: the boxes
    // do not take dragged text.
    control->setAcceptDrops(false);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) memo->viewport()->setAcceptDrops(false);
    controls_[Index(layout.Id)] = control;
    texts_[Index(layout.Id)] = std::string(layout.Text);
    if (auto* button = qobject_cast<QPushButton*>(control)) {
      const TControlId id = layout.Id;
      connect(button, &QPushButton::clicked, this, [this, id] { form_.Click(id); });
    }
  }
}

void TQtMainWindow::ChainTabOrder() {
  std::vector<const TControlLayout*> stops;
  for (const auto& layout : kForm1Controls)
    if (layout.TabOrder >= 0) stops.push_back(&layout);
  std::sort(stops.begin(), stops.end(), [](auto* a, auto* b) { return a->TabOrder < b->TabOrder; });
  for (std::size_t i = 1; i < stops.size(); ++i) setTabOrder(Control(stops[i - 1]->Id), Control(stops[i]->Id));
  if (!stops.empty()) Control(stops.front()->Id)->setFocus();
}

void TQtMainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!DraggedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TQtMainWindow::dropEvent(QDropEvent* event) {
  const QString file = DraggedFile(event->mimeData());
  if (file.isEmpty()) return;
  event->acceptProposedAction();
  form_.OpenFile(FromQString(file));
}

std::string TQtMainWindow::ProgramPath() const { return vk0::ProgramPath(); }

std::string TQtMainWindow::ControlText(TControlId control) const {
  const std::string& last = texts_[Index(control)];
  // Only the edit boxes take typing; the rest show what was set.
  const auto* edit = qobject_cast<const QLineEdit*>(Control(control));
  if (!edit || edit->text() == ToQString(last)) return last;
  return FromQString(edit->text());
}

void TQtMainWindow::SetControlText(TControlId control, const std::string& text) {
  std::string& last = texts_[Index(control)];
  QWidget* widget = Control(control);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(ToQString(text));
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
    ReplaceMemoText(*memo, last, text);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(ToQString(text));
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    button->setText(ToQString(text));
  }
  last = text;
}

void TQtMainWindow::ReplaceMemoText(QPlainTextEdit& memo, const std::string& shown, const std::string& text) {
  // A log append only adds to the end: showing just the added part keeps a
  // long run linear, where setting the whole text again grows quadratically.
  // A CR at the end could pair with an LF that follows, so it takes the
  // whole text.
  const bool extendsShown = text.size() >= shown.size() && text.compare(0, shown.size(), shown) == 0 &&
                            (shown.empty() || shown.back() != '\r');
  if (extendsShown && !shown.empty()) {
    QTextCursor end(memo.document());
    end.movePosition(QTextCursor::End);
    end.insertText(ToQString(text.substr(shown.size())));
  } else {
    memo.setPlainText(ToQString(text));
  }
  // The memo shows its text from the first line after every replacement.
  memo.moveCursor(QTextCursor::Start);
  memo.verticalScrollBar()->setValue(0);
}

std::optional<std::string> TQtMainWindow::ExecuteOpenDialog(const TOpenDialogSettings& settings) {
  auto dialog = MakeOpenDialog(this, settings);
  if (dialog->exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog->selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return FromQString(chosen.front());
}

void TQtMainWindow::ShowErrorBox(const std::string& text, const std::string& caption) {
  MakeErrorBox(this, ToQString(text), ToQString(caption))->exec();
}

} // namespace vk0::ui
