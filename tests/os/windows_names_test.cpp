// Names beyond the user's code page on Windows: paths are UTF-8 inside and
// reach the system as UTF-16, so every name a user can make on NTFS reaches
// its own file and keeps the system's error codes; what is shown of a path
// keeps the code page's bytes where the code page can spell it.
#ifdef _WIN32

#include "errors/errors.h"
#include "os/folder_entries.h"
#include "os/folders.h"
#include "os/input_file.h"
#include "os/output_file.h"
#include "os/paths.h"
#include "os/program_text.h"

#include "os_file_bytes.h"

#include <gtest/gtest.h>

#include "os/windows_api.h"
#include "os/windows_text.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace vk0 {
namespace {

using windows::SystemPath;

// A fresh folder under the user's temporary folder, removed with what the
// test made in it (files and folders, deepest first).
class WindowsNames : public ::testing::Test {
protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_NE(::GetTempPathW(MAX_PATH, temp), 0u);
    folder_ = windows::Utf8Of(temp) + "vk0-names-" + std::to_string(::GetCurrentProcessId()) + "-" +
              std::to_string(::GetTickCount());
    ASSERT_TRUE(::CreateDirectoryW(SystemPath(folder_).c_str(), nullptr));
  }

  void TearDown() override {
    for (auto made = made_.rbegin(); made != made_.rend(); ++made)
      if (!::DeleteFileW(SystemPath(*made).c_str())) ::RemoveDirectoryW(SystemPath(*made).c_str());
    ::RemoveDirectoryW(SystemPath(folder_).c_str());
  }

  std::string PathOf(const std::string& name) {
    made_.push_back(folder_ + "\\" + name);
    return made_.back();
  }

  std::string MakeFolder(const std::string& name) {
    const std::string path = PathOf(name);
    EXPECT_TRUE(::CreateDirectoryW(SystemPath(path).c_str(), nullptr)) << name;
    return path;
  }

  std::string WriteFile(const std::string& name, const std::string& content) {
    const std::string path = PathOf(name);
    test::SaveBytes(path, content);
    return path;
  }

  static std::string ReadFile(const std::string& path) { return test::LoadBytes(path); }

  // The names in a folder as the system spells them, in UTF-8.
  std::vector<std::string> NamesIn(const std::string& folder) const {
    std::vector<TFolderEntry> entries;
    std::string reason;
    EXPECT_TRUE(ListFolderEntries(folder, entries, reason)) << reason;
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.Name);
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string folder_;
  std::vector<std::string> made_;
};

// 60 letters: five of them and a name make a path of over 300 characters.
const std::string kLongName(60, 'p');

