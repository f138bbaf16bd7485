// The window's logic on a fake toolkit: start state, Browse, the dialog's
// initial folder, Convert with its errors routed to the error box.
#include "ui/deconv.h"

#include "support/model_builder.h"
#include "ui/fake_form_operations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <stdexcept>

namespace vk0::ui {
namespace {

using test::TFakeFormOperations;
using test::TShownErrorBox;

// Gives each test a form that has already been through FormCreate, on a toolkit that nobody else
// has touched.
struct FormTest : ::testing::Test {
  FormTest() { form.FormCreate(); }
  TFakeFormOperations toolkit;
  // Declared after the toolkit, because members are built in order and the form is handed the
  // toolkit when it is built.
  TForm1 form{toolkit, kPosixPaths};
};

TEST_F(FormTest, StartsWithOneLogLineEmptyBoxesAndTheDialogPrepared) {
  // at() throws when the form never set this control, which fails the test instead of comparing
  // with an empty text.
  EXPECT_EQ(toolkit.texts.at(TControlId::InfoList), "Program started\r\n");
  EXPECT_EQ(form.Edit1.Text(), "");
  EXPECT_EQ(form.Edit2.Text(), "");
  const auto& dialog = form.OpenDialog.Settings();
  // The folder of the fake's default program path, "/opt/vk0/bin/vk0-to-obj".
  EXPECT_EQ(dialog.InitialDir, "/opt/vk0/bin");
  EXPECT_EQ(dialog.Filter.Description, "Varnok ojjectum");
  EXPECT_EQ(dialog.Filter.Pattern, "*.vk0");
  EXPECT_EQ(dialog.Options, TOpenOptions{ofFileMustExist});
  EXPECT_EQ(dialog.FileName, "");
  EXPECT_TRUE(toolkit.dialogsShown.empty());
  EXPECT_TRUE(toolkit.errorBoxes.empty());
}

TEST(FormInitialFolder, IsTheProgramsFolderWithoutTrailingSeparatorExceptAtTheRoot) {
  struct Case {
    const TPathStyle& style;
    std::string programPath, initialDir;
  };
  const Case cases[] = {
      {kWindowsPaths, "C:\\Tools\\vk0-to-obj.exe", "C:\\Tools"},
      {kWindowsPaths, "C:\\vk0-to-obj.exe", "C:\\"},
      {kWindowsPaths, "C:\\Program Files\\Vk0\\x.exe", "C:\\Program Files\\Vk0"},
      {kWindowsPaths, "C:x.exe", "C:"}, // cut after the ":", no separator to drop
      {kWindowsPaths, "\\x.exe", "\\"},
      {kWindowsPaths, "\\\\server\\share\\x.exe", "\\\\server\\share"},
      {kWindowsPaths, "C:/Tools/x.exe", "C:/Tools"}, // "/" separates as "\" does
      {kWindowsPaths, "C:/x.exe", "C:/"},
      {kPosixPaths, "/opt/vk0/bin/vk0-to-obj", "/opt/vk0/bin"},
      {kPosixPaths, "/vk0-to-obj", "/"},
      {kPosixPaths, "/opt/a\\b:c/vk0-to-obj", "/opt/a\\b:c"}, // "\" and ":" are plain characters
      {kPosixPaths, "/mnt/c:/vk0-to-obj", "/mnt/c:"},         // no drive roots
      {kPosixPaths, "vk0-to-obj", ""},
  };
  for (const auto& c : cases) {
    TFakeFormOperations toolkit;
    // The path has to be in place before the form is built and created, as the check reads the
    // folder that start-up derived from it. For the same reason each row has a toolkit and a form
    // of its own.
    toolkit.programPath = c.programPath;
    TForm1 form(toolkit, c.style);
    form.FormCreate();
    EXPECT_EQ(form.OpenDialog.Settings().InitialDir, c.initialDir) << c.programPath;
  }
}

// The target is the chosen path with its last three characters replaced by "obj", wherever the dot
// is. "ship.vk0" keeps "ship." and becomes "ship.obj", while "model.k" loses "l.k" and becomes
// "modeobj". No folder is split off for this, so Windows paths work in this POSIX-style form too.
TEST_F(FormTest, BrowseConfirmedFillsBothBoxesAndTheNextShowingStartsThere) {
  struct Case {
    std::string chosen, target;
  };
  const Case cases[] = {
      {"C:\\models\\ship.vk0", "C:\\models\\ship.obj"},
      {"D:\\M\\SHIP.VK0", "D:\\M\\SHIP.obj"},
      {"C:\\m\\model.k", "C:\\m\\modeobj"},
      {"/home/me/ship.vk0", "/home/me/ship.obj"},
  };
  // All answers are queued first; each click below takes the one at the front, so the order of the
  // rows is the order of the showings.
  for (const auto& c : cases) toolkit.ConfirmNext(c.chosen);
  for (const auto& c : cases) {
    form.BrowseClick();
    EXPECT_EQ(form.Edit1.Text(), c.chosen);
    EXPECT_EQ(form.Edit2.Text(), c.target);
  }
  // Each showing starts from the file confirmed in the one before: the first has no name, the
  // second has the first row's, the fourth the third row's.
  ASSERT_EQ(toolkit.dialogsShown.size(), 4u);
  EXPECT_EQ(toolkit.dialogsShown[0].FileName, "");
  EXPECT_EQ(toolkit.dialogsShown[0].InitialDir, "/opt/vk0/bin");
  EXPECT_EQ(toolkit.dialogsShown[1].FileName, "C:\\models\\ship.vk0");
  EXPECT_EQ(toolkit.dialogsShown[3].FileName, "C:\\m\\model.k");
  // Browsing adds nothing to the log.
  EXPECT_EQ(toolkit.texts.at(TControlId::InfoList), "Program started\r\n");
}

TEST_F(FormTest, BrowseCancelledEmptiesTheSourceBoxOnlyAndKeepsTheLastFile) {
  toolkit.ConfirmNext("/data/ship.vk0");
  form.BrowseClick();
  // Differs from the "/data/ship.obj" that Browse has just put there, so the check below can tell
  // a box left alone from one filled again.
  form.Edit2.SetText("/typed/by/hand.obj");
  toolkit.CancelNext();
  form.BrowseClick();
  EXPECT_EQ(form.Edit1.Text(), "");
  EXPECT_EQ(form.Edit2.Text(), "/typed/by/hand.obj");
  form.BrowseClick(); // nothing queued: cancelled again
  ASSERT_EQ(toolkit.dialogsShown.size(), 3u);
  // The third showing comes after a cancelled one and still offers the file confirmed in the
  // first. Emptying the source box does not clear what the dialog remembers.
  EXPECT_EQ(toolkit.dialogsShown[2].FileName, "/data/ship.vk0");
  EXPECT_TRUE(toolkit.errorBoxes.empty());
}

TEST_F(FormTest, OpenFileFillsBothBoxesAsBrowseWouldAndBrowseStartsThere) {
  // Relative rows are resolved against the folder the test runs in, so their expected paths can
  // only be made at run time.
  const std::string here = std::filesystem::current_path().string();
  struct Case {
    std::string given, source, target;
  };
  // Relative names become full paths, as the dialog returns them.
#ifdef _WIN32
  const Case cases[] = {
      {"C:\\home\\me\\ship.vk0", "C:\\home\\me\\ship.vk0", "C:\\home\\me\\ship.obj"},
      {"C:\\data\\..\\home\\.\\SHIP.VK0", "C:\\home\\SHIP.VK0", "C:\\home\\SHIP.obj"},
      {"ship.vk0", here + "\\ship.vk0", here + "\\ship.obj"},
      {"C:\\m\\model.k", "C:\\m\\model.k", "C:\\m\\modeobj"},
  };
#else
  // The source becomes a full path with "." and ".." resolved, and the target is made from that
  // result: "/data/../home/./SHIP.VK0" gives "/home/SHIP.VK0" and then "/home/SHIP.obj". The
  // three-character rule of Browse holds here too.
  const Case cases[] = {
      {"/home/me/ship.vk0", "/home/me/ship.vk0", "/home/me/ship.obj"},
      {"/data/../home/./SHIP.VK0", "/home/SHIP.VK0", "/home/SHIP.obj"},
      {"ship.vk0", here + "/ship.vk0", here + "/ship.obj"},
      {"/m/model.k", "/m/model.k", "/m/modeobj"},
  };
#endif
  for (const auto& c : cases) {
    form.OpenFile(c.given);
    EXPECT_EQ(form.Edit1.Text(), c.source) << c.given;
    EXPECT_EQ(form.Edit2.Text(), c.target) << c.given;
    EXPECT_EQ(form.OpenDialog.FileName(), c.source) << c.given;
  }
  // The boxes still hold the last row after the loop, so that is what an empty name must leave in
  // place.
  const Case& last = cases[std::size(cases) - 1];
  form.OpenFile(""); // nothing given: nothing changes
  EXPECT_EQ(form.Edit1.Text(), last.source);
  EXPECT_EQ(form.Edit2.Text(), last.target);
  form.BrowseClick();
  // One showing in all, the click just above: opening a file by name never shows the dialog.
  // Nothing was queued, so that click is a cancel, but the fake records the settings before it
  // looks for an answer.
  ASSERT_EQ(toolkit.dialogsShown.size(), 1u);
  EXPECT_EQ(toolkit.dialogsShown[0].FileName, last.source);
  EXPECT_EQ(toolkit.texts.at(TControlId::InfoList), "Program started\r\n");
}

// Throws whatever it is given when the dialog is shown.
template <typename Error> std::function<std::optional<std::string>()> Throwing(Error error) {
  // The return type has to be written out: a body that only throws would deduce void, which does
  // not fit the function type. The error is captured by value and thrown with its own type, so an
  // int arrives as an int.
  return [error]() -> std::optional<std::string> { throw error; };
}

// Goes through Click, which catches what a button's handler throws, rather than calling the
// handler directly.
TEST_F(FormTest, ClickRoutesAnyErrorToTheErrorBoxAndTheWindowGoesOn) {
  // The box shows the exception's own message with a full stop added.
  toolkit.dialogAnswers.push_back(Throwing(std::runtime_error("Dialog failed")));
  // Running out of memory has a fixed text in the box, not the exception's own.
  toolkit.dialogAnswers.push_back(Throwing(std::bad_alloc()));
  // Something that is no std::exception carries no message, so it ends as "Unknown error."
  toolkit.dialogAnswers.push_back(Throwing(42));
  toolkit.ConfirmNext("/data/ship.vk0");
  // The fake takes an answer off the queue before running it, so one that throws is used up as
  // well. Three clicks fail and the fourth reaches the confirmed file, which shows that the form
  // still works after the errors.
  for (int click = 0; click < 4; ++click) form.Click(TControlId::Button2);
  const std::vector<TShownErrorBox> expected = {{"Dialog failed.", "VK0 to OBJ converter"},
                                                {"Out of memory.", "VK0 to OBJ converter"},
                                                {"Unknown error.", "VK0 to OBJ converter"}};
  EXPECT_EQ(toolkit.errorBoxes, expected);
  EXPECT_EQ(form.Edit1.Text(), "/data/ship.vk0");
}

TEST_F(FormTest, ConvertWithAMissingFileLogsItShowsTheErrorAndASecondRunAppends) {
  // Written out in full, because inside vk0::ui a bare test means vk0::ui::test, where the fake
  // toolkit lives.
  vk0::test::TempDir folder;
  const std::string source = folder.File("missing.vk0");
  form.Edit1.SetText(source);
  form.Edit2.SetText(folder.File("missing.obj"));
  form.Click(TControlId::Button1);
  form.Click(TControlId::Button1);
  // What one run adds: an empty line, the start line and the error with the full path. The box has
  // a shorter text of its own, and no end line follows a failed run.
  const std::string run = "\r\nConversion started\r\nERROR: Cant find vk0 file: " + source + "\r\n";
  EXPECT_EQ(toolkit.texts.at(TControlId::InfoList), "Program started\r\n" + run + run);
  const std::vector<TShownErrorBox> expected = {{"File not found.", "VK0 to OBJ converter"},
                                                {"File not found.", "VK0 to OBJ converter"}};
  EXPECT_EQ(toolkit.errorBoxes, expected);
  EXPECT_EQ(form.Edit1.Text(), source);
  // The missing source stops the run before a material file is left behind.
  EXPECT_FALSE(std::filesystem::exists(folder.File("missing.mtl")));
}

TEST_F(FormTest, ConvertAfterBrowseWritesBothFilesAndEndsTheRunInTheLog) {
  vk0::test::TempDir folder;
  const std::string source = folder.File("ship.vk0");
  // A real file is needed, since Convert reads it from disk. It holds one triangle over three
  // vertices in a single material, and the builder derives the counts and compresses the packs
  // itself.
  vk0::test::WriteBytes(source,
                        vk0::test::ModelFileBuilder()
                            .Material("hull.png", {0, 0, 1, 0, 0})
                            .Indices({0, 1, 2})
                            .Vertices({{0, 0, 0, 0, 0, 0, 0}, {65535, 0, 0, 0, 0, 0, 0}, {0, 65535, 0, 0, 0, 0, 0}})
                            .Build());
  // Browse has to come first: it fills both boxes, and Convert takes its source and target from
  // them. The target is therefore ship.obj next to the source, inside the temporary folder.
  toolkit.ConfirmNext(source);
  form.Click(TControlId::Button2);
  form.Click(TControlId::Button1);

  EXPECT_TRUE(toolkit.errorBoxes.empty());
  const std::string log = toolkit.texts.at(TControlId::InfoList);
  // Searching backwards from position 0 can only match at the very start, so this checks how the
  // log begins. On a mismatch the result is npos, not 0.
  EXPECT_EQ(log.rfind("Program started\r\n\r\nConversion started\r\nVk0 file: " + source + "\r\n", 0), 0u) << log;
  EXPECT_NE(log.find("\r\nhull.png faces- start:0, count: 1\r\n"), std::string::npos) << log;
  EXPECT_TRUE(log.ends_with("\r\nConversion ended\r\n\r\n")) << log;
  // Looks for a face line at the start of a line, which also shows that the lines end in CR LF.
  EXPECT_NE(vk0::test::ReadBytes(folder.File("ship.obj")).find("\r\nf "), std::string::npos);
  EXPECT_NE(vk0::test::ReadBytes(folder.File("ship.mtl")).find("hull.png"), std::string::npos);
}

} // namespace
} // namespace vk0::ui
