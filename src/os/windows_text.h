// Text at the Windows boundary. Inside the programs a path is a UTF-8
// std::string; Windows is spoken to in UTF-16. A name component that is
// not valid UTF-8 is taken as the user's ANSI code page (the bytes a model
// file names its textures with). Windows files only.
#pragma once

#include <string>
#include <string_view>

namespace vk0::windows {

// The path's UTF-16, each component decoded as UTF-8 where it is valid
// UTF-8 and in the ANSI code page otherwise.
std::wstring WidePath(std::string_view path);

// The same, as a file call takes it: a path too long for the system's
// classic limit is made full and given the "\\?\" prefix, which lifts it.
std::wstring SystemPath(std::string_view path);

// UTF-16 as UTF-8 (an unpaired surrogate becomes U+FFFD).
std::string Utf8Of(std::wstring_view wide);

// True when the bytes are valid UTF-8 (ASCII included).
bool IsUtf8(std::string_view bytes);

// The ANSI code page's bytes of the text, or nothing (false) when the code
// page cannot spell every character of it exactly (no best fit).
bool CodePageBytesOf(std::wstring_view wide, std::string& bytes);

// Text made of model bytes and paths, as it is shown on the screen: each
// valid UTF-8 sequence beyond ASCII as its character, every other byte in
// the ANSI code page.
std::wstring ShownWide(std::string_view text);

// Text from a window's box as the programs hold it: UTF-8.
inline std::string TextOfBox(std::wstring_view wide) { return Utf8Of(wide); }

} // namespace vk0::windows
