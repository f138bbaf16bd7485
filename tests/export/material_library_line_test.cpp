/*
 * Checks that MaterialLibraryLine builds the mtllib line from the last component of a path, or
 * gives nullopt when that name holds a blank, tab or line break.
 */
#include "export/material_library_line.h"

#include <gtest/gtest.h>

namespace vk0 {
namespace {

// What counts as a separator depends on the platform, so the last rows differ: a backslash or
// drive prefix is cut off on Windows.
TEST(MaterialLibraryLineTest, NamesTheLibrarysFileNameUnlessItHoldsABlank) {
  const struct {
    std::string path;
    std::optional<std::string> line;
  } cases[] = {
      {"ship.mtl", "mtllib ship.mtl"},
      {"/models/v1.2/ship.mtl", "mtllib ship.mtl"},
      {"models/\xE9t\xE9.mtl", "mtllib \xE9t\xE9.mtl"},
      {"my models/ship.mtl", "mtllib ship.mtl"}, // blanks in the folders do not matter
      {"models/my ship.mtl", std::nullopt},
      {"models/ship\t1.mtl", std::nullopt},
      {"models/ship\n.mtl", std::nullopt},
#ifdef _WIN32
      {"C:\\models\\ship.mtl", "mtllib ship.mtl"},
      {"C:ship.mtl", "mtllib ship.mtl"},
#else
      {"models\\ship.mtl", "mtllib models\\ship.mtl"}, // an ordinary character here
#endif
  };
  for (const auto& c : cases) EXPECT_EQ(MaterialLibraryLine(c.path), c.line) << c.path;
}

} // namespace
} // namespace vk0
