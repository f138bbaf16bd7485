/*
 * Checks that ReplaceLastThree swaps the final three characters of a text for the given ones,
 * whatever they are, and that a shorter text makes it throw an EArgumentError quoting that text.
 */
#include "text/replace_last_three.h"

#include "errors/errors.h"

#include <gtest/gtest.h>

namespace vk0 {
namespace {

TEST(ReplaceLastThreeTest, ReplacesExactlyTheLastThreeCharacters) {
  EXPECT_EQ(ReplaceLastThree("C:\\models\\ship.vk0", "obj"), "C:\\models\\ship.obj");
  EXPECT_EQ(ReplaceLastThree("C:\\m\\ship.obj", "mtl"), "C:\\m\\ship.mtl");
  EXPECT_EQ(ReplaceLastThree("C:\\m\\model.k", "obj"), "C:\\m\\modeobj"); // no extension is looked for
  EXPECT_EQ(ReplaceLastThree("abc", "obj"), "obj");
}

TEST(ReplaceLastThreeTest, RejectsATextShorterThanThreeNamingIt) {
  for (const char* text : {"", "ab"}) {
    try {
      ReplaceLastThree(text, "obj");
      // Reached only when the call returns, so a missing throw cannot pass unnoticed.
      ADD_FAILURE() << "no error for \"" << text << "\"";
    } catch (const EArgumentError& error) {
      EXPECT_NE(std::string(error.what()).find("\"" + std::string(text) + "\""), std::string::npos) << error.what();
    }
  }
}

} // namespace
} // namespace vk0
