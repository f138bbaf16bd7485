// What the main window's logic needs of a user-interface toolkit: the
// program's own path, the texts of the boxes and the memo, a file-open
// dialog and a message box. Each toolkit layer implements it once.
#pragma once

#include <optional>
#include <string>

namespace vk0::ui {

// The window's controls that carry text, as the toolkit layer knows them.
enum class TControlId { Edit1, Button1, Button2, Label1, Label2, Edit2, InfoList };

// One entry of a file-open dialog's filter: what the user reads and the
// file-name pattern it stands for.
struct TFileFilter {
  std::string Description;
  std::string Pattern;
};

// Options of the file-open dialog, as a set of flags.
enum TOpenOption : unsigned {
  ofFileMustExist = 1u << 0, // only existing files may be confirmed
  ofHideReadOnly = 1u << 1,  // no read-only check box
  ofEnableSizing = 1u << 2,  // the user may resize the dialog
};
using TOpenOptions = unsigned;

// Everything a file-open dialog is shown with.
struct TOpenDialogSettings {
  std::string InitialDir; // the folder it first shows when FileName is empty
  TFileFilter Filter;
  TOpenOptions Options = ofHideReadOnly | ofEnableSizing;
  std::string FileName; // the file it starts from, empty for none
};

class TFormOperations {
public:
  virtual ~TFormOperations() = default;

  // The full path of the program's own executable file.
  virtual std::string ProgramPath() const = 0;

  // The whole text of an edit box or the memo, as single-byte characters.
  virtual std::string ControlText(TControlId control) const = 0;
  // Replaces the whole text; the memo then shows it from its first line.
  virtual void SetControlText(TControlId control, const std::string& text) = 0;
  // Adds text at the end; the memo then shows its text from its first line.
  // A toolkit that can append in place costs only what is appended.
  virtual void AppendControlText(TControlId control, const std::string& text) {
    SetControlText(control, ControlText(control) + text);
  }

  // Shows a file-open dialog modally over the window. Returns the confirmed
  // file's full path, or nothing when the user cancels or it cannot be shown.
  virtual std::optional<std::string> ExecuteOpenDialog(const TOpenDialogSettings& settings) = 0;

  // A message box modal for the whole program, with the error icon and one
  // OK button; returns when the user has closed it.
  virtual void ShowErrorBox(const std::string& text, const std::string& caption) = 0;
};

} // namespace vk0::ui
