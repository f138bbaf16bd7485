// vk0obj: converts model files to OBJ meshes (or GLB files) from the command line.
#include "cli/command_line.h"
#include "os/interrupts.h"
#include "os/program_text.h"
#include "os/standard_streams.h"
#include "os/terminal.h"
#include "vk0obj/vk0obj_program.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const vk0::TStandardDescriptors descriptors = vk0::OpenMissingStandardDescriptors();
  vk0::TInterruptHandling interrupts;                                      // before any other thread starts
  vk0::UseBinaryStandardStreams();                                         // names reach the streams byte for byte
  const vk0::TConsoleText consoleText(std::cout, std::cerr);               // a console shows every name right
  const std::vector<std::string> args = vk0::ProgramArguments(argc, argv); // paths as the programs hold them
  return vk0::cli::RunCommandLine(
      vk0::cli::Vk0objProgram(), args,
      {std::cin, std::cout, std::cerr, vk0::IsTerminal(stdout), vk0::IsTerminal(stderr), descriptors.InputWasClosed});
}
