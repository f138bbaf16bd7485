// A program's option rows: the help assembled from them, column by column,
// and the parser reading only the rows the program lists, into its own
// options, with its checks on either side of the common ones.
#include "cli/option_row.h"
#include "cli/options.h"
#include "cli/program.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vk0::test {
namespace {

using namespace vk0::cli;

struct TOwn {
  std::string Colour;
};

TProgram SmallProgram() {
  TProgram program;
  program.Name = "small";
  program.OwnOptions = TOwn{};
  program.Options = {
      OutputRow("one\ntwo"),
      {'\0', "colour", "NAME", [](auto& o, std::string v, auto&) { OwnOptionsOf<TOwn>(o).Colour = std::move(v); },
       "a long name"},
      {'c', "crisp", {}, [](auto&, std::string, auto&) {}, "a flag"},
      HelpRow(),
  };
  // "-o red" settles the colour; a colour "none" fails the program's check.
  program.Settle = [](TCommandLineOptions& options) {
    if (options.Target == "red") OwnOptionsOf<TOwn>(options).Colour = "red";
    if (options.Target == "bad") throw EUsageError::UnknownOption("settled");
  };
  program.Check = [](const TCommandLineOptions& options) {
    if (OwnOptionsOf<TOwn>(options).Colour == "none") throw EUsageError::UnknownOption("checked");
  };
  return program;
}

TEST(OptionRows, TheHelpLinesUpEveryRowsTextInOneColumn) {
  const TProgram program = SmallProgram();
  EXPECT_EQ(HelpText("Usage: small\n\n", program.Options, "\nEnd.\n"),
            "Usage: small\n"
            "\n"
            "  -o, --output TARGET    one\n"
            "                         two\n"
            "      --colour NAME      a long name\n"
            "  -c, --crisp            a flag\n"
            "  -h, --help             show this help and exit\n"
            "  --                     end of options: every later argument is a FILE\n"
            "\n"
            "End.\n");
}

TEST(OptionRows, OnlyTheProgramsRowsAreReadAndItsChecksStandBeforeAndAfterTheCommonOnes) {
  const TProgram program = SmallProgram();
  const struct {
    std::vector<std::string> args;
    std::string colourOrFault;
  } rows[] = {
      {{"--colour", "blue", "a"}, "blue"},
      {{"-co", "red", "a"}, "red"},          // settled from -o
      {{"-j2", "a"}, "unknown option '-j'"}, // a common row the program does not list
      {{"--jobs=2", "a"}, "unknown option '--jobs'"},
      {{"-o", "bad"}, "unknown option 'settled'"}, // settling comes before the common checks
      {{"--colour", "none"}, "missing FILE"},      // the common checks before the program's
      {{"--colour", "none", "a"}, "unknown option 'checked'"},
  };
  for (const auto& row : rows) {
    std::string seen;
    try {
      seen = OwnOptionsOf<TOwn>(ParseCommandLine(program, row.args)).Colour;
    } catch (const EUsageError& error) {
      seen = error.what();
    }
    EXPECT_EQ(seen, row.colourOrFault) << row.args.front();
  }
}

} // namespace
} // namespace vk0::test
