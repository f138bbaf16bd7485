// What only the Windows OS layer does: the system's own error codes and
// texts, sharing between open handles, replacing files whole, drive-letter
// paths and the thread's locale.
#ifdef _WIN32

#include "errors/errors.h"
#include "os/decimal_symbol.h"
#include "os/input_file.h"
#include "os/output_file.h"
#include "os/paths.h"
#include "os/thread_locale.h"

#include "os_file_bytes.h"

#include <gtest/gtest.h>

#include "os/windows_api.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vk0 {
namespace {

// A fresh folder under the user's temporary folder, removed with its files.
class WindowsFiles : public ::testing::Test {
protected:
  // The process id keeps runs at the same time apart and the tick count keeps one test's folder
  // from the next one's. CreateDirectoryA fails on a folder that already exists, so passing the
  // last assertion means the folder starts empty. GetTempPathA's result ends in a backslash, so
  // the name is appended directly.
  void SetUp() override {
    char temp[MAX_PATH];
    ASSERT_NE(::GetTempPathA(MAX_PATH, temp), 0u);
    folder_ = std::string(temp) + "vk0-windows-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
              std::to_string(::GetTickCount());
    ASSERT_TRUE(::CreateDirectoryA(folder_.c_str(), nullptr));
  }

  // RemoveDirectoryA removes only an empty folder, so it succeeds only if the files whose names
  // went through PathOf were the last ones left. Failed deletions are ignored: a recorded name may
  // never have become a file.
  void TearDown() override {
    for (const auto& name : created_) ::DeleteFileA(name.c_str());
    ::RemoveDirectoryA(folder_.c_str());
  }

  // Records the name before any file exists, so that a file made later by the code under test is
  // deleted as well.
  std::string PathOf(const std::string& name) {
    created_.push_back(folder_ + "\\" + name);
    return created_.back();
  }

  std::string WriteFile(const std::string& name, const std::string& content) {
    const std::string path = PathOf(name);
    test::SaveBytes(path, content);
    return path;
  }

  static std::string ReadFile(const std::string& path) { return test::LoadBytes(path); }

