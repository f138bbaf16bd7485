// Writes the model files that the consumer checks convert with vk0obj and
// hand to other programs: one per case of the table below, named CASE.vk0
// (with --textured, the models whose textures travel with them).
// Usage: consumer_models [--textured] FOLDER
#include "support/model_builder.h"

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace {

using vk0::TFaceGroup;
using vk0::TPackedVertex;
using vk0::test::ModelFileBuilder;
using vk0::test::SpreadVertices;
using vk0::test::WalkingTriangles;

TFaceGroup StartingAt(std::uint32_t firstFace) { return {0, firstFace, 1, 0, 0}; }

// Vertices spread over the whole range of codes, each different from the
// others, with texture coordinates both in and far outside 0..1.
std::vector<TPackedVertex> Vertices(std::size_t count) {
  std::vector<TPackedVertex> vertices = SpreadVertices(count, 12345);
  vertices[0].PU = vertices[0].PV = 32768; // close to 0 in both coordinates
  return vertices;
}

ModelFileBuilder Model(std::size_t triangles, std::size_t vertices) {
  ModelFileBuilder model;
  model.Scale(3.5f, 120.0f, 0.01f).Vertices(Vertices(vertices)).Indices(WalkingTriangles(triangles, vertices));
  return model;
}

struct Case {
  std::string name;
  ModelFileBuilder model;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"materials", Model(6, 9)
                                    .Material("a.png", StartingAt(0))
                                    .Material("b.png", StartingAt(2))
                                    .Material("textures/wood.png", StartingAt(4))});
  cases.push_back({"no_materials", Model(4, 7)});
  cases.push_back(
      {"groups_out_of_order", Model(5, 8).Material("a.png", StartingAt(3)).Material("b.png", StartingAt(1))});
  cases.push_back(
      {"before_first_group", Model(5, 8).Material("a.png", StartingAt(2)).Material("b.png", StartingAt(4))});
  cases.push_back({"no_triangles", Model(0, 5).Material("a.png", StartingAt(0)).Material("b.png", StartingAt(1))});
  {
    ModelFileBuilder largest = Model(0, 65536).Material("a.png", StartingAt(1));
    largest.Indices({0, 1, 65535, 65535, 65534, 2, 3, 4, 5});
    cases.push_back({"largest_index_65535", std::move(largest)});
  }
  // Scales that map several codes to one float: the GLB carries the codes.
  cases.push_back({"carried_codes", Model(5, 8).Scale(0.0f, 120.0f, -0.0f).Material("a.png", StartingAt(0))});
  // Scales no position can show (+inf, NaN, -inf): shown with the scale 1.
  cases.push_back(
      {"non_finite_scale", Model(5, 8).ScaleBits(0x7F800000, 0x7FC00000, 0xFF800000).Material("a.png", StartingAt(0))});
  cases.push_back({"non_finite_scale_points", Model(0, 5).ScaleBits(0x3F800000, 0xFFC01234, 0x3F800000)});
  {
    // Indices after the last whole triangle.
    ModelFileBuilder leftover = Model(0, 8).Material("a.png", StartingAt(0));
    leftover.Indices({0, 1, 2, 3, 4, 5, 7});
    cases.push_back({"leftover_index", std::move(leftover)});
    ModelFileBuilder noTriangle = Model(0, 8);
    noTriangle.Indices({6, 7});
    cases.push_back({"two_indices_only", std::move(noTriangle)});
  }
  cases.push_back({"names", Model(5, 8)
                                .Material("old wood.png", StartingAt(0))
                                .Material("\xE9t\xE9 \x80 100%.png", StartingAt(1))
                                .Material("\x81\x8D\x8F\x90\x9D\xFF.png", StartingAt(2))
                                .Material("bark #2/leaf [1].png", StartingAt(3))
                                .Material("\xC3\xA9.png", StartingAt(4))});
  return cases;
}

// The models whose textures are brought along (make-textures.sh lays out
// the files): one beside the model, one in another folder, one missing, a
// Windows-1252 name whose file has the UTF-8 name, one in a subfolder
// named with a Windows separator, and one whose file has other case.
std::vector<Case> TexturedCases() {
  std::vector<Case> cases;
  cases.push_back({"ship", Model(6, 9)
                               .Material("red.png", StartingAt(0))
                               .Material("green.png", StartingAt(1))
                               .Material("missing.png", StartingAt(2))
                               .Material("\xE9t\xE9.png", StartingAt(3))
                               .Material("sub\\x.png", StartingAt(4))
                               .Material("Blue.PNG", StartingAt(5))});
  cases.push_back({"boat", Model(5, 8)
                               .Material("red.png", StartingAt(0))
                               .Material("green.png", StartingAt(1))
                               .Material("\xE9t\xE9.png", StartingAt(2))
                               .Material("sub\\x.png", StartingAt(3))
                               .Material("Blue.PNG", StartingAt(4))});
  return cases;
}

} // namespace

int main(int argc, char** argv) {
  const bool textured = argc == 3 && std::string(argv[1]) == "--textured";
  if (argc != 2 && !textured) {
    std::cerr << "Usage: consumer_models [--textured] FOLDER\n";
    return 2;
  }
  for (const Case& c : textured ? TexturedCases() : Cases()) {
    vk0::test::WriteBytes(std::string(argv[argc - 1]) + "/" + c.name + ".vk0", c.model.Build());
    std::cout << c.name << "\n";
  }
  return 0;
}
