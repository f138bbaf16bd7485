// A program for the interrupt tests: it takes over the interrupts, makes
// and registers temporaries in the folder it is given, and holds while
// the test interrupts it. Each step is told through the standard streams:
//   prints "holding" once the hold is in force, then reads a line;
//   writes FOLDER/held-to-end before ending the hold;
//   reads another line, then writes FOLDER/outlived and exits 0.
// An interrupt that waits for the hold ends it between the two files.
// With "churn" after the folder, a second thread registers and forgets a
// temporary without pause the whole time.
#include "os/interrupts.h"

#include <atomic>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace {

void WriteFile(const std::string& path) { std::ofstream(path) << "written\n"; }

} // namespace

int main(int argc, char** argv) {
  vk0::TInterruptHandling interrupts;
  if (argc < 2) return 2;
  const std::string folder = argv[1];
  const bool churn = argc > 2 && std::string(argv[2]) == "churn";

  for (const char* name : {"first.tmp", "second.tmp", "placed.tmp"}) {
    vk0::RegisterTemporary(folder + "/" + name);
    WriteFile(folder + "/" + name);
  }
  vk0::ForgetTemporary(folder + "/placed.tmp"); // as an output moved into place
  // One path registered twice and forgotten once is still registered.
  vk0::RegisterTemporary(folder + "/second.tmp");
  vk0::ForgetTemporary(folder + "/second.tmp");

  std::atomic<bool> done = false;
  std::thread churner;
  if (churn) {
    churner = std::thread([&] {
      while (!done) {
        vk0::RegisterTemporary(folder + "/churn.tmp");
        vk0::ForgetTemporary(folder + "/churn.tmp");
      }
    });
  }

  std::string line;
  {
    const vk0::TInterruptsHeld hold;
    const vk0::TInterruptsHeld nested; // a thread may hold inside its own hold
    std::cout << "holding" << std::endl;
    std::getline(std::cin, line);
    WriteFile(folder + "/held-to-end");
  }
  std::getline(std::cin, line);
  WriteFile(folder + "/outlived");
  done = true;
  if (churner.joinable()) churner.join();
  return 0;
}