// Each name, beside the one the code page's best fit would make of it,
// reaches its own file for writing, reading, listing and identity.
TEST_F(WindowsNames, EveryNameReachesItsOwnFileBesideItsBestFit) {
  const std::string longFolder = MakeFolder(kLongName) + "\\";
  std::string deep = kLongName;
  for (int level = 0; level < 4; ++level) MakeFolder(deep += "\\" + kLongName);
  const struct {
    std::string name, bestFit;
  } rows[] = {
      {"\u03B1.vk0", "a.vk0"},
      {"\u0141\u00F3d\u017A.vk0", "Lodz.vk0"},
      {"\u039C\u03BF\u03BD\u03C4\u03AD\u03BB\u03BF.vk0", "Montelo.vk0"},
      {"\u6A21\u578B.vk0", "mx.vk0"},
      {"\u30E2\u30C7\u30EB.vk0", "mdr.vk0"},
      {"\U0001F409.vk0", "dragon.vk0"},
      {deep + "\\\u03B1.vk0", deep + "\\a.vk0"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string sibling = WriteFile(row.bestFit, "sibling");
    const std::string path = WriteFile(row.name, "named " + row.name);
    EXPECT_EQ(ReadFile(path), "named " + row.name);
    EXPECT_EQ(ReadFile(sibling), "sibling");
    EXPECT_TRUE(FileExists(path));
    EXPECT_FALSE(SameFile(path, sibling));
    EXPECT_TRUE(SameFile(path, FullPath(path)));
    EXPECT_EQ(FileNameOf(FullPath(path)), FileNameOf(row.name));
    const auto names = NamesIn(FolderOfPath(path));
    EXPECT_NE(std::find(names.begin(), names.end(), FileNameOf(row.name)), names.end());
  }
  EXPECT_GT(rows[6].name.size() + folder_.size(), 300u);
  EXPECT_TRUE(IsFolder(longFolder));
}

// Missing files and folders give the codes they always gave, whatever
// their names; none gives 123 (a name best fit made "?") or 206 (too long).
TEST_F(WindowsNames, OpeningKeepsTheSystemsCodesForEveryName) {
  std::string deep = kLongName;
  MakeFolder(deep);
  for (int level = 0; level < 4; ++level) MakeFolder(deep += "\\" + kLongName);
  const struct {
    std::string path;
    int code;
    const char* message;
  } rows[] = {
      {"\u03B2.vk0", 2, "File not found"},          {"\u6A21\u578B\\\u03B2.vk0", 3, "Invalid filename"},
      {deep + "\\\u03B2.vk0", 2, "File not found"}, {deep + "\\\u6A21\u578B\\\u03B2.vk0", 3, "Invalid filename"},
      {"\U0001F409", 2, "File not found"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    try {
      TInputFile file(folder_ + "\\" + row.path);
      ADD_FAILURE() << "opened";
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.ErrorCode(), row.code);
      EXPECT_STREQ(error.what(), row.message);
    }
  }
}

// An interrupt's handler removes a temporary that is still being written:
// it is open with delete sharing, and goes once it is closed.
TEST_F(WindowsNames, ATemporaryCanBeRemovedWhileItIsOpen) {
  const std::string target = PathOf("\u03B1.obj");
  {
    TOutputFile output(target);
    output.Write("abc", 3);
    std::vector<std::string> temporaries;
    for (const std::string& name : NamesIn(folder_))
      if (name.starts_with(".\u03B1.obj.")) temporaries.push_back(name);
    ASSERT_EQ(temporaries.size(), 1u);
    EXPECT_TRUE(::DeleteFileW(SystemPath(folder_ + "\\" + temporaries[0]).c_str())) << ::GetLastError();
  }
  EXPECT_EQ(NamesIn(folder_), std::vector<std::string>{});
}

// An output named after a device is refused at once, as anything but a
// file is, and nothing is opened or made: a serial port would wait, the
// console or NUL would swallow the file.
TEST_F(WindowsNames, AnOutputNamedAfterADeviceIsRefusedAndNothingIsMade) {
  for (const std::string name : {"nul", "CON.obj", "aux.mtl", "COM1.obj", "lpt9.glb", "Prn.vk0"}) {
    SCOPED_TRACE(name);
    try {
      TOutputFile output(folder_ + "\\" + name);
      ADD_FAILURE() << "not refused";
    } catch (const EFCreateError& error) {
      EXPECT_TRUE(std::string(error.what()).ends_with(". Not a regular file")) << error.what();
    }
  }
  EXPECT_EQ(NamesIn(folder_), std::vector<std::string>{});
}

// Paths in messages and the log: the code page's bytes where it can spell
// the whole path, as before; UTF-8 where it cannot. Code page 1252 is the
// one these tests run under.
TEST(WindowsShownPath, TheCodePagesBytesWhereItSpellsThePathElseUtf8) {
  if (::GetACP() != 1252) GTEST_SKIP() << "the rows are code page 1252's";
  const struct {
    std::string path, shown;
  } rows[] = {
      {"C:\\models\\ship.vk0", "C:\\models\\ship.vk0"},
      {"C:\\Zo\u00E9\\mod\u00E8le.vk0", "C:\\Zo\xE9\\mod\xE8le.vk0"},
      {"C:\\Zo\u00E9\\\u03B1.vk0", "C:\\Zo\u00E9\\\u03B1.vk0"},
      {"C:\\\u0141\u00F3d\u017A.vk0", "C:\\\u0141\u00F3d\u017A.vk0"},
      {"C:\\mod\xE8le.vk0", "C:\\mod\xE8le.vk0"}, // already the code page's: kept
  };
  for (const auto& row : rows) EXPECT_EQ(ShownPath(row.path), row.shown) << row.path;
}

// What the programs read from a list: every encoding a Windows editor
// saves in becomes the paths' UTF-8.
TEST(WindowsLists, EveryEncodingBecomesUtf8) {
  if (::GetACP() != 1252) GTEST_SKIP() << "the code page row is code page 1252's";
  const std::string names = "Zo\u00E9.vk0\r\n\u03B1.vk0\r\n";
  std::string utf16 = "\xFF\xFE";
  for (const wchar_t c : windows::WidePath(names)) (utf16 += static_cast<char>(c & 0xFF)) += static_cast<char>(c >> 8);
  const struct {
    const char* encoding;
    std::string bytes, text;
  } rows[] = {
      {"UTF-16 with its mark", utf16, names},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + names, names},
      {"UTF-8", names, names},
      {"the code page", "Zo\xE9.vk0\r\nmod\xE8le.vk0\r\n", "Zo\u00E9.vk0\r\nmod\u00E8le.vk0\r\n"},
      {"nothing", "", ""},
  };
  for (const auto& row : rows) EXPECT_EQ(ListTextInNarrowEncoding(row.bytes), row.text) << row.encoding;
}

