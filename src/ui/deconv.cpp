/*
 * Turns the window's events into work: a chosen file fills Edit1 and proposes a target in Edit2,
 * and Button1 converts with whatever the two boxes then hold. Browse and OpenFile meet in
 * TakeFile. Click and OpenFile go through RunHandler, which sends errors to the error box, and the
 * form itself serves as the conversion's log.
 */
#include "ui/deconv.h"

#include "conversion/convert_model.h"
#include "conversion/output_paths.h"
#include "errors/error_text.h"
#include "os/decimal_symbol.h"
#include "os/paths.h"

#include <cstdio>
#include <exception>
#include <functional>

namespace vk0::ui {

TForm1::TForm1(TFormOperations& operations, const TPathStyle& paths)
    : Edit1(operations, TControlId::Edit1), Button1(operations, TControlId::Button1), OpenDialog(operations, paths),
      Button2(operations, TControlId::Button2), Label1(operations, TControlId::Label1),
      Label2(operations, TControlId::Label2), Edit2(operations, TControlId::Edit2),
      InfoList(operations, TControlId::InfoList), operations_(operations), paths_(paths),
      decimalSymbol_(ReadUserDecimalSymbol()) {}

void TForm1::FormCreate() {
  OpenDialog.SetInitialDir(std::string(FolderPartOf(operations_.ProgramPath(), paths_)));
  OpenDialog.SetFilter({"Varnok ojjectum", "*.vk0"});
  OpenDialog.SetOptions(ofFileMustExist);
  InfoList.SetText(kStartLine);
}

void TForm1::BrowseClick() {
  if (OpenDialog.Execute()) {
    TakeFile(OpenDialog.FileName());
  } else {
    // A cancelled dialog empties the source box, but Edit2 and the dialog's own file name stay as
    // they were.
    Edit1.SetText("");
  }
}

void TForm1::TakeFile(const std::string& path) {
  Edit1.SetText(path);
  // Replaces any target the user typed before.
  Edit2.SetText(DefaultTargetPath(path, TOutputFormat::Obj));
}

void TForm1::Button1Click() { ConvertModel(Edit1.Text(), Edit2.Text(), *this, decimalSymbol_); }

void TForm1::FollowUserDecimalSymbol() { decimalSymbol_ = TDecimalSymbol(ReadUserDecimalSymbol()); }

void TForm1::ShowError(const std::exception_ptr& error) {
  operations_.ShowErrorBox(ShownErrorText(error), kApplicationTitle);
}

void TForm1::Click(TControlId button) noexcept {
  RunHandler([&] {
    if (button == TControlId::Button1) Button1Click();
    if (button == TControlId::Button2) BrowseClick();
  });
}

void TForm1::OpenFile(const std::string& path) noexcept {
  RunHandler([&] {
    if (path.empty()) return;
    // Set before TakeFile, which gets the path read back from the dialog, so the boxes and the
    // next Browse agree.
    OpenDialog.SetFileName(FullPath(path));
    TakeFile(OpenDialog.FileName());
  });
}

void TForm1::RunHandler(const std::function<void()>& handler) noexcept {
  // The inner try catches the handler's error, the outer one an error thrown while showing it.
  // Without the outer one, that second error would meet noexcept and end the program.
  try {
    try {
      handler();
    } catch (...) {
      ShowError(std::current_exception());
    }
  } catch (...) {
    // The error box itself failed (out of memory, say): nothing is left
    // to show it with but the standard error stream.
    std::fputs("vk0-to-obj: an error could not be shown\n", stderr);
  }
}

void TForm1::AppendLog(const std::string& text) { InfoList.Append(text); }

} // namespace vk0::ui
