// Single-byte text of Windows code page 1252 as UTF-8, for the formats that
// need Unicode strings. The model's names are bytes in that code page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vk0 {

// Every byte becomes one character: 0x00-0x7F and 0xA0-0xFF the code point
// of the same number, 0x80-0x9F the code page's letters and signs (0x80 the
// euro sign U+20AC, 0x99 the trade mark sign U+2122, ...). The five bytes
// the code page leaves unassigned, 0x81, 0x8D, 0x8F, 0x90 and 0x9D, become
// the control characters U+0081, U+008D, U+008F, U+0090 and U+009D, as web
// browsers decode them, so any bytes give valid UTF-8 and nothing is lost.
std::string Utf8FromWindows1252(std::string_view bytes);

// The inverse: each character back to its byte, so that
// Windows1252FromUtf8(Utf8FromWindows1252(b)) is b for any bytes b. Nothing
// when the text is not valid UTF-8 (overlong forms, surrogates and code
// points past U+10FFFF included) or holds a character the code page has no
// byte for.
std::optional<std::string> Windows1252FromUtf8(std::string_view utf8);

// Whether the text is valid UTF-8, by the same rules.
bool IsValidUtf8(std::string_view text);

} // namespace vk0
