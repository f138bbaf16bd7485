/*
 * Checks how paths are split, trimmed and joined under three sets of rules: POSIX, Windows, and a
 * third for file names given inside other files. Every row names its style, because the same text
 * splits differently in each: "C:ship.vk0" is a plain name in POSIX and a drive with a name in
 * Windows. The functions work on text alone, so no file has to exist.
 */
#include "text/path_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vk0 {
namespace {

// Pairs a style with a name for failure messages. The style is held by reference, so it has to
// outlive the row; the three below refer to constants.
struct TStyleName {
  const TPathStyle& Style;
  const char* Name;
};
const TStyleName kPosix{kPosixPaths, "posix"};
const TStyleName kWindows{kWindowsPaths, "windows"};
const TStyleName kNamed{kNamedFilePaths, "named"};

// Each row: a path split in one style, with every part it gives.
TEST(PathTextTest, SplitsAPathAtTheStylesFolderEnds) {
  // The file name is what follows the last folder end, and the folder part is everything up to and
  // including it, so the two together give the path back. The last two columns differ in how much
  // they cut: the folder drops the whole run of separators but keeps a root, while the other drops
  // exactly one character. "models//ship.vk0" gives "models" and "models/", and "C:\ship.vk0"
  // gives "C:\" and "C:".
  struct Case {
    TStyleName style;
    std::string path, fileName, folderPart, folder, beforeLastEnd;
  };
  const Case cases[] = {
      {kPosix, "/opt/vk0/ship.vk0", "ship.vk0", "/opt/vk0/", "/opt/vk0", "/opt/vk0"},
      {kPosix, "ship.vk0", "ship.vk0", "", "", ""},
      {kPosix, "/ship.vk0", "ship.vk0", "/", "/", ""},
      {kPosix, "//ship.vk0", "ship.vk0", "//", "/", "/"},
      {kPosix, "models//ship.vk0", "ship.vk0", "models//", "models", "models/"},
      {kPosix, "models/", "", "models/", "models", "models"},
      {kPosix, "a\\b:c/d\\e.vk0", "d\\e.vk0", "a\\b:c/", "a\\b:c", "a\\b:c"}, // "\" and ":" are plain characters
      {kPosix, "C:ship.vk0", "C:ship.vk0", "", "", ""},
      {kPosix, "/mnt/c:/ship.vk0", "ship.vk0", "/mnt/c:/", "/mnt/c:", "/mnt/c:"}, // no drive roots
      {kWindows, "C:\\models\\ship.vk0", "ship.vk0", "C:\\models\\", "C:\\models", "C:\\models"},
      {kWindows, "C:/models/ship.vk0", "ship.vk0", "C:/models/", "C:/models", "C:/models"},
      {kWindows, "C:\\ship.vk0", "ship.vk0", "C:\\", "C:\\", "C:"},
      {kWindows, "C:\\\\ship.vk0", "ship.vk0", "C:\\\\", "C:\\", "C:\\"},
      {kWindows, "C:ship.vk0", "ship.vk0", "C:", "C:", "C"}, // a drive's ":" ends a folder too
      {kWindows, "\\ship.vk0", "ship.vk0", "\\", "\\", ""},
      {kWindows, "\\\\server\\share\\ship.vk0", "ship.vk0", "\\\\server\\share\\", "\\\\server\\share",
       "\\\\server\\share"},
      {kWindows, "models\\/ship.vk0", "ship.vk0", "models\\/", "models", "models\\"},
      {kWindows, "ship.vk0", "ship.vk0", "", "", ""},
      {kNamed, "models\\ship.obj", "ship.obj", "models\\", "models", "models"},
      {kNamed, "models/textures\\hull.png", "hull.png", "models/textures\\", "models/textures", "models/textures"},
      {kNamed, "C:hull.png", "C:hull.png", "", "", ""},         // ":" is a plain character
      {kNamed, "C:\\ship.obj", "ship.obj", "C:\\", "C:", "C:"}, // and "C:\" no root
      {kNamed, "/ship.obj", "ship.obj", "/", "/", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.style.Name) + ": " + c.path);
    EXPECT_EQ(FileNameOf(c.path, c.style.Style), c.fileName);
    EXPECT_EQ(FolderPartOf(c.path, c.style.Style), c.folderPart);
    EXPECT_EQ(FolderOf(c.path, c.style.Style), c.folder);
    EXPECT_EQ(FolderBeforeLastEnd(c.path, c.style.Style), c.beforeLastEnd);
  }
}

