#include "errors/error_text.h"

#include "errors/batch_errors.h"
#include "errors/errors.h"
#include "errors/usage_errors.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace vk0 {
namespace {

TEST(ErrorBoxText, ClosesWithAFullStopOnlyAfterCharactersAboveTheFullStop) {
  const struct {
    std::string message, shown;
  } rows[] = {
      {"", ""},
      {"File not found", "File not found."},
      {"I/O error 1", "I/O error 1."}, // digit
      {"path/", "path/."},             // '/' is 0x2F, just above '.'
      {"drive:", "drive:."},
      {"why?", "why?."}, // punctuation above '.' too
      {"list;", "list;."},
      {"Data error.", "Data error."}, // '.' itself
      {"list,", "list,"},
      {"done!", "done!"},
      {"a (b)", "a (b)"},
      {"blank ", "blank "},
      {"line\r\n", "line\r\n"},
      {"dash-", "dash-"},        // '-' is 0x2D, just below '.'
      {"name\xE9", "name\xE9."}, // a high byte counts as unsigned
      {std::string("nul\0", 4), std::string("nul\0", 4)},
  };
  for (const auto& row : rows) EXPECT_EQ(ErrorBoxText(row.message), row.shown) << row.message;
}

// Whatever was thrown, the text shown for it, the full-stop rule included.
TEST(ShownErrorText, TurnsAnyThrownValueIntoItsMessage) {
  const struct {
    std::exception_ptr error;
    std::string shown;
  } rows[] = {
      {std::make_exception_ptr(std::bad_alloc()), "Out of memory."},
      {std::make_exception_ptr(EInOutError(io_code::kFileNotFound)), "File not found."},
      {std::make_exception_ptr(EZDecompressionError()), "Data error."},
      {std::make_exception_ptr(std::runtime_error("Dialog failed")), "Dialog failed."},
      {std::make_exception_ptr(std::runtime_error("x (y)")), "x (y)"},
      {std::make_exception_ptr(42), "Unknown error."},
  };
  for (const auto& row : rows) EXPECT_EQ(ShownErrorText(row.error), row.shown) << row.shown;
}

// The command line's own diagnostics go on after the message ("; nothing
// was converted") and never take the full stop; the rest of the rule holds.
TEST(ShownErrorText, AsRaisedKeepsTheMessageUnclosed) {
  const struct {
    std::exception_ptr error;
    std::string shown;
  } rows[] = {
      {std::make_exception_ptr(std::bad_alloc()), "Out of memory"},
      {std::make_exception_ptr(cli::EUsageError::MissingFile()), "missing FILE"},
      {std::make_exception_ptr(EOutputCollision("a.vk0", "A.VK0", "a.obj")), "a.vk0 and A.VK0 would both write a.obj"},
      {std::make_exception_ptr(42), "Unknown error"},
  };
  for (const auto& row : rows) EXPECT_EQ(ShownErrorText(row.error, TErrorEnding::AsRaised), row.shown) << row.shown;
}

} // namespace
} // namespace vk0
