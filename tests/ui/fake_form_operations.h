// A stand-in for a toolkit: keeps the controls' texts, answers file-open
// dialogs from a queue and records every dialog and error box shown.
#pragma once

#include "ui/form_operations.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vk0::ui::test {

struct TShownErrorBox {
  std::string Text;
  std::string Caption;
  bool operator==(const TShownErrorBox&) const = default;
};

class TFakeFormOperations : public TFormOperations {
public:
  std::string programPath = "/opt/vk0/bin/vk0-to-obj";
  std::map<TControlId, std::string> texts;
  // Each showing of the dialog takes the next answer; none left is a cancel.
  std::deque<std::function<std::optional<std::string>()>> dialogAnswers;
  std::vector<TOpenDialogSettings> dialogsShown;
  std::vector<TShownErrorBox> errorBoxes;

  void ConfirmNext(const std::string& path) {
    dialogAnswers.push_back([path] { return std::optional<std::string>(path); });
  }
  void CancelNext() {
    dialogAnswers.push_back([] { return std::optional<std::string>(); });
  }

  std::string ProgramPath() const override { return programPath; }
  std::string ControlText(TControlId control) const override {
    const auto found = texts.find(control);
    return found == texts.end() ? std::string() : found->second;
  }
  void SetControlText(TControlId control, const std::string& text) override { texts[control] = text; }
  std::optional<std::string> ExecuteOpenDialog(const TOpenDialogSettings& settings) override {
    dialogsShown.push_back(settings);
    if (dialogAnswers.empty()) return std::nullopt;
    auto answer = std::move(dialogAnswers.front());
    dialogAnswers.pop_front();
    return answer();
  }
  void ShowErrorBox(const std::string& text, const std::string& caption) override {
    errorBoxes.push_back({text, caption});
  }
};

} // namespace vk0::ui::test
