#include "ui/start_options.h"

#include "os/platform.h"

namespace vk0::ui {
namespace {

constexpr std::string_view kHelpText =
    "Usage: vk0-to-obj [FILE]\n"
    "Open the converter's window. Given a model FILE (.vk0), the window starts\n"
    "with its full path in \"vk0 path\" and its OBJ path (the same with its last\n"
    "three characters replaced by \"obj\") in \"obj path\", as Browse fills them.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "To convert files without the window, see vk0obj --help.\n";

// The text with each LF made the system's line end.
std::string WithSystemLineEnds(std::string_view text) {
  std::string lines;
  for (const char c : text) {
    if (c == '\n')
      lines += kSystemLineEnd;
    else
      lines += c;
  }
  return lines;
}

} // namespace

std::optional<std::string> StartOptionText(std::string_view firstArgument) {
  if (firstArgument == "-h" || firstArgument == "--help") return WithSystemLineEnds(kHelpText);
  if (firstArgument == "--version") return WithSystemLineEnds(std::string("vk0-to-obj ") + VK0_VERSION + "\n");
  return std::nullopt;
}

} // namespace vk0::ui
