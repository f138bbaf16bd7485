// The converter's window on Qt Widgets: builds the controls from the layout
// tables, gives TForm1 the operations it needs, and routes the buttons'
// clicks and a file dropped on the window to its handlers.
#pragma once

#include "ui/deconv.h"
#include "ui/form_operations.h"

#include <QWidget>

#include <array>
#include <string>

class QDragEnterEvent;
class QDropEvent;
class QPlainTextEdit;

namespace vk0::ui {

class TQtMainWindow : public QWidget, public TFormOperations {
public:
  // Builds the window and runs FormCreate; the window is not shown yet.
  explicit TQtMainWindow(QWidget* parent = nullptr);
  ~TQtMainWindow() override;

  TForm1& Form() { return form_; }
  QWidget* Control(TControlId id) const { return controls_[Index(id)]; }

  std::string ProgramPath() const override;
  std::string ControlText(TControlId control) const override;
  void SetControlText(TControlId control, const std::string& text) override;
  std::optional<std::string> ExecuteOpenDialog(const TOpenDialogSettings& settings) override;
  void ShowErrorBox(const std::string& text, const std::string& caption) override;

protected:
  // A local file dragged anywhere over the window may be dropped; the first
  // one dropped is opened as Browse would open it.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  static std::size_t Index(TControlId id) { return static_cast<std::size_t>(id); }
  void BuildControls();
  void ChainTabOrder();
  static void ReplaceMemoText(QPlainTextEdit& memo, const std::string& shown, const std::string& text);

  std::array<QWidget*, 7> controls_{};
  // The texts last set, byte for byte: the widgets hold Unicode, which
  // cannot carry every single-byte text unchanged.
  std::array<std::string, 7> texts_{};
  TForm1 form_;
};

} // namespace vk0::ui
