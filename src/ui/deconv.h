// The converter's one window: the source and target path boxes, Browse,
// Convert and the log memo, with the handlers that give them their meaning.
// It works on any toolkit through TFormOperations.
#pragma once

#include "conversion/conversion_log.h"
#include "conversion/decimal_symbol.h"
#include "os/platform.h"
#include "ui/controls.h"
#include "ui/form_operations.h"

#include <exception>
#include <functional>
#include <string>

namespace vk0::ui {

// Names the program to the desktop and captions every error box.
inline constexpr char kApplicationTitle[] = "VK0 to OBJ converter";
// The log's first line, written when the window is created.
inline constexpr char kStartLine[] = "Program started\r\n";

class TForm1 : public TConversionLog {
public:
  explicit TForm1(TFormOperations& operations, const TPathStyle& paths = kSystemPaths);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  TEdit Edit1;
  TButton Button1;
  TOpenDialog OpenDialog;
  TButton Button2;
  TLabel Label1;
  TLabel Label2;
  TEdit Edit2;
  TMemo InfoList;

  // Runs once the toolkit has built the controls, before the window shows.
  void FormCreate();
  // Button2: choose the source file and propose the target path.
  void BrowseClick();
  // Takes a model file as if Browse had confirmed it: its full path in
  // Edit1, the default target in Edit2, and the next Browse starts from it.
  // The file named on the command line and a file dropped on the window
  // come in here. An empty path changes nothing; an error goes to the
  // error box, as in Click.
  void OpenFile(const std::string& path) noexcept;
  // Button1: one conversion of Edit1's file to Edit2's path; errors leave it.
  void Button1Click();
  // The user changed the regional settings: the next conversion logs with
  // the user's decimal symbol again, even after a run has set ".".
  void FollowUserDecimalSymbol();
  // Shows an error that left a click handler in the error box.
  void ShowError(const std::exception_ptr& error);

  // The toolkit layer calls this for a click on Button1 or Button2: it runs
  // the button's handler and hands any error that leaves it to ShowError, so
  // no exception ever reaches the toolkit's event loop.
  void Click(TControlId button) noexcept;

  // The conversion log is the memo's text; an append adds to its end.
  void AppendLog(const std::string& text) override;

private:
  // The one rule of a chosen source file: it fills Edit1, and its default
  // target fills Edit2.
  void TakeFile(const std::string& path);
  // Runs a handler, handing any error that leaves it to ShowError.
  void RunHandler(const std::function<void()>& handler) noexcept;

  TFormOperations& operations_;
  TPathStyle paths_;
  // The symbol the window's next conversion logs with: the user's at first.
  TDecimalSymbol decimalSymbol_;
};

} // namespace vk0::ui
