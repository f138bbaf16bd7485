// Converting between the programs' UTF-8 paths, the code page's bytes of
// model text and the UTF-16 that Windows takes.
#include "os/windows_text.h"

#include "os/windows_api.h"

#include <algorithm>

namespace vk0::windows {
namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";
// Paths from this length on get the long prefix: a folder's path must
// leave room for an 8.3 name below MAX_PATH.
constexpr std::size_t kLongPathFrom = MAX_PATH - 12;

std::wstring Decoded(UINT codePage, DWORD flags, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int length = ::MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(codePage, flags, bytes.data(), size, wide.data(), length);
  return wide;
}

std::wstring ComponentWide(std::string_view component) {
  return IsUtf8(component) ? Decoded(CP_UTF8, 0, component) : Decoded(CP_ACP, 0, component);
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The length of the valid UTF-8 sequence beyond ASCII at the start of
// text, 0 when there is none.
std::size_t Utf8SequenceAt(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || text.size() < length) return 0;
  return IsUtf8(text.substr(0, length)) ? length : 0;
}

} // namespace

bool IsUtf8(std::string_view bytes) {
  if (bytes.empty()) return true;
  return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                               0) > 0;
}

std::wstring WidePath(std::string_view path) {
  if (IsUtf8(path)) return Decoded(CP_UTF8, 0, path);
  std::wstring wide;
  std::size_t start = 0;
  for (std::size_t at = 0; at <= path.size(); ++at) {
    if (at < path.size() && !IsSeparator(path[at])) continue;
    wide += ComponentWide(path.substr(start, at - start));
    if (at < path.size()) wide += static_cast<wchar_t>(path[at]);
    start = at + 1;
  }
  return wide;
}

std::wstring SystemPath(std::string_view path) {
  std::wstring wide = WidePath(path);
  if (wide.size() < kLongPathFrom || wide.starts_with(kLongPrefix)) return wide;
  const DWORD room = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (room == 0) return wide;
  std::wstring full(room, L'\0');
  full.resize(::GetFullPathNameW(wide.c_str(), room, full.data(), nullptr));
  if (full.starts_with(L"\\\\")) return std::wstring(kLongUncPrefix) + full.substr(2);
  return std::wstring(kLongPrefix) + full;
}

std::string Utf8Of(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(std::max(length, 0)), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

bool CodePageBytesOf(std::wstring_view wide, std::string& bytes) {
  bytes.clear();
  if (wide.empty()) return true;
  const int size = static_cast<int>(wide.size());
  BOOL lossy = FALSE;
  const int length =
      ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &lossy);
  if (length <= 0 || lossy) return false;
  bytes.assign(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, bytes.data(), length, nullptr, &lossy);
  // The round trip tells a character the code page lacks where the flag
  // above is not honoured.
  return !lossy && Decoded(CP_ACP, 0, bytes) == wide;
}

std::wstring ShownWide(std::string_view text) {
  std::wstring shown;
  std::size_t plain = 0; // the start of the bytes not yet decoded
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t sequence = static_cast<unsigned char>(text[at]) < 0x80 ? 0 : Utf8SequenceAt(text.substr(at));
    if (sequence == 0) {
      ++at;
      continue;
    }
    shown += Decoded(CP_ACP, 0, text.substr(plain, at - plain));
    shown += Decoded(CP_UTF8, 0, text.substr(at, sequence));
    at += sequence;
    plain = at;
  }
  shown += Decoded(CP_ACP, 0, text.substr(plain));
  return shown;
}

} // namespace vk0::windows
