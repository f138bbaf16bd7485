/*
 * Checks the escaping of relative file names into URI paths and back, including input that is not
 * properly escaped.
 */
#include "text/percent_encoding.h"

#include <gtest/gtest.h>

namespace vk0 {
namespace {

TEST(PercentEncodingTest, KeepsUnreservedCharactersAndInnerSlashes) {
  // Each row is checked in both directions, so the encoding must lose nothing.
  const struct {
    std::string name;
    std::string uri;
  } cases[] = {
      {"AZaz09-._~", "AZaz09-._~"},
      {"old wood.png", "old%20wood.png"},
      {"textures/a//b.png", "textures/a//b.png"},
      {"/root.png", "%2Froot.png"}, // never from the root, nor "//host"
      {"c:x.png", "c%3Ax.png"},     // never a scheme
      {"a\\b%?#[]@!$&'()*+,;=\"", "a%5Cb%25%3F%23%5B%5D%40%21%24%26%27%28%29%2A%2B%2C%3B%3D%22"},
      {"\xC3\xA9\x7F", "%C3%A9%7F"},
      {std::string("\0", 1), "%00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PercentEncodedPath(c.name), c.uri) << c.name;
    EXPECT_EQ(PercentDecodedPath(c.uri), c.name) << c.uri;
  }
}

// These rows are only decoded, since encoding would not give them back: "100%" would become
// "100%25". In "%G1%%41" the first "%" has no two hex digits after it and stays, the second is
// followed by another "%" and stays, and "%41" becomes "A".
TEST(PercentEncodingTest, DecodesEitherCaseAndKeepsWhatIsNoEscape) {
  const struct {
    std::string uri;
    std::string name;
  } cases[] = {
      {"%c3%A9", "\xC3\xA9"}, {"100%", "100%"}, {"%4", "%4"},
      {"%G1%%41", "%G1%A"},   {"a b", "a b"}, // a blank another program left unencoded
  };
  for (const auto& c : cases) EXPECT_EQ(PercentDecodedPath(c.uri), c.name) << c.uri;
}

} // namespace
} // namespace vk0
