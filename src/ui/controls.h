// The window's components as its logic sees them: thin handles that read
// and write the toolkit's controls through TFormOperations, and the
// file-open dialog's settings, which the logic keeps itself.
#pragma once

#include "text/path_text.h"
#include "ui/form_layout.h"
#include "ui/form_operations.h"

#include <string>
#include <utility>

namespace vk0::ui {

class TControl {
public:
  TControl(TFormOperations& operations, TControlId id) : operations_(operations), id_(id) {}
  TControlId Id() const { return id_; }
  const TControlLayout& Layout() const { return LayoutOf(id_); }

protected:
  TFormOperations& operations_;

private:
  TControlId id_;
};

class TLabel : public TControl {
public:
  using TControl::TControl;
};

class TButton : public TControl {
public:
  using TControl::TControl;
};

// An edit box or the memo: a control whose whole text is read and replaced.
class TTextControl : public TControl {
public:
  using TControl::TControl;
  std::string Text() const { return operations_.ControlText(Id()); }
  void SetText(const std::string& text) { operations_.SetControlText(Id(), text); }
};

class TEdit : public TTextControl {
public:
  using TTextControl::TTextControl;
};

class TMemo : public TTextControl {
public:
  using TTextControl::TTextControl;
  void Append(const std::string& text) { operations_.AppendControlText(Id(), text); }
};

// The file-open dialog: its settings live here between showings, so the
// file last confirmed is where the next showing starts.
class TOpenDialog {
public:
  TOpenDialog(TFormOperations& operations, const TPathStyle& paths) : operations_(operations), paths_(paths) {}

  const TOpenDialogSettings& Settings() const { return settings_; }
  // Takes a folder; one trailing separator is dropped unless it is the root.
  void SetInitialDir(const std::string& folder);
  void SetFilter(TFileFilter filter) { settings_.Filter = std::move(filter); }
  void SetOptions(TOpenOptions options) { settings_.Options = options; }
  const std::string& FileName() const { return settings_.FileName; }
  // The file the next showing starts from.
  void SetFileName(std::string path) { settings_.FileName = std::move(path); }

  // Shows the dialog. On confirmation FileName becomes the chosen file and
  // the result is true; otherwise FileName stays and the result is false.
  bool Execute();

private:
  TFormOperations& operations_;
  TPathStyle paths_;
  TOpenDialogSettings settings_;
};

} // namespace vk0::ui