// A console shows the log's characters whatever its code page: a path
// the code page cannot spell from its UTF-8, the code page's bytes (names
// from a model, paths it spells) as the code page's characters. Read back
// from the screen buffer.
TEST(WindowsConsole, TheLogReadsRightOnTheScreenWhateverTheConsolesCodePage) {
  const bool ownConsole = ::GetConsoleWindow() == nullptr && ::AllocConsole();
  const HANDLE screen = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
  // Under Wine only a program on a terminal has a console; the Windows
  // stage runs this test so, and asks for it to fail rather than skip.
  if (screen == INVALID_HANDLE_VALUE && std::getenv("VK0_REQUIRE_CONSOLE") != nullptr) FAIL() << "no console";
  if (screen == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no console to write to";
  const UINT codePage = ::GetConsoleOutputCP();
  ::SetConsoleOutputCP(850);
  const HANDLE standardOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  ::SetStdHandle(STD_OUTPUT_HANDLE, screen);
  CONSOLE_SCREEN_BUFFER_INFO before{};
  ::GetConsoleScreenBufferInfo(screen, &before);
  const COORD start{0, static_cast<SHORT>(before.dwCursorPosition.Y + 1)};

  std::ostringstream unused;
  std::ostream out(unused.rdbuf());
  {
    const TConsoleText console(out, unused);
    out << "\r\nVk0 file: C:\\Zo\xE9\\\u03B1 \u6A21\u578B.vk0 mat\xE9riau\r\n" << std::flush;
  }
  const std::wstring expected = L"Vk0 file: C:\\Zo\u00E9\\\u03B1 \u6A21\u578B.vk0 mat\u00E9riau";
  std::wstring shown(expected.size() + 8, L' ');
  DWORD read = 0;
  ::ReadConsoleOutputCharacterW(screen, shown.data(), static_cast<DWORD>(shown.size()), start, &read);
  ::SetStdHandle(STD_OUTPUT_HANDLE, standardOutput);
  ::SetConsoleOutputCP(codePage);
  ::CloseHandle(screen);
  if (ownConsole) ::FreeConsole();
  // A wide character may take two cells: compare without the padding.
  shown.resize(read);
  shown.erase(std::remove(shown.begin(), shown.end(), L' '), shown.end());
  std::wstring wanted = expected;
  wanted.erase(std::remove(wanted.begin(), wanted.end(), L' '), wanted.end());
  EXPECT_EQ(shown.substr(0, wanted.size()), wanted);
  EXPECT_TRUE(unused.str().empty()); // all of it went to the console
}

} // namespace
} // namespace vk0

#endif
