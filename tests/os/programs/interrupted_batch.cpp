// A program for the Windows interrupt test (tests/windows/interrupts_test.sh):
// it saves pairs over existing pairs in FOLDER, again and again, through the
// same saving that the converters use, and sends Ctrl+C (or Ctrl+Break) to
// its own console after DELAY milliseconds: Wine's console delivers an
// event only to the process that asks for it.
//   interrupted_batch FOLDER RUN DELAY c|break
// Each pair's two files hold the same text, "run RUN pair K" and padding.
#include "os/interrupts.h"
#include "os/output_file.h"

#include "os/windows_api.h"

#include <string>
#include <thread>

int main(int argc, char** argv) {
  vk0::TInterruptHandling interrupts;
  if (argc < 5) return 2;
  const std::string folder = argv[1], run = argv[2];
  const DWORD delay = static_cast<DWORD>(std::stoul(argv[3]));
  const DWORD event = std::string(argv[4]) == "break" ? CTRL_BREAK_EVENT : CTRL_C_EVENT;
  std::thread interrupter([delay, event] {
    ::Sleep(delay);
    ::GenerateConsoleCtrlEvent(event, 0);
  });
  interrupter.detach();
  const std::string padding(64 * 1024, '.');
  for (int round = 0; round < 200; ++round)
    for (int pair = 0; pair < 4; ++pair) {
      const std::string text = "run " + run + " pair " + std::to_string(pair) + "\n" + padding;
      const std::string stem = folder + "\\pair" + std::to_string(pair);
      vk0::TOutputFile mtl(stem + ".mtl"), obj(stem + ".obj");
      mtl.Write(text.data(), text.size());
      obj.Write(text.data(), text.size());
      vk0::PlaceOutputs({&mtl, &obj});
    }
  return 3; // never interrupted
}
