/*
 * Compares the first argument whole with three option spellings and returns the reply as a string,
 * leaving the printing and the exit code to the caller.
 */
#include "ui/start_options.h"

#include "os/platform.h"
#include "text/line_ends.h"

namespace vk0::ui {
namespace {

// Lines end in a bare "\n" here because StartOptionText passes the text through WithLineEnds for
// the system's own.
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

} // namespace

std::optional<std::string> StartOptionText(std::string_view firstArgument) {
  if (firstArgument == "-h" || firstArgument == "--help") return WithLineEnds(kHelpText, kSystemLineEnd);
  if (firstArgument == "--version")
    return WithLineEnds(std::string("vk0-to-obj ") + VK0_VERSION + "\n", kSystemLineEnd);
  // A near miss such as "-H" or "--help=all" also ends here, so main hands it to OpenFile as a
  // path.
  return std::nullopt;
}

} // namespace vk0::ui
