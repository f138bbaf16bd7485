#include "errors/errors.h"

#include "text/replace_last_three.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vk0 {
namespace {

// Every message the converter's errors carry, each raised as it would be
// and caught as a vk0::Exception, the way the front ends catch them.
TEST(ErrorsTest, EveryMessageTextExactly) {
  const struct {
    // A callable and not a stored exception, because the rows throw different types and the two
    // ReplaceLastThree rows need the function itself to raise the error.
    std::function<void()> raise;
    std::string message;
  } rows[] = {
      {[] { throw EInvalidOp(); }, "Invalid floating point operation"},
      {[] { throw EOverflow(); }, "Floating point overflow"},
      {[] { throw EZeroDivide(); }, "Floating point division by zero"},
      {[] { throw ERangeError(); }, "Range check error"},
      {[] { throw EOutOfMemory(); }, "Out of memory"},
      {[] { throw EZDecompressionError(); }, "Data error"},
      {[] { throw EWriteError(); }, "Stream write error"},
      {[] { ReplaceLastThree("ship.vk0", "ob"); }, "Replacement must be three characters: \"ob\""},
      {[] { ReplaceLastThree("ab", "obj"); }, "Path \"ab\" is too short to replace its last three characters"},
      {[] { throw EInOutError(io_code::kFileNotFound); }, "File not found"},
      {[] { throw EInOutError(io_code::kInvalidFilename); }, "Invalid filename"},
      {[] { throw EInOutError(io_code::kTooManyOpenFiles); }, "Too many open files"},
      {[] { throw EInOutError(io_code::kAccessDenied); }, "File access denied"},
      {[] { throw EInOutError(io_code::kReadBeyondEnd); }, "Read beyond end of file"},
      {[] { throw EInOutError(io_code::kDiskFull); }, "Disk full"},
      {[] { throw EInOutError(io_code::kInvalidNumericInput); }, "Invalid numeric input"},
      {[] { throw EInOutError(1); }, "I/O error 1"},
      {[] { throw EInOutError(998); }, "I/O error 998"},
      {[] { throw EInOutError(-1); }, "I/O error -1"},
      {[] { throw EFCreateError("/out/ship.obj", "Permission denied"); },
       "Cannot create file \"/out/ship.obj\". Permission denied"},
  };
  for (const auto& row : rows) {
    try {
      row.raise();
      // Reached when the callable returns normally; without this line a row that raises nothing
      // would pass unnoticed.
      ADD_FAILURE() << "nothing raised for " << row.message;
    } catch (const Exception& error) {
      // With a std::string on one side, characters are compared and not addresses.
      EXPECT_EQ(error.what(), row.message);
    }
  }
}

// The system's reason loses its trailing blanks, line breaks and full stops,
// and nothing else.
TEST(ErrorsTest, CreateErrorStripsTheEndOfTheSystemsReason) {
  const struct {
    std::string systemText, reason;
  } rows[] = {
      {"No space left on device", "No space left on device"},
      {"Access is denied.\r\n", "Access is denied"},
      {"Access is denied.", "Access is denied"},
      {"Several...", "Several"},
      {"Mixed. \t.\n", "Mixed"},
      {"Trailing blanks   ", "Trailing blanks"},
      {"Line break\n", "Line break"},
      {"v1.2 of the disk, it says", "v1.2 of the disk, it says"}, // a full stop inside stays
      {"Why?", "Why?"},                                           // other punctuation stays
      {"Unknown!", "Unknown!"},
      {" Leading blank", " Leading blank"},
      {". \r\n", ""},
      {"", ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(EFCreateError("C:\\out\\ship.obj", row.systemText).what(),
              "Cannot create file \"C:\\out\\ship.obj\". " + row.reason)
        << row.systemText;
  }
}

} // namespace
} // namespace vk0

namespace vk0 {
namespace {

// A quoted input keeps at most 200 bytes and never cuts a character in
// two: a longer one ends in the ellipsis after the last whole character.
TEST(ErrorsTest, QuotedInputIsCutAtTwoHundredBytesOnACharactersStart) {
  const std::string ellipsis = "\xE2\x80\xA6", boat = "\xE8\x88\xB9"; // a three-byte character
  const struct {
    std::string text, quoted;
  } rows[] = {
      {"", ""},
      {std::string(200, 'a'), std::string(200, 'a')},
      {std::string(201, 'a'), std::string(200, 'a') + ellipsis},
      {std::string(140'000, 'u'), std::string(200, 'u') + ellipsis},
      {std::string(199, 'a') + boat, std::string(199, 'a') + ellipsis}, // 202 bytes: the character would be cut
      {std::string(197, 'a') + boat + "b", std::string(197, 'a') + boat + ellipsis},
      {std::string(198, 'a') + "\xC3\xA9" + "b", std::string(198, 'a') + "\xC3\xA9" + ellipsis},
  };
  for (const auto& row : rows) EXPECT_EQ(QuotedInput(row.text), row.quoted) << row.text.size();
  EXPECT_EQ(TextureNotFoundWarning(std::string(300, 'x')),
            "Warning: texture " + std::string(200, 'x') + ellipsis + " not found");
}

} // namespace
} // namespace vk0