  // The folder's files, each with "(hidden)" after its name when it is.
  std::set<std::string> Listing() const {
    // A set sorts the names, so comparisons do not depend on the order in which the system lists
    // them.
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE search = ::FindFirstFileA((folder_ + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      // The suffix makes a comparison with plain names check the attribute too: a placed "out.obj"
      // that was still hidden would be listed as "out.obj (hidden)" and fail it.
      names.insert(name + ((found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) ? " (hidden)" : ""));
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return names;
  }

  // Another program's handle on the file, with the given sharing.
  static HANDLE HoldFile(const std::string& path, DWORD access, DWORD share) {
    // OPEN_EXISTING never makes the file, so a wrong path gives INVALID_HANDLE_VALUE instead of a
    // new empty file. A share of 0 refuses other opens for reading or writing until the handle is
    // closed.
    return ::CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  static int OpenErrorCode(const std::string& path) {
    try {
      TInputFile file(path);
    } catch (const EInOutError& error) {
      return error.ErrorCode();
    }
    return 0;
  }

  // The system's reason, as a "Cannot create file" message ends in it.
  static std::string SystemText(DWORD code) {
    char buffer[512];
    // No insert arguments are passed, so inserts in the system's text must be ignored. On failure
    // the length is 0 and the result is an empty string.
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                          buffer, sizeof buffer, nullptr);
    // System texts end in a full stop and a line break, which the loop strips: "Access is
    // denied.\r\n" becomes "Access is denied".
    std::string text(buffer, length);
    while (!text.empty() && std::string(" \t\r\n.").find(text.back()) != std::string::npos) text.pop_back();
    return text;
  }

  std::string folder_;
  std::vector<std::string> created_;
};

TEST_F(WindowsFiles, OpeningReportsTheSystemsErrorCodes) {
  // Three ways to fail: the file is missing from a folder that exists (2), the folder itself is
  // missing (3), and the path names a folder, which cannot be opened as a file (5).
  const struct {
    std::string path;
    int code;
    const char* message;
  } cases[] = {
      {folder_ + "\\missing.vk0", 2, "File not found"},
      {folder_ + "\\no folder\\missing.vk0", 3, "Invalid filename"},
      {folder_, 5, "File access denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      TInputFile file(c.path);
      // Reached only when the constructor did not throw. It records a failure and lets the
      // remaining rows run.
      ADD_FAILURE() << "opened";
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.ErrorCode(), c.code);
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST_F(WindowsFiles, ReadingSharesTheFileWithReadersAndWriters) {
  const std::string path = WriteFile("shared.vk0", "abcd");
  // The writer comes first, so the input file opens only if its own sharing accepts a handle that
  // already has write access.
  const HANDLE writer = HoldFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  {
    TInputFile file(path);
    char bytes[4];
    file.Read(bytes, 4);
    EXPECT_EQ(std::string(bytes, 4), "abcd");
    // While it is open for reading, others may still open it both ways.
    const HANDLE other = HoldFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_NE(other, INVALID_HANDLE_VALUE);
    ::CloseHandle(other);
  }
  ::CloseHandle(writer);
}

TEST_F(WindowsFiles, AFileHeldWithoutSharingGivesIoError32) {
  const std::string path = WriteFile("locked.vk0", "abcd");
  const HANDLE holder = HoldFile(path, GENERIC_READ, 0);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  try {
    TInputFile file(path);
    ADD_FAILURE() << "opened";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode(), 32);
    // Unlike codes 2, 3 and 5 above, a sharing violation has no wording of its own here and shows
    // as its bare number.
    EXPECT_STREQ(error.what(), "I/O error 32");
  }
  ::CloseHandle(holder);
}

TEST_F(WindowsFiles, ShortAndNegativeReads) {
  TInputFile file(WriteFile("short.vk0", "abc"));
  EXPECT_EQ(file.Remaining(), 3u);
  char bytes[4];
  try {
    file.Read(bytes, 4);
    ADD_FAILURE() << "read";
  } catch (const EInOutError& error) {
    // Three bytes remain and four are asked for: the read must throw code 100 and not return a
    // partial result.
    EXPECT_EQ(error.ErrorCode(), 100);
  }
  try {
    TInputFile::RaiseNegativeRead();
  } catch (const EInOutError& error) {
    EXPECT_STREQ(error.what(), "I/O error 998");
  }
}

TEST_F(WindowsFiles, APairIsWrittenBesideTheOlderOneAndReplacesItWholeWhenPlaced) {
  const std::string library = WriteFile("out.mtl", "old library");
  const std::string mesh = WriteFile("out.obj", "old mesh that is longer");
  TOutputFile newLibrary(library), newMesh(mesh);
  newLibrary.Write("new library", 11);
  newMesh.Write("new mesh", 8);
  // Until placed, the older pair is there as it was, free for others to
  // read, and the new texts lie in hidden temporaries beside it.
  EXPECT_EQ(ReadFile(mesh), "old mesh that is longer");
  const auto writing = Listing();
  // The two older files and one temporary for each new output. The count also shows that nothing
  // else was left in the folder.
  EXPECT_EQ(writing.size(), 4u);
  // A temporary's name is a dot, the target's name, another dot and an ending that the test leaves
  // open, so only the start is matched.
  for (const std::string temporary : {".out.mtl.", ".out.obj."})
    EXPECT_EQ(std::count_if(
                  writing.begin(), writing.end(),
                  [&](const std::string& name) { return name.starts_with(temporary) && name.ends_with(" (hidden)"); }),
              1)
        << temporary;

  PlaceOutputs({&newLibrary, &newMesh});
  EXPECT_EQ(ReadFile(library), "new library");
  EXPECT_EQ(ReadFile(mesh), "new mesh");
  // Plain names only: the temporaries are gone and the placed files did not keep the hidden
  // attribute.
  EXPECT_EQ(Listing(), (std::set<std::string>{"out.mtl", "out.obj"}));
}

TEST_F(WindowsFiles, AnOutputNeverPlacedLeavesTheOlderFileAndNoTemporary) {
  const std::string library = WriteFile("out.mtl", "old library");
  const std::string mesh = WriteFile("out.obj", "old mesh");
  {
    TOutputFile newLibrary(library);
    newLibrary.Write("new library", 11);
    // The library is closed and the mesh is still open when the scope ends, so both states are
    // covered. Closing an output does not place it.
    newLibrary.Close();
    TOutputFile newMesh(mesh);
    newMesh.Write("new", 3);
  } // as when writing the mesh fails
  EXPECT_EQ(ReadFile(library), "old library");
  EXPECT_EQ(ReadFile(mesh), "old mesh");
  EXPECT_EQ(Listing(), (std::set<std::string>{"out.mtl", "out.obj"}));
}

TEST_F(WindowsFiles, PairsPlacedAtOnceFromTwoThreadsAreNeverMixed) {
  const std::string library = PathOf("race.mtl"), mesh = PathOf("race.obj");
  // Both files of a pair get the same text, so a library from one thread beside a mesh from the
  // other shows up as differing contents. An exception leaving this function would end the whole
  // test program, since it runs as a thread's body.
  const auto writePair = [&](const std::string& text) {
    TOutputFile newLibrary(library), newMesh(mesh);
    newLibrary.Write(text.data(), text.size());
    newMesh.Write(text.data(), text.size());
    PlaceOutputs({&newLibrary, &newMesh});
  };
  // The first round makes the files and the later ones replace them. Which thread's pair remains
  // is left open; only a mixed pair fails.
  for (int round = 0; round < 50; ++round) {
    std::thread first(writePair, "first"), second(writePair, "second");
    first.join();
    second.join();
    EXPECT_EQ(ReadFile(library), ReadFile(mesh)) << "round " << round;
  }
  EXPECT_EQ(Listing(), (std::set<std::string>{"race.mtl", "race.obj"}));
}

// A viewer holding the mesh open without delete sharing keeps it from
// being replaced; the library, which could be, stays as it was too.
TEST_F(WindowsFiles, AMeshHeldOpenKeepsTheWholePairFromBeingReplaced) {
  const std::string library = WriteFile("held.mtl", "old library");
  const std::string mesh = WriteFile("held.obj", "old mesh");
  {
    TOutputFile newLibrary(library), newMesh(mesh);
    newLibrary.Write("new library", 11);
    newMesh.Write("new mesh", 8);
    // Opened after both outputs exist, so that the refusal comes from PlaceOutputs and not from a
    // constructor.
    const HANDLE viewer = HoldFile(mesh, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
    try {
      PlaceOutputs({&newLibrary, &newMesh});
      ADD_FAILURE() << "placed";
    } catch (const EFCreateError& error) {
      // The message names the mesh, the file that could not be replaced, although the library
      // stands first in the list.
      EXPECT_EQ(error.what(), "Cannot create file \"" + mesh + "\". " + SystemText(ERROR_SHARING_VIOLATION));
    }
    ::CloseHandle(viewer);
  }
  EXPECT_EQ(ReadFile(library), "old library");
  EXPECT_EQ(ReadFile(mesh), "old mesh");
  EXPECT_EQ(Listing(), (std::set<std::string>{"held.mtl", "held.obj"}));
}

TEST_F(WindowsFiles, CannotCreateGivesTheFullPathAndTheSystemsText) {
  const std::string path = WriteFile("busy.obj", "x");
  // Here the handle is taken before the output is made, and the constructor itself must fail.
  const HANDLE reader = HoldFile(path, GENERIC_READ, FILE_SHARE_READ);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // Spelled with ".." so that only the full path matches.
  const std::string roundabout = folder_ + "\\..\\" + folder_.substr(folder_.find_last_of('\\') + 1) + "\\busy.obj";
  try {
    TOutputFile file(roundabout);
    ADD_FAILURE() << "created";
  } catch (const EFCreateError& error) {
    const std::string reason = SystemText(ERROR_SHARING_VIOLATION);
    // With an empty reason the comparison below would no longer check the system's text.
    ASSERT_FALSE(reason.empty());
    EXPECT_EQ(error.what(), "Cannot create file \"" + path + "\". " + reason);
  }
  ::CloseHandle(reader);

  const std::string inFolder = folder_ + "\\no folder\\x.obj";
  try {
    TOutputFile file(inFolder);
    ADD_FAILURE() << "created";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.what(), "Cannot create file \"" + inFolder + "\". " + SystemText(ERROR_PATH_NOT_FOUND));
  }
}

TEST_F(WindowsFiles, PathsWithDriveLettersAndOtherSpellings) {
  // Resolved as text: "Tools\.." cancels out and "." drops away. The test makes neither of these
  // files.
  EXPECT_EQ(FullPath("C:\\Tools\\..\\m\\.\\ship.vk0"), "C:\\m\\ship.vk0");
  EXPECT_EQ(FullPath("C:/m/ship.vk0"), "C:\\m\\ship.vk0");

  const std::string path = WriteFile("ship.vk0", "x");
  EXPECT_TRUE(FileExists(path));
  EXPECT_FALSE(FileExists(folder_));
  EXPECT_FALSE(FileExists(folder_ + "\\missing.vk0"));

  std::string slashes = path;
  for (char& c : slashes)
    if (c == '\\') c = '/';
  std::string upper = path;
  // The cast matters because toupper is undefined for negative values, which a plain char above
  // 127 can have.
  for (char& c : upper) c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(SameFile(path, slashes));
  EXPECT_TRUE(SameFile(path, upper));
  // Both files contain "x", so equal contents must not count as the same file.
  EXPECT_FALSE(SameFile(path, WriteFile("other.vk0", "x")));
  EXPECT_FALSE(SameFile(path, folder_ + "\\missing.vk0"));

  // Identified even while another handle holds it without sharing.
  const HANDLE holder = HoldFile(path, GENERIC_READ, 0);
  EXPECT_TRUE(SameFile(path, upper));
  ::CloseHandle(holder);
}

TEST(WindowsProgram, ProgramPathIsTheRunningExecutable) {
  const std::string path = ProgramPath();
  // Keeps the subtraction in substr below from wrapping round on a short path.
  ASSERT_GT(path.size(), 4u);
  // For "C:\..." characters 1 and 2 are ":\", so the path must be absolute and start with a drive
  // letter.
  EXPECT_EQ(path.substr(1, 2), ":\\");
  EXPECT_TRUE(FileExists(path));
  std::string ending = path.substr(path.size() - 4);
  for (char& c : ending) c = static_cast<char>(::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(ending, ".exe");
}

// Switches the thread to a locale and back to what it was.
class ThreadLocale : public ::testing::Test {
protected:
  void TearDown() override { ::SetThreadLocale(saved_); }
  // Read when the fixture is constructed, before the test body changes anything. TearDown also
  // runs after a failed assertion, so the thread gets its locale back either way.
  const LCID saved_ = ::GetThreadLocale();
};

TEST_F(ThreadLocale, DecimalSymbolFollowsTheThreadsLocaleUntilReset) {
  const LCID german = MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT);
  const LCID english = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
  ASSERT_TRUE(::SetThreadLocale(german));
  EXPECT_EQ(ReadUserDecimalSymbol(), ',');
  ASSERT_TRUE(::SetThreadLocale(english));
  EXPECT_EQ(ReadUserDecimalSymbol(), '.');

  // The reset returns to the user's own choice. A run under a chosen user
  // locale names its symbol in VK0_USER_DECIMAL_SYMBOL; otherwise the
  // system's answer for the user's locale is the reference.
  char expected = '.';
  // Room for one character and the terminating null. A longer symbol does not fit, the call
  // returns 0 and the expected symbol stays '.'.
  char user[2] = {};
  // A variable that is set but empty counts as not given.
  if (const char* given = std::getenv("VK0_USER_DECIMAL_SYMBOL"); given != nullptr && *given)
    expected = *given;
  else if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, user, sizeof user) > 0 && *user)
    expected = *user;
  // Picks whichever of the two locales is not the user's, so that the reset has something to
  // change: for a German user the thread is first set to English.
  ASSERT_TRUE(::SetThreadLocale(german == ::GetUserDefaultLCID() ? english : german));
  ResetThreadLocale();
  EXPECT_EQ(::GetThreadLocale(), ::GetUserDefaultLCID());
  EXPECT_EQ(ReadUserDecimalSymbol(), expected);
}

} // namespace
} // namespace vk0

#endif // _WIN32
