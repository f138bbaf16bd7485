// Windows' device names: reserved in every folder, in any case, with or
// without an extension; on Linux ordinary names.
#include "os/paths.h"
#include "os/platform.h"

#include <gtest/gtest.h>

#include <string>

namespace vk0 {
namespace {

TEST(DeviceNames, ReservedOnWindowsInAnyCaseAndWithAnyExtension) {
  const struct {
    const char* name;
    bool device;
  } rows[] = {
      {"CON", true},        {"con", true},      {"CON.png", true},      {"aux.png", true},     {"Nul", true},
      {"nul.tar.gz", true}, {"PRN.txt", true},  {"COM1.png", true},     {"com9", true},        {"LPT1", true},
      {"lpt5.obj", true},   {"CON .png", true}, {"conin$", true},       {"CONOUT$.txt", true}, {"COM0", false},
      {"COM10", false},     {"LPT", false},     {"console.png", false}, {"xCON", false},       {"CON_1.png", false},
      {".con", false},      {"", false},        {"nul_", false},
  };
  for (const auto& row : rows) EXPECT_EQ(IsDeviceName(row.name), kWindows && row.device) << row.name;
}

} // namespace
} // namespace vk0
