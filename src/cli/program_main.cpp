#include "cli/program_main.h"

#include "cli/command_line.h"
#include "os/interrupts.h"
#include "os/program_text.h"
#include "os/standard_streams.h"
#include "os/terminal.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace vk0::cli {

int RunProgramMain(const TProgram& program, int argc, char** argv) {
  const TStandardDescriptors descriptors = OpenMissingStandardDescriptors();
  TInterruptHandling interrupts;                                      // before any other thread starts
  UseBinaryStandardStreams();                                         // names reach the streams byte for byte
  const TConsoleText consoleText(std::cout, std::cerr);               // a console shows every name right
  const std::vector<std::string> args = ProgramArguments(argc, argv); // paths as the programs hold them
  return RunCommandLine(
      program, args,
      {std::cin, std::cout, std::cerr, IsTerminal(stdout), IsTerminal(stderr), descriptors.InputWasClosed});
}

} // namespace vk0::cli
