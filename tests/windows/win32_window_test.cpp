// The real Win32 window, created but not shown, inspected through the
// system's own calls: its frame, owner and caption, the controls' places,
// tab order, styles and font, the memo's text and scrolling, the error box
// and the settings-change handling; and the file the shell hands it, on
// the real program's command line or dropped on the window.
#include "conversion/convert_model.h"
#include "os/folders.h"
#include "os/output_file.h"
#include "os/paths.h"
#include "os/windows_text.h"
#include "support/model_builder.h"
#include "ui/form_layout.h"
#include "ui/win32/application_window.h"
#include "ui/win32/main_window.h"
#include "ui/win32/message_loop.h"
#include "ui/win32/shell_files.h"

#include <gtest/gtest.h>
#include <shlobj.h> // DROPFILES

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vk0::ui {
namespace {

std::string TextOf(HWND window) {
  char text[1024] = {};
  ::GetWindowTextA(window, text, sizeof text);
  return text;
}

// A window's whole text, however long.
std::string WholeTextOf(HWND window) {
  std::string text(static_cast<std::size_t>(::GetWindowTextLengthA(window)) + 1, '\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring WideTextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::string ClassOf(HWND window) {
  char name[64] = {};
  ::GetClassNameA(window, name, sizeof name);
  return name;
}

// A control's rectangle in its parent's client area.
RECT PlaceOf(HWND control) {
  RECT place{};
  ::GetWindowRect(control, &place);
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(control), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

LONG StyleOf(HWND window) { return ::GetWindowLongA(window, GWL_STYLE); }

// A window destroyed by an earlier test posts the quit message, which would
// end the next error box's loop at once: drop it first.
struct TDropQuitMessage {
  TDropQuitMessage() {
    MSG message;
    while (::PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
  }
};

class Win32Window : public ::testing::Test {
protected:
  TDropQuitMessage dropQuit_;
  HINSTANCE instance_ = ::GetModuleHandleA(nullptr);
  TApplicationWindow application_{instance_, nullptr};
  TWin32MainWindow window_{instance_, nullptr, application_};

  void SetUp() override {
    // Under Wine, windows need an X display (Xvfb will do).
    ASSERT_NE(application_.Handle(), nullptr) << "no application window: is there a display?";
    ASSERT_NE(window_.Handle(), nullptr) << "no main window";
  }

  HWND Main() const { return window_.Handle(); }

  // The child controls in tab order, as the dialog keys walk them.
  std::vector<HWND> TabStops() const {
    std::vector<HWND> stops;
    HWND first = ::GetNextDlgTabItem(Main(), nullptr, FALSE);
    for (HWND stop = first; stop != nullptr;) {
      stops.push_back(stop);
      stop = ::GetNextDlgTabItem(Main(), stop, FALSE);
      if (stop == first) break;
    }
    return stops;
  }

  std::vector<HWND> Labels() const {
    std::vector<HWND> labels;
    for (HWND child = ::GetWindow(Main(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      if (ClassOf(child) == "Static") labels.push_back(child);
    return labels;
  }

  HWND Memo() const { return TabStops().back(); }
  HWND Edit1() const { return TabStops().front(); }
};

TEST_F(Win32Window, FrameCaptionAndOwner) {
  // At its designed place where that lies wholly on the screen, else moved
  // just enough (scripts/test-windows runs both screens).
  const struct { int screenWidth, screenHeight, left, top; } places[] = {{1280, 1024, 782, 56}, {1024, 768, 680, 56}};
  const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN), screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
  const auto place = std::find_if(std::begin(places), std::end(places), [&](const auto& p) {
    return p.screenWidth == screenWidth && p.screenHeight == screenHeight;
  });
  ASSERT_NE(place, std::end(places)) << "no expected place on a " << screenWidth << "x" << screenHeight << " screen";
  RECT frame{};
  ::GetWindowRect(Main(), &frame);
  EXPECT_EQ(frame.left, place->left);
  EXPECT_EQ(frame.top, place->top);
  EXPECT_EQ(frame.right - frame.left, 344);
  EXPECT_EQ(frame.bottom - frame.top, 415);
  EXPECT_EQ(TextOf(Main()), "Vk0 to obj converter");
  EXPECT_EQ(StyleOf(Main()) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);

  // The taskbar entry belongs to the application window, which the main
  // window is owned by.
  EXPECT_EQ(::GetWindow(Main(), GW_OWNER), application_.Handle());
  EXPECT_EQ(TextOf(application_.Handle()), "VK0 to OBJ converter");
  EXPECT_EQ(::GetWindowLongA(Main(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
}

TEST_F(Win32Window, ControlsInTabOrderAtTheirPlaces) {
  const struct {
    const char* className;
    RECT place;
    const char* text;
  } expected[] = {
      {"Edit", {64, 8, 64 + 249, 8 + 21}, ""},
      {"Button", {8, 104, 8 + 313, 104 + 49}, "Convert to .obj"},
      {"Button", {232, 72, 232 + 89, 72 + 25}, "Browse vk0..."},
      {"Edit", {64, 40, 64 + 249, 40 + 21}, ""},
      {"Edit", {8, 160, 8 + 313, 160 + 209}, "Program started\r\n"},
  };
  const std::vector<HWND> stops = TabStops();
  ASSERT_EQ(stops.size(), std::size(expected));
  for (std::size_t i = 0; i < stops.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ClassOf(stops[i]), expected[i].className);
    const RECT place = PlaceOf(stops[i]);
    EXPECT_EQ(place.left, expected[i].place.left);
    EXPECT_EQ(place.top, expected[i].place.top);
    EXPECT_EQ(place.right, expected[i].place.right);
    EXPECT_EQ(place.bottom, expected[i].place.bottom);
    EXPECT_EQ(TextOf(stops[i]), expected[i].text);
  }

  // The labels take no focus; they start where laid out and are at least
  // as wide, growing only to show their whole text.
  const std::vector<HWND> labels = Labels();
  ASSERT_EQ(labels.size(), 2u);
  for (HWND label : labels) {
    const TControlLayout& layout =
        TextOf(label) == "vk0 path:" ? LayoutOf(TControlId::Label1) : LayoutOf(TControlId::Label2);
    SCOPED_TRACE(TextOf(label));
    EXPECT_EQ(TextOf(label), layout.Text);
    const RECT place = PlaceOf(label);
    EXPECT_EQ(place.left, layout.Left);
    EXPECT_EQ(place.top, layout.Top);
    EXPECT_GE(place.right - place.left, layout.Width);
    EXPECT_EQ(StyleOf(label) & WS_TABSTOP, 0);
  }
}

TEST_F(Win32Window, StylesAndFont) {
  const std::vector<HWND> stops = TabStops();
  ASSERT_EQ(stops.size(), 5u);
  // Neither button is the default one.
  EXPECT_EQ(StyleOf(stops[1]) & BS_TYPEMASK, BS_PUSHBUTTON);
  EXPECT_EQ(StyleOf(stops[2]) & BS_TYPEMASK, BS_PUSHBUTTON);
  // The memo: read-only, several lines wrapped at its width, a vertical bar.
  const LONG memo = StyleOf(stops[4]);
  EXPECT_EQ(memo & (ES_MULTILINE | ES_READONLY | WS_VSCROLL), ES_MULTILINE | ES_READONLY | WS_VSCROLL);
  EXPECT_EQ(memo & (ES_AUTOHSCROLL | WS_HSCROLL), 0);
  EXPECT_EQ(StyleOf(stops[0]) & ES_READONLY, 0);

  for (HWND control : stops) {
    const auto font = reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTA description{};
    ASSERT_NE(::GetObjectA(font, sizeof description, &description), 0);
    EXPECT_STREQ(description.lfFaceName, "Tahoma");
    EXPECT_EQ(description.lfHeight, -11);
    EXPECT_EQ(description.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(description.lfWeight, FW_NORMAL);
  }
}

TEST_F(Win32Window, TextsShowTheirCharactersAndTheMemoShowsItsFirstLine) {
  // A box shows UTF-8 (a path) and the code page's bytes (a model's text)
  // as their characters, and gives its text back as UTF-8.
  const struct {
    std::string set;
    std::wstring shown;
    std::string read;
  } rows[] = {
      {"C:\\mod\xE8les\\n\xE9ve.vk0", L"C:\\mod\u00E8les\\n\u00E9ve.vk0", "C:\\mod\u00E8les\\n\u00E9ve.vk0"},
      {"C:\\\u039C\u03BF\u03BD\u03C4\u03AD\u03BB\u03BF\\\u03B1.vk0",
       L"C:\\\u039C\u03BF\u03BD\u03C4\u03AD\u03BB\u03BF\\\u03B1.vk0",
       "C:\\\u039C\u03BF\u03BD\u03C4\u03AD\u03BB\u03BF\\\u03B1.vk0"},
      {"C:\\\u6A21\u578B\\\u30E2\u30C7\u30EB.vk0", L"C:\\\u6A21\u578B\\\u30E2\u30C7\u30EB.vk0",
       "C:\\\u6A21\u578B\\\u30E2\u30C7\u30EB.vk0"},
  };
  for (const auto& row : rows) {
    window_.SetControlText(TControlId::Edit1, row.set);
    EXPECT_EQ(WideTextOf(Edit1()), row.shown) << row.read;
    EXPECT_EQ(window_.ControlText(TControlId::Edit1), row.read);
  }

  std::string log;
  for (int line = 0; line < 200; ++line) log += "line " + std::to_string(line) + "\r\n";
  window_.SetControlText(TControlId::InfoList, log);
  ::SendMessageA(Memo(), EM_LINESCROLL, 0, 150);
  ASSERT_GT(::SendMessageA(Memo(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  window_.SetControlText(TControlId::InfoList, log + "one more\r\n");
  EXPECT_EQ(::SendMessageA(Memo(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  EXPECT_EQ(window_.ControlText(TControlId::InfoList), log + "one more\r\n");
}

TEST_F(Win32Window, AppendsShowTheWholeLogFromItsFirstLine) {
  // Appends of a line, of part of one and of several, with bytes of the
  // user's code page, as the log grows past what the memo shows; read
  // back as UTF-8.
  std::string log = "Program started\r\n";
  for (int run = 0; run < 40; ++run) {
    ::SendMessageA(Memo(), EM_LINESCROLL, 0, 5); // the user scrolls down between runs
    for (const std::string text : {"\r\nConversion started\r\n", "Vk0 file: C:\\m\\n\xE9ve.vk0", "\r\n",
                                   "hull.dds faces- start:0, count: 20\r\nConversion ended\r\n\r\n"}) {
      window_.AppendControlText(TControlId::InfoList, text);
      log += text == "Vk0 file: C:\\m\\n\xE9ve.vk0" ? "Vk0 file: C:\\m\\n\u00E9ve.vk0" : text;
    }
  }
  EXPECT_EQ(window_.ControlText(TControlId::InfoList), log);
  EXPECT_EQ(::SendMessageA(Memo(), EM_GETLINECOUNT, 0, 0), 1 + 40 * 6 + 1);
  EXPECT_EQ(::SendMessageA(Memo(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  DWORD start = 1, end = 1;
  ::SendMessageA(Memo(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 0u);
}

// Handles the thread's messages as the input loop does until the condition
// holds or two seconds have passed; says whether it held.
bool HandleInputUntil(HWND mainWindow, const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (HandleDialogKeys(mainWindow, message)) continue;
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
    }
  }
  return true;
}

// Presses and releases a key, with Shift or Ctrl held when asked, as the
// keyboard would.
void PressKey(WORD key, WORD modifier = 0) {
  std::vector<INPUT> inputs;
  const auto add = [&](WORD virtualKey, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = flags;
    inputs.push_back(input);
  };
  if (modifier != 0) add(modifier, 0);
  add(key, 0);
  add(key, KEYEVENTF_KEYUP);
  if (modifier != 0) add(modifier, KEYEVENTF_KEYUP);
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

TEST_F(Win32Window, TabAndShiftTabGoRoundTheTabOrderThroughTheMemo) {
  application_.Show();
  window_.Show();
  ::SetForegroundWindow(Main());
  const std::vector<HWND> stops = TabStops(); // Edit1, Button1, Button2, Edit2, InfoList
  ASSERT_EQ(stops.size(), 5u);
  ::SetFocus(stops[0]);
  ASSERT_TRUE(HandleInputUntil(Main(), [&] { return ::GetFocus() == stops[0]; }));
  const struct {
    WORD modifier;
    std::size_t focused;
  } steps[] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 0}, {VK_SHIFT, 4}, {VK_SHIFT, 3}, {0, 4}, {0, 0}};
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    PressKey(VK_TAB, steps[i].modifier);
    EXPECT_TRUE(HandleInputUntil(Main(), [&] { return ::GetFocus() == stops[steps[i].focused]; }))
        << "the focus is on " << ClassOf(::GetFocus()) << " \"" << TextOf(::GetFocus()) << "\"";
  }

  // In the memo, Ctrl+A still selects the whole log and Ctrl+C copies it.
  ::SetFocus(Memo());
  const std::string log = window_.ControlText(TControlId::InfoList);
  PressKey('A', VK_CONTROL);
  ASSERT_TRUE(HandleInputUntil(Main(), [&] {
    DWORD start = 1, end = 0;
    ::SendMessageA(Memo(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return start == 0 && end == log.size();
  }));
  ASSERT_TRUE(::OpenClipboard(Main()));
  ::EmptyClipboard();
  ::CloseClipboard();
  PressKey('C', VK_CONTROL);
  std::string copied;
  EXPECT_TRUE(HandleInputUntil(Main(), [&] {
    if (!::OpenClipboard(Main())) return false;
    if (const HANDLE data = ::GetClipboardData(CF_TEXT)) {
      copied = static_cast<const char*>(::GlobalLock(data));
      ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return !copied.empty();
  }));
  EXPECT_EQ(copied, log);
  EXPECT_EQ(::GetFocus(), Memo());
}

TEST_F(Win32Window, TheInputLoopKeepsTheWindowOpenOnEscInTheMemo) {
  // Under the dialog keys a multiline edit box answers Esc by asking its
  // window to close.
  ::PostMessageA(Memo(), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  ::PostMessageA(Memo(), WM_CHAR, VK_ESCAPE, 0x00010001);
  ::PostMessageA(Memo(), WM_KEYUP, VK_ESCAPE, 0xC0010001);
  ::PostQuitMessage(7);
  EXPECT_EQ(RunMessageLoop(Main()), 7);
  EXPECT_TRUE(::IsWindow(Main()));
}

// What an error box showed, and the memo's text under it, read while it
// was open, and closed by a timer.
struct TSeenBox {
  std::string caption, text, memoText;
  HWND owner = nullptr;
  RECT place{};
  bool ownerEnabled = true;
  bool seen = false;
};
TSeenBox SeenBox;
HWND BoxOwner = nullptr;
HWND LogMemo = nullptr;

BOOL CALLBACK CloseErrorBox(HWND window, LPARAM) {
  if (ClassOf(window) != "#32770" || !::IsWindowVisible(window)) return TRUE;
  SeenBox.seen = true;
  SeenBox.caption = TextOf(window);
  char text[1024] = {};
  ::GetDlgItemTextA(window, 0xFFFF, text, sizeof text); // the box's message
  SeenBox.text = text;
  SeenBox.owner = ::GetWindow(window, GW_OWNER);
  ::GetWindowRect(window, &SeenBox.place);
  SeenBox.ownerEnabled = ::IsWindowEnabled(BoxOwner) != 0;
  SeenBox.memoText = WholeTextOf(LogMemo);
  ::PostMessageA(window, WM_COMMAND, IDOK, 0);
  return FALSE;
}

void CALLBACK LookForErrorBox(HWND, UINT, UINT_PTR, DWORD) {
  ::EnumThreadWindows(::GetCurrentThreadId(), &CloseErrorBox, 0);
}

TEST_F(Win32Window, AFailedConversionShowsTheErrorBoxOverTheWindow) {
  char temp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, temp);
  const std::string missing = std::string(temp) + "vk0-win32-test-missing.vk0";
  window_.SetControlText(TControlId::Edit1, missing);
  window_.SetControlText(TControlId::Edit2, std::string(temp) + "vk0-win32-test-missing.obj");

  SeenBox = {};
  BoxOwner = Main();
  LogMemo = Memo();
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &LookForErrorBox);
  const HWND convert = TabStops()[1];
  // The click as the button reports it to the window.
  ::SendMessageA(Main(), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(convert), BN_CLICKED),
                 reinterpret_cast<LPARAM>(convert));
  ::KillTimer(nullptr, timer);

  ASSERT_TRUE(SeenBox.seen);
  EXPECT_EQ(SeenBox.caption, "VK0 to OBJ converter");
  EXPECT_EQ(SeenBox.text, "File not found.");
  EXPECT_EQ(SeenBox.owner, Main());
  EXPECT_FALSE(SeenBox.ownerEnabled); // modal while open
  // Centred over the window, which lies well inside the screen.
  RECT main{};
  ::GetWindowRect(Main(), &main);
  EXPECT_EQ(SeenBox.place.left, main.left + (main.right - main.left - (SeenBox.place.right - SeenBox.place.left)) / 2);
  EXPECT_EQ(SeenBox.place.top, main.top + (main.bottom - main.top - (SeenBox.place.bottom - SeenBox.place.top)) / 2);
  EXPECT_TRUE(::IsWindowEnabled(Main()));
  // The memo under the box shows what the run logged before it failed,
  // and the window keeps it.
  const std::string log = "Program started\r\n\r\nConversion started\r\nERROR: Cant find vk0 file: " + missing + "\r\n";
  EXPECT_EQ(SeenBox.memoText, log);
  EXPECT_EQ(window_.ControlText(TControlId::InfoList), log);
  EXPECT_EQ(window_.ControlText(TControlId::Edit1), missing);
}

// The log a run writes for this model, and the memo after clicking Convert
// for it again and again: the whole log, from its first line.
class TStringLog : public TConversionLog {
public:
  void AppendLog(const std::string& text) override { text_ += text; }
  const std::string& Text() const { return text_; }

private:
  std::string text_;
};

TEST_F(Win32Window, ConvertClicksShowTheWholeLogFromItsFirstLine) {
  vk0::test::TempDir folder;
  const std::string source = folder.File("ship.vk0");
  vk0::test::WriteBytes(source, vk0::test::ModelFileBuilder()
                                    .Material("hull.dds", {0, 0, 1, 0, 0})
                                    .Indices({0, 1, 2})
                                    .Vertices({{0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0}})
                                    .Build());
  TStringLog run;
  TDecimalSymbol symbol('.'); // the scale, (1,1,1), has no decimal symbol
  ConvertModel(source, folder.File("alone.obj"), run, symbol);
  window_.SetControlText(TControlId::Edit1, source);
  window_.SetControlText(TControlId::Edit2, folder.File("ship.obj"));

  const HWND convert = TabStops()[1];
  std::string log = "Program started\r\n";
  for (int click = 0; click < 20; ++click) {
    ::SendMessageA(Memo(), EM_LINESCROLL, 0, 5); // the user scrolls down between runs
    ::SendMessageA(Main(), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(convert), BN_CLICKED),
                   reinterpret_cast<LPARAM>(convert));
    log += run.Text();
    ASSERT_EQ(WholeTextOf(Memo()), log) << "click " << click + 1;
    EXPECT_EQ(::SendMessageA(Memo(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  }
  EXPECT_EQ(window_.ControlText(TControlId::InfoList), log);
}

// The open dialog of this thread's window once it shows, with the path
// typed into its file name box and OK pressed, as a user picks a file.
// A shown dialog box (or message box) of the thread; nullptr when none is.
HWND ShownDialogOf(DWORD thread) {
  HWND dialog = nullptr;
  ::EnumThreadWindows(
      thread,
      [](HWND window, LPARAM found) -> BOOL {
        if (ClassOf(window) != "#32770" || !::IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&dialog));
  return dialog;
}

std::thread PickInOpenDialog(DWORD thread, std::wstring name) {
  return std::thread([thread, name] {
    for (int tries = 0; tries < 600; ++tries) {
      if (const HWND dialog = ShownDialogOf(thread)) {
        for (const int box : {0x47C, 0x480}) ::SetDlgItemTextW(dialog, box, name.c_str()); // cmb13, edt1
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        // Whatever is still open a while later (the dialog refusing the
        // name, its message box) is cancelled, so that the test fails
        // rather than waits.
        for (int wait = 0; wait < 40 && ShownDialogOf(thread) != nullptr; ++wait) ::Sleep(50);
        while (const HWND left = ShownDialogOf(thread)) {
          ::PostMessageW(left, WM_COMMAND, IDCANCEL, 0);
          ::Sleep(200);
        }
        return;
      }
      ::Sleep(50);
    }
  });
}

// Browse picks a name the code page cannot spell beside the file its best
// fit would be, and Convert converts exactly the file picked.
TEST_F(Win32Window, BrowsePicksANameBeyondTheCodePageAndConvertConvertsThatFile) {
  vk0::test::TempDir folder;
  const auto write = [](const std::string& path, const std::string& bytes) {
    TOutputFile file(path);
    file.Write(bytes.data(), bytes.size());
    PlaceOutputs({&file});
  };
  const auto model = [](float x) {
    return vk0::test::ModelFileBuilder()
        .Material("hull.dds", {0, 0, 1, 0, 0})
        .Indices({0, 1, 2})
        .Vertices({{0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0}})
        .Scale(x, 1, 1)
        .Build();
  };
  const struct {
    std::string name, bestFit;
  } rows[] = {
      {"\u03B1", "a"},
      {"\u6A21\u578B", "mx"},
  };
  for (const auto& row : rows) {
    const std::string path = FullPath(JoinPath(folder.Path(), row.name + ".vk0"));
    write(path, model(2));
    write(JoinPath(folder.Path(), row.bestFit + ".vk0"), model(3));
    window_.SetControlText(TControlId::Edit1, JoinPath(folder.Path(), row.bestFit + ".vk0"));
    std::thread picking = PickInOpenDialog(::GetCurrentThreadId(), windows::WidePath(path));
    const HWND browse = TabStops()[2];
    ::SendMessageW(Main(), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(browse), BN_CLICKED),
                   reinterpret_cast<LPARAM>(browse));
    picking.join();
    EXPECT_EQ(window_.ControlText(TControlId::Edit1), path);
    EXPECT_EQ(window_.ControlText(TControlId::Edit2), FullPath(JoinPath(folder.Path(), row.name + ".obj")));

    const HWND convert = TabStops()[1];
    ::SendMessageW(Main(), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(convert), BN_CLICKED),
                   reinterpret_cast<LPARAM>(convert));
    EXPECT_TRUE(FileExists(JoinPath(folder.Path(), row.name + ".obj")));
    EXPECT_FALSE(FileExists(JoinPath(folder.Path(), row.bestFit + ".obj")));
    EXPECT_NE(window_.ControlText(TControlId::InfoList).find("Vk0 file: " + path + "\r\n"), std::string::npos);
    EXPECT_NE(window_.ControlText(TControlId::InfoList).find("Scale: (2,1,1)"), std::string::npos);
    for (const std::string& made : {row.name + ".vk0", row.name + ".obj", row.name + ".mtl", row.bestFit + ".vk0"})
      ::DeleteFileW(windows::SystemPath(JoinPath(folder.Path(), made)).c_str());
  }
}

// The user's decimal symbol: the one a run under a chosen user locale names
// in VK0_USER_DECIMAL_SYMBOL, else the system's answer for the user's locale.
char UserDecimalSymbol() {
  if (const char* given = std::getenv("VK0_USER_DECIMAL_SYMBOL"); given != nullptr && *given) return *given;
  char symbol[2] = {};
  return ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol, sizeof symbol) > 0 && *symbol ? *symbol : '.';
}

// The memo's last "Scale: (" line, without its line end.
std::string LastScaleLine(const std::string& memo) {
  const std::size_t start = memo.rfind("Scale: (");
  return start == std::string::npos ? "" : memo.substr(start, memo.find("\r\n", start) - start);
}

// A settings change makes the next run log with the user's symbol again,
// after a run had set "."; scripts/test-windows also runs this under a user
// locale whose symbol is ",", where that shows.
TEST_F(Win32Window, SettingsChangesReadTheUsersDecimalSymbolAgain) {
  vk0::test::TempDir folder;
  const std::string source = folder.File("ship.vk0");
  vk0::test::WriteBytes(source, vk0::test::ModelFileBuilder()
                                    .Scale(0.5f, 1.5f, 2.5f)
                                    .Material("hull.dds", {0, 0, 1, 0, 0})
                                    .Indices({0, 1, 2})
                                    .Vertices({{0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0}})
                                    .Build());
  window_.SetControlText(TControlId::Edit1, source);
  window_.SetControlText(TControlId::Edit2, folder.File("ship.obj"));
  const auto scaleWith = [](char point) {
    return std::string("Scale: (0") + point + "5,1" + point + "5,2" + point + "5)";
  };
  const HWND convert = TabStops()[1];
  // Converts and returns the run's scale line.
  const auto convertedScale = [&] {
    ::SendMessageA(Main(), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(convert), BN_CLICKED),
                   reinterpret_cast<LPARAM>(convert));
    return LastScaleLine(WholeTextOf(Memo()));
  };
  const char user = UserDecimalSymbol();
  EXPECT_EQ(convertedScale(), scaleWith(user));
  EXPECT_EQ(convertedScale(), scaleWith('.'));

  const LCID german = MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT);
  const LCID english = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
  const LCID other = ::GetUserDefaultLCID() == german ? english : german;
  const LCID saved = ::GetThreadLocale();
  const struct {
    const char* name;
    UINT message;
  } broadcasts[] = {
      {"WM_SETTINGCHANGE", WM_SETTINGCHANGE},
      {"TaskbarCreated", ::RegisterWindowMessageA("TaskbarCreated")},
  };
  for (const auto& broadcast : broadcasts) {
    SCOPED_TRACE(broadcast.name);
    ASSERT_TRUE(::SetThreadLocale(other));
    ::SendMessageA(application_.Handle(), broadcast.message, 0, reinterpret_cast<LPARAM>("intl"));
    EXPECT_EQ(::GetThreadLocale(), ::GetUserDefaultLCID());
    EXPECT_EQ(convertedScale(), scaleWith(user));
    EXPECT_EQ(convertedScale(), scaleWith('.'));
  }
  ::SetThreadLocale(saved);
}

std::wstring TempFolderW() {
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  return temp;
}

TEST(Win32ShellFiles, TheFileIsTheFirstArgumentAfterTheProgramsName) {
  const struct {
    const wchar_t* commandLine;
    std::string file;
  } cases[] = {
      {L"vk0-to-obj.exe", ""},
      {L"\"C:\\Program Files\\vk0-to-obj.exe\"", ""},
      {L"vk0-to-obj.exe C:\\m\\ship.vk0", "C:\\m\\ship.vk0"},
      {L"\"C:\\Program Files\\vk0-to-obj.exe\" \"C:\\my models\\s\u00E9ance.VK0\" second.vk0",
       "C:\\my models\\s\u00E9"
       "ance.VK0"},
      {L"vk0-to-obj.exe C:\\\u03B1\\\u6A21\u578B.vk0", "C:\\\u03B1\\\u6A21\u578B.vk0"},
      {L"vk0-to-obj.exe ship.vk0", "ship.vk0"}, // made a full path by the window, as the test of TForm1 shows
      {L"vk0-to-obj.exe \"\"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileOfCommandLine(c.commandLine), c.file);
}

TEST(Win32ShellFiles, ANameTheCodePageCannotSpellIsGivenWhole) {
  const std::wstring wide = TempFolderW() + L"vk0 \u03C9\u03BC\u03B5\u03B3\u03B1.vk0";
  const HANDLE created = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(created, INVALID_HANDLE_VALUE);
  ::CloseHandle(created);
  const std::string path = FileOfCommandLine((L"x.exe \"" + wide + L"\"").c_str());
  EXPECT_EQ(FileNameOf(path), "vk0 \u03C9\u03BC\u03B5\u03B3\u03B1.vk0");
  EXPECT_TRUE(FileExists(path)) << path;
  ::DeleteFileW(wide.c_str());
}

// A drop as the shell makes it: a DROPFILES header, then the paths, each
// ending with a NUL, and one more NUL at the end.
template <typename Char> HDROP MakeDrop(const std::vector<std::basic_string<Char>>& paths) {
  std::basic_string<Char> list;
  for (const auto& path : paths) list += path + Char(0);
  list += Char(0);
  const SIZE_T bytes = sizeof(DROPFILES) + list.size() * sizeof(Char);
  const HGLOBAL memory = ::GlobalAlloc(GHND, bytes);
  auto* header = static_cast<DROPFILES*>(::GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->pt = {160, 300};
  header->fWide = sizeof(Char) == sizeof(wchar_t);
  std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), list.data(), list.size() * sizeof(Char));
  ::GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

TEST_F(Win32Window, DroppingFilesOpensTheFirstAsBrowseWould) {
  EXPECT_NE(::GetWindowLongA(Main(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
  const struct {
    HDROP drop;
    std::string edit1, edit2;
  } cases[] = {
      {MakeDrop<wchar_t>({L"C:\\models\\s\u00E9ance.vk0", L"C:\\other.vk0"}),
       "C:\\models\\s\u00E9"
       "ance.vk0",
       "C:\\models\\s\u00E9"
       "ance.obj"},
      {MakeDrop<wchar_t>({L"C:\\\u039C\u03BF\u03BD\u03C4\u03AD\u03BB\u03BF\\\u03B1.vk0"}),
       "C:\\\u039C\u03BF\u03BD\u03C4\u03AD\u03BB\u03BF\\\u03B1.vk0",
       "C:\\\u039C\u03BF\u03BD\u03C4\u03AD\u03BB\u03BF\\\u03B1.obj"},
      {MakeDrop<wchar_t>({L"C:\\\u6A21\u578B\\\u30E2\u30C7\u30EB.vk0"}), "C:\\\u6A21\u578B\\\u30E2\u30C7\u30EB.vk0",
       "C:\\\u6A21\u578B\\\u30E2\u30C7\u30EB.obj"},
      {MakeDrop<char>({"D:\\M\\SHIP.VK0"}), "D:\\M\\SHIP.VK0", "D:\\M\\SHIP.obj"},
      {MakeDrop<wchar_t>({}), "D:\\M\\SHIP.VK0", "D:\\M\\SHIP.obj"}, // nothing dropped: nothing changes
  };
  for (const auto& c : cases) {
    ::SendMessageA(Main(), WM_DROPFILES, reinterpret_cast<WPARAM>(c.drop), 0); // the window frees the drop
    EXPECT_EQ(window_.ControlText(TControlId::Edit1), c.edit1);
    EXPECT_EQ(window_.ControlText(TControlId::Edit2), c.edit2);
  }
  EXPECT_EQ(window_.ControlText(TControlId::InfoList), "Program started\r\n");
}

// The real program's main window, once its process shows one.
HWND MainWindowOf(DWORD process) {
  struct TSearch {
    DWORD process;
    HWND found;
  } search{process, nullptr};
  for (int tries = 0; tries < 200 && search.found == nullptr; ++tries) {
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          auto& search = *reinterpret_cast<TSearch*>(data);
          DWORD owner = 0;
          ::GetWindowThreadProcessId(window, &owner);
          if (owner != search.process || ClassOf(window) != "TForm1" || !::IsWindowVisible(window)) return TRUE;
          search.found = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) ::Sleep(50);
  }
  return search.found;
}

// An edit box's text in another process, in UTF-8.
std::string TextInOtherProcess(HWND control) {
  wchar_t text[1024] = {};
  DWORD_PTR copied = 0;
  ::SendMessageTimeoutW(control, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &copied);
  return windows::Utf8Of(text);
}

TEST(Win32Program, OpensTheFileItsCommandLineNames) {
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring program(self);
  program.resize(program.find_last_of(L'\\') + 1);
  program += L"..\\..\\src\\ui\\win32\\vk0-to-obj.exe";
  const std::wstring folder = TempFolderW();
  const struct {
    std::wstring arguments;
    std::string edit1, edit2;
  } cases[] = {
      {L" \"my s\u00E9ance.vk0\"",
       "my s\u00E9"
       "ance.vk0",
       "my s\u00E9"
       "ance.obj"},
      {L" \"\u039C\u03BF\u03BD\u03C4\u03AD\u03BB\u03BF.vk0\"", "\u039C\u03BF\u03BD\u03C4\u03AD\u03BB\u03BF.vk0",
       "\u039C\u03BF\u03BD\u03C4\u03AD\u03BB\u03BF.obj"},
      {L" \u6A21\u578B.vk0", "\u6A21\u578B.vk0", "\u6A21\u578B.obj"},
      {L"", "", ""}, // no file: the window is as it always was
  };
  for (const auto& c : cases) {
    std::wstring commandLine = L"\"" + program + L"\"" + c.arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 folder.c_str(), &startup, &started));
    const HWND main = MainWindowOf(started.dwProcessId);
    ASSERT_NE(main, nullptr);
    // The boxes by their tab stops: Edit1 first, Edit2 fourth.
    HWND edit1 = ::GetNextDlgTabItem(main, nullptr, FALSE);
    HWND edit2 = edit1;
    for (int stop = 0; stop < 3; ++stop) edit2 = ::GetNextDlgTabItem(main, edit2, FALSE);
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::string prefix = c.edit1.empty() ? "" : windows::Utf8Of(temp);
    EXPECT_EQ(TextInOtherProcess(edit1), prefix + c.edit1);
    EXPECT_EQ(TextInOtherProcess(edit2), prefix + c.edit2);
    ::PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(::WaitForSingleObject(started.hProcess, 10000), WAIT_OBJECT_0);
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
  }
}

} // namespace
} // namespace vk0::ui
