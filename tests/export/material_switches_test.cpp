/*
 * Checks where MaterialSwitches places material changes among the triangles, and how TriangleCount
 * limits the triangles themselves. Switch lists are turned into short strings by Pattern, so an
 * expected result such as "a0b12" reads as group 0 from triangle 0 and group 1 from triangle 1 on.
 */
#include "export/material_switches.h"

#include "support/material_switch_cases.h"
#include "support/mesh_fixture.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace vk0 {
namespace {

using test::MeshFixture;

// The switches in the table's notation: a group's letter before the
// triangle it starts at, every triangle's digit.
std::string Pattern(const std::vector<TMaterialSwitch>& switches, std::size_t triangles) {
  // Digits and letters are single characters, so this suits models of at most ten triangles.
  std::string pattern;
  auto next = switches.begin();
  for (std::size_t l = 0; l < triangles; ++l) {
    // Takes several switches at the same triangle in list order. The list must ascend by
    // FirstTriangle: one that steps back is never matched, and it and all after it come out as
    // "?".
    for (; next != switches.end() && next->FirstTriangle == l; ++next) pattern += static_cast<char>('a' + next->Group);
    pattern += static_cast<char>('0' + l);
  }
  for (; next != switches.end(); ++next) pattern += "?"; // a switch past the last triangle
  return pattern;
}

// The GLB tests run the same table and expect one primitive per run of its pattern, so a changed
// case has to hold for both.
TEST(MaterialSwitchesTest, SwitchesFollowTheNextGroupOnly) {
  for (const auto& c : test::kMaterialSwitchCases) {
    const MeshFixture mesh = test::MaterialSwitchMesh(c, 0);
    const auto switches = MaterialSwitches(mesh.header, mesh.model);
    EXPECT_EQ(Pattern(switches, static_cast<std::size_t>(c.triangles)), c.switches) << c.name;
  }
}

// The smallest of the three counts decides, a negative TextureCount giving no switches. With 2
// textures for 3 groups the third group is ignored, and triangle 2 stays with b: "a0b12".
TEST(MaterialSwitchesTest, OnlyGroupsTheHeaderCountsAndTheTablesHoldCanSwitch) {
  const struct {
    std::int32_t textureCount;
    std::size_t groups, materials;
    const char* switches;
  } cases[] = {
      {3, 3, 3, "a0b1c2"}, {2, 3, 3, "a0b12"}, {-1, 3, 3, "012"}, {3, 2, 3, "a0b12"}, {3, 3, 1, "a012"},
  };
  for (const auto& c : cases) {
    MeshFixture mesh = MeshFixture::Triangles(3, 0);
    // Each group starts at the triangle of its own number, a at 0, b at 1 and c at 2.
    for (const char name : {'a', 'b', 'c'})
      mesh.AddMaterial(std::string(1, name), static_cast<std::uint32_t>(name - 'a'));
    mesh.header.TextureCount = c.textureCount;
    // Keeps the first entries only; the shorter array is built before the assignment replaces the
    // one the span points into.
    mesh.model.Groups = TZeroedArray<TFaceGroup>(std::span<const TFaceGroup>(mesh.model.Groups.data(), c.groups));
    mesh.model.Materials =
        TZeroedArray<TMaterialName>(std::span<const TMaterialName>(mesh.model.Materials.data(), c.materials));
    EXPECT_EQ(Pattern(MaterialSwitches(mesh.header, mesh.model), 3), c.switches)
        << c.textureCount << " " << c.groups << " " << c.materials;
  }
}

// The smaller of the two counts is divided by three and rounded down: 8 counted of 9 held gives 2,
// as does 9 counted of 6 held. A negative count gives 0.
TEST(MaterialSwitchesTest, TrianglesAreWholeThreesOfTheIndicesTheHeaderCountsAndTheArrayHolds) {
  const struct {
    std::int32_t indexCount;
    std::size_t indicesHeld;
    std::size_t triangles;
  } cases[] = {
      {6, 6, 2}, {7, 9, 2}, {8, 9, 2}, {9, 6, 2}, {2, 6, 0}, {0, 6, 0}, {-3, 6, 0},
  };
  for (const auto& c : cases) {
    TModelHeader header;
    header.IndexCount = c.indexCount;
    TVarnokmesh model;
    model.Indices = TZeroedArray<std::uint16_t>(c.indicesHeld);
    EXPECT_EQ(TriangleCount(header, model), c.triangles) << c.indexCount << " of " << c.indicesHeld;
  }
}

} // namespace
} // namespace vk0
