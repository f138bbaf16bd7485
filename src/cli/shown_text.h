// Text from model files and file names made safe to show: control bytes
// spelled out for a terminal, which would otherwise obey them, and names
// that hold a line break quoted, so that each diagnostic stays one line.
#pragma once

#include "os/platform.h"

#include <string>
#include <string_view>

namespace vk0::cli {

// What ends each line the programs print: the log's own CR LF on Windows, LF elsewhere.
inline constexpr std::string_view kPrintedLineEnd = kSystemLineEnd;

// Every byte below 0x20 and 0x7F as "\x" and two lowercase hex digits
// ("\x1b"); all other bytes unchanged.
std::string EscapeControlBytes(std::string_view text);

// A path as diagnostics name it (ShownPath: on Windows in the code page
// where it can be), in double quotes when it holds LF or CR, with "\" and
// the quote escaped by a backslash and the line breaks written as "\n" and
// "\r"; any other path unchanged.
std::string QuotedIfMultiline(std::string_view path);

// A text that already quotes a name ('"NAME" holds a blank') made one line
// when the name holds LF or CR: "\" as "\\" and the line breaks as "\n"
// and "\r"; any other text unchanged.
std::string OnOneLine(std::string_view text);

} // namespace vk0::cli
