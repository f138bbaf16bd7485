// The converter's window on the Win32 API: the controls of the window's
// layout as native controls in Tahoma, and TForm1's operations on them.
#pragma once

#include "ui/deconv.h"
#include "ui/form_operations.h"
#include "ui/win32/application_window.h"
#include "ui/win32/native_window.h"

#include <array>
#include <optional>
#include <string>

namespace vk0::ui {

class TWin32MainWindow : public TFormOperations, public TNativeWindow {
public:
  // Creates the window with its controls, owned by the application window,
  // and runs FormCreate; Show then brings it on screen.
  TWin32MainWindow(HINSTANCE instance, HICON icon, TApplicationWindow& application);
  ~TWin32MainWindow() override;

  HWND Handle() const { return handle_; }
  void Show();
  // Opens a model file as Browse would: the command line's, or one dropped
  // on the window (which takes files dropped from the shell).
  void OpenFile(const std::string& path) { form_.OpenFile(path); }

  std::string ProgramPath() const override;
  std::string ControlText(TControlId control) const override;
  void SetControlText(TControlId control, const std::string& text) override;
  void AppendControlText(TControlId control, const std::string& text) override;
  std::optional<std::string> ExecuteOpenDialog(const TOpenDialogSettings& settings) override;
  void ShowErrorBox(const std::string& text, const std::string& caption) override;

private:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  void CreateControls(HINSTANCE instance);
  HWND Control(TControlId id) const { return controls_[static_cast<std::size_t>(id)]; }
  void AppendNow(TControlId control, const std::string& text);
  void ShowHeldLog();

  TApplicationWindow& application_;
  HFONT font_ = nullptr;
  std::array<HWND, 7> controls_{};
  HWND lastFocus_ = nullptr; // the control that gets the focus back on activation
  // While Convert's click is handled, the log texts appended to the memo
  // wait here and reach it in one append when the click ends, or before a
  // box is shown over the window.
  bool holdingLog_ = false;
  std::string heldLog_;
  TForm1 form_;
};

} // namespace vk0::ui
