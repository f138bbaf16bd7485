// What a command-line program takes from the system and gives back as
// text: its arguments as the programs hold paths (UTF-8 on Windows, where
// they come from the UTF-16 command line; bytes on Linux), and a console's
// text, which on Windows is written as UTF-16 so that every name reads
// right whatever the console's code page.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace vk0 {

// The program's arguments after its own name. On Linux argv as it is; on
// Windows the UTF-16 command line, split as the C runtime splits it.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// While it lives, what the program writes to a stream that is a console
// (Windows) reaches it as characters: valid UTF-8 (a path the code page
// cannot spell) as UTF-8, every other byte in the user's code page (names
// from a model file, paths it can spell). Streams that are files or pipes,
// and every stream on Linux, keep their bytes.
class TConsoleText {
public:
  TConsoleText(std::ostream& out, std::ostream& err);
  ~TConsoleText();
  TConsoleText(const TConsoleText&) = delete;
  TConsoleText& operator=(const TConsoleText&) = delete;

private:
  struct TState;
  std::unique_ptr<TState> state_;
};

} // namespace vk0