// Only one separator goes, unlike in the folder split above: "a\\" with two backslashes keeps one.
// A root keeps its separator, since "C:" without it means the drive's current folder. What counts
// as a root or a separator depends on the style: "C:\" is cut to "C:" in the named style, and "a\"
// is left alone in POSIX.
TEST(PathTextTest, DropsOneTrailingSeparatorUnlessItIsTheRoot) {
  struct Case {
    TStyleName style;
    std::string folder, without;
  };
  const Case cases[] = {
      {kWindows, "C:\\Tools\\", "C:\\Tools"},
      {kWindows, "C:\\", "C:\\"},
      {kWindows, "C:/", "C:/"},
      {kWindows, "C:", "C:"},
      {kWindows, "\\", "\\"},
      {kWindows, "a\\\\", "a\\"},
      {kWindows, "C:\\Tools", "C:\\Tools"},
      {kWindows, "", ""},
      {kPosix, "/opt/", "/opt"},
      {kPosix, "/", "/"},
      {kPosix, "/mnt/c:/", "/mnt/c:"},
      {kPosix, "a\\", "a\\"},
      {kNamed, "C:\\", "C:"},
      {kNamed, "a\\", "a"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WithoutTrailingSeparator(c.folder, c.style.Style), c.without) << c.style.Name << ": " << c.folder;
}

// The two ways of joining differ when the folder already ends in a folder end. A plain join adds a
// separator only where none is there, while the neighbour cuts the model's path at its last folder
// end and puts the style's own separator back. With "out/" the model is "out//m.obj", cut to
// "out/", so the neighbour is "out//ship.obj" and the join is "out/ship.obj".
TEST(PathTextTest, JoinsAFolderAndANameWithTheStylesSeparator) {
  struct Case {
    TStyleName style;
    std::string folder, name, joined, neighbour; // neighbour: of a model at folder + "/m.obj"
  };
  const Case cases[] = {
      {kPosix, "out", "ship.obj", "out/ship.obj", "out/ship.obj"},
      {kPosix, "", "ship.obj", "ship.obj", "ship.obj"}, // a model at the root: its folder goes with its separator
      {kPosix, "out/", "ship.obj", "out/ship.obj", "out//ship.obj"},
      {kPosix, "a\\b", "ship.obj", "a\\b/ship.obj", "a\\b/ship.obj"},
      {kWindows, "C:\\out", "ship.obj", "C:\\out\\ship.obj", "C:\\out\\ship.obj"},
      {kWindows, "C:\\", "ship.obj", "C:\\ship.obj", "C:\\\\ship.obj"},
      {kWindows, "C:/out/", "ship.obj", "C:/out/ship.obj", "C:/out/\\ship.obj"},
      {kWindows, "C:", "ship.obj", "C:ship.obj", "C:\\ship.obj"}, // relative to the drive's current folder
      {kNamed, "models\\obj", "ship.mtl", "models\\obj/ship.mtl", "models\\obj/ship.mtl"},
      {kNamed, "C:", "ship.mtl", "C:/ship.mtl", "C:/ship.mtl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.style.Name) + ": " + c.folder);
    EXPECT_EQ(JoinPath(c.folder, c.name, c.style.Style), c.joined);
    // "/" ends a folder in all three styles, so the model's path can be built the same way for
    // every row.
    EXPECT_EQ(NeighbourPath(c.folder + "/m.obj", c.name, c.style.Style), c.neighbour);
  }
}

// With no folder end in the model's path no separator may be added, or the name would turn into
// one at the root.
TEST(PathTextTest, ANeighbourOfAModelWithoutAFolderIsTheNameAlone) {
  for (const TStyleName& style : {kPosix, kWindows, kNamed})
    EXPECT_EQ(NeighbourPath("ship.obj", "ship.mtl", style.Style), "ship.mtl") << style.Name;
}

} // namespace
} // namespace vk0
