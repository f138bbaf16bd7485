// Preview pictures made by the conversion run: the picture's size and
// transparent background, which textures show on it, the warnings for the
// ones that cannot, that another view gives another picture, and that a
// damaged model fails with the conversion's own message and writes nothing.
#include "preview_models.h"

#include "conversion/convert_model.h"
#include "conversion/preview_textures.h"
#include "errors/errors.h"
#include "model/reader.h"
#include "os/decimal_symbol.h"
#include "render/image_codecs.h"
#include "render/paint.h"
#include "support/model_builder.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>

namespace vk0 {
namespace {

using test::Crate;
using test::ModelFileBuilder;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

class TSilentLog : public TConversionLog {
public:
  void AppendLog(const std::string&) override {}
};

struct TPreview {
  std::string Png;
  std::vector<std::string> Warnings;
};

// The model written as "model.vk0" into the folder (beside whatever
// textures it holds), previewed as "model.png".
TPreview PreviewOf(const TempDir& dir, const ModelFileBuilder& model, unsigned size = 96) {
  WriteBytes(dir.File("model.vk0"), model.Build());
  TSilentLog log;
  TDecimalSymbol symbol('.');
  TPreview preview;
  TConversionOptions options;
  options.Format = TOutputFormat::Png;
  options.PreviewSize = size;
  options.Warn = [&preview](const std::string& warning) { preview.Warnings.push_back(warning); };
  ConvertModel(dir.File("model.vk0"), dir.File("model.png"), log, symbol, options);
  preview.Png = ReadBytes(dir.File("model.png"));
  return preview;
}

TRgbaImage Decoded(const std::string& png) {
  const auto image = DecodeImage({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()});
  if (!image) throw std::runtime_error("not a PNG");
  return *image;
}

enum THue { kRed, kGreen, kBlue };

// The main colour of an opaque pixel: the channel that exceeds the two
// others clearly; none for a pixel that is not opaque or has none.
std::optional<THue> HueOf(const std::uint8_t* p) {
  if (p[3] != 255) return std::nullopt;
  for (const THue hue : {kRed, kGreen, kBlue})
    if (p[hue] > p[(hue + 1) % 3] + 30 && p[hue] > p[(hue + 2) % 3] + 30) return hue;
  return std::nullopt;
}

std::optional<THue> HueOf(const std::array<std::uint8_t, 3>& colour) {
  const std::uint8_t p[4] = {colour[0], colour[1], colour[2], 255};
  return HueOf(p);
}

// The main colours that at least 2% of the picture's pixels show.
std::set<THue> HuesShown(const TRgbaImage& image) {
  std::map<THue, std::size_t> counts;
  for (std::size_t y = 0; y < image.Height; ++y)
    for (std::size_t x = 0; x < image.Width; ++x)
      if (const auto hue = HueOf(image.PixelAt(x, y))) ++counts[*hue];
  std::set<THue> shown;
  for (const auto& [hue, count] : counts)
    if (count * 50 >= image.Width * image.Height) shown.insert(hue);
  return shown;
}

std::size_t PixelsWithAlpha(const TRgbaImage& image, std::uint8_t low, std::uint8_t high) {
  std::size_t count = 0;
  for (std::size_t i = 3; i < image.Pixels.size(); i += 4) count += image.Pixels[i] >= low && image.Pixels[i] <= high;
  return count;
}

TEST(Preview, ShowsTheTexturesItFindsAndAFlatColourForTheOthers) {
  // The flat colours of the textures this table takes away must not look
  // like the textures themselves.
  ASSERT_NE(HueOf(FlatColourOf(test::kCrateEnd)), std::optional<THue>(kGreen));
  ASSERT_NE(HueOf(FlatColourOf(test::kCrateLid)), std::optional<THue>(kBlue));
  const struct {
    std::string name;
    ModelFileBuilder model;
    std::vector<std::string> removed; // textures taken away after writing them
    std::vector<std::string> damaged; // textures replaced by bytes that are no image
    std::set<THue> hues;
    std::vector<std::string> warnings;
  } rows[] = {
      {"one textured triangle", test::TexturedTriangle(test::kCrateLid), {}, {}, {kBlue}, {}},
      {"the crate, PNG and TGA textures", Crate(), {}, {}, {kRed, kGreen, kBlue}, {}},
      {"a missing texture", Crate(), {test::kCrateEnd}, {}, {kRed, kBlue}, {"Warning: texture braces.tga not found"}},
      {"a texture that is no image",
       Crate(),
       {},
       {test::kCrateLid},
       {kRed, kGreen},
       {"Warning: texture lid.png cannot be read as an image, so the preview paints it in a flat colour"}},
      {"the zero-scale model", Crate().Scale(0, 0, 0), {}, {}, {}, {}},
      {"no triangles", Crate().Indices({}), {}, {}, {}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    test::WriteCrateTextures(dir.Path());
    for (const auto& name : row.removed) std::filesystem::remove(dir.File(name));
    for (const auto& name : row.damaged) WriteBytes(dir.File(name), "\x89PNG\r\n\x1A\n but damaged");
    const TPreview preview = PreviewOf(dir, row.model);
    const TRgbaImage image = Decoded(preview.Png);
    EXPECT_EQ(image.Width, 96u);
    EXPECT_EQ(image.Height, 96u);
    EXPECT_EQ(HuesShown(image), row.hues);
    EXPECT_EQ(preview.Warnings, row.warnings);
    // The background is transparent: the corners always, and the whole
    // picture when nothing has an area to draw.
    for (const std::size_t at : {std::size_t{0}, image.Width - 1, image.Width * image.Height - 1})
      EXPECT_EQ(image.Pixels[4 * at + 3], 0);
    const bool drawn = !row.hues.empty();
    EXPECT_EQ(PixelsWithAlpha(image, 1, 255) > 0, drawn);
  }
}

TEST(Preview, IsTheSizeAskedForWithSmoothEdgesAndTheModelFramed) {
  for (const unsigned size : {16u, 333u}) {
    SCOPED_TRACE(size);
    TempDir dir;
    test::WriteCrateTextures(dir.Path());
    const std::string png = PreviewOf(dir, Crate(), size).Png;
    // The size as the PNG's header states it, and as it decodes.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
    const auto be32 = [&png](std::size_t at) {
      return std::uint32_t{static_cast<std::uint8_t>(png[at])} << 24 |
             std::uint32_t{static_cast<std::uint8_t>(png[at + 1])} << 16 |
             std::uint32_t{static_cast<std::uint8_t>(png[at + 2])} << 8 | static_cast<std::uint8_t>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), size);
    EXPECT_EQ(be32(20), size);
    const TRgbaImage image = Decoded(png);
    // Edge pixels partly covered, and the model filling most of the
    // picture's width: framed to its bounds.
    EXPECT_GT(PixelsWithAlpha(image, 1, 254), 0u);
    std::size_t left = image.Width, right = 0;
    for (std::size_t y = 0; y < image.Height; ++y)
      for (std::size_t x = 0; x < image.Width; ++x)
        if (image.PixelAt(x, y)[3] != 0) left = std::min(left, x), right = std::max(right, x);
    EXPECT_GE(right - left + 1, size * 85 / 100);
    EXPECT_LE(right - left + 1, size);
  }
}

TEST(Preview, ATurnedModelGivesAnotherPicture) {
  const auto quarterTurn = [](std::array<double, 3> p) { return std::array<double, 3>{p[2], p[1], -p[0]}; };
  const auto halfTurn = [](std::array<double, 3> p) { return std::array<double, 3>{-p[0], p[1], -p[2]}; };
  TempDir dir;
  test::WriteCrateTextures(dir.Path());
  const std::string straight = PreviewOf(dir, Crate()).Png;
  EXPECT_EQ(PreviewOf(dir, Crate()).Png, straight); // the same model, the same bytes
  for (const auto& turn : {std::function(quarterTurn), std::function(halfTurn)}) {
    const std::string turned = PreviewOf(dir, Crate(turn)).Png;
    EXPECT_NE(turned, straight);
    EXPECT_EQ(HuesShown(Decoded(turned)), (std::set<THue>{kRed, kGreen, kBlue}));
  }
}

// A triangle whose corners repeat an earlier one's, in the same order, has
// its depths too: the earlier one keeps every sample, whatever the later
// one is painted with, and the picture is the model's drawn once.
TEST(Preview, TrianglesRepeatedInOtherMaterialsLeaveThePictureAsDrawnOnce) {
  std::vector<std::uint16_t> once;
  for (std::uint16_t face = 0; face < 6; ++face)
    for (const std::uint16_t k : {0, 1, 2, 0, 2, 3}) once.push_back(static_cast<std::uint16_t>(4 * face + k));
  std::vector<std::uint16_t> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  TempDir dir;
  test::WriteCrateTextures(dir.Path());
  const std::string drawnOnce = PreviewOf(dir, Crate().Indices(once)).Png;
  EXPECT_EQ(PreviewOf(dir, Crate().Indices(twice).Material("repeats", {0, 12, 12, 0, 0})).Png, drawnOnce);
}

// A damaged model fails a preview at the same point and with the same
// message as the conversion to OBJ (or, for what only a GLB refuses, to
// GLB), and no picture is written.
TEST(Preview, ADamagedModelFailsWithTheConversionsMessageAndWritesNothing) {
  const std::string good = Crate().Build();
  const struct {
    std::string name;
    std::optional<std::string> bytes; // none: no file
    TOutputFormat compared;
  } rows[] = {
      {"no file", std::nullopt, TOutputFormat::Obj},
      {"a header cut short", good.substr(0, 20), TOutputFormat::Obj},
      {"the file cut short", good.substr(0, good.size() - 5), TOutputFormat::Obj},
      {"a vertex pack that does not inflate", Crate().VertexPack("not a zlib stream").Build(), TOutputFormat::Obj},
      {"a negative index count", Crate().IndexCount(-4).Build(), TOutputFormat::Obj},
      {"a corner past the vertices", Crate().Indices({0, 1, 99}).Build(), TOutputFormat::Glb},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    if (row.bytes) WriteBytes(dir.File("model.vk0"), *row.bytes);
    const auto messageOf = [&](TOutputFormat format, const std::string& target) {
      TSilentLog log;
      TDecimalSymbol symbol('.');
      TConversionOptions options;
      options.Format = format;
      try {
        ConvertModel(dir.File("model.vk0"), dir.File(target), log, symbol, options);
      } catch (const Exception& error) {
        return std::string(error.what());
      }
      return std::string("no error");
    };
    const std::string expected = messageOf(row.compared, "model.out");
    EXPECT_NE(expected, "no error");
    EXPECT_EQ(messageOf(TOutputFormat::Png, "model.png"), expected);
    EXPECT_FALSE(std::filesystem::exists(dir.File("model.png")));
  }
}

// The textures a preview keeps decoded stay within their budget: those
// that would pass it are painted flat, with a warning, in the model's order.
TEST(Preview, TexturesPastTheBudgetArePaintedFlat) {
  TempDir dir;
  test::WriteCrateTextures(dir.Path()); // 64 x 64 each
  WriteBytes(dir.File("model.vk0"), Crate().Build());
  const struct {
    std::size_t mostPixels;
    std::vector<std::string> drawn, warned;
  } rows[] = {
      {3 * 64 * 64, {test::kCrateEnd, test::kCrateLid, test::kCrateSide}, {}},
      {2 * 64 * 64 + 1, {test::kCrateEnd, test::kCrateSide}, {test::kCrateLid}},
      {64 * 64 - 1, {}, {test::kCrateSide, test::kCrateEnd, test::kCrateLid}},
  };
  const TModelFile read = ReadModelFile(dir.File("model.vk0"), [](THeaderField, const TModelHeader&) {});
  for (const auto& row : rows) {
    SCOPED_TRACE(row.mostPixels);
    std::vector<std::string> warnings;
    const auto textures = PreviewTextures(
        read.Mesh, {dir.Path()}, [&](const std::string& w) { warnings.push_back(w); }, row.mostPixels);
    std::vector<std::string> drawn;
    for (const auto& [name, image] : textures) drawn.push_back(name);
    EXPECT_EQ(drawn, row.drawn);
    std::vector<std::string> expected;
    for (const auto& name : row.warned)
      expected.push_back("Warning: texture " + name +
                         " not drawn: the model's textures together are too large for a preview, so it is painted in "
                         "a flat colour");
    EXPECT_EQ(warnings, expected);
  }
}

// The crate's picture is kept as the README's; every system must draw it
// byte for byte the same (the Windows build runs this test under Wine).
TEST(Preview, TheCratesPictureIsTheSameOnEverySystem) {
  TempDir dir;
  test::WriteCrateTextures(dir.Path());
  const std::string png = PreviewOf(dir, Crate(), 512).Png;
  const std::string keptPath = std::string(VK0_DOCS_FOLDER) + "/preview-crate.png";
  const std::string kept = std::filesystem::exists(keptPath) ? ReadBytes(keptPath) : "";
  if (png != kept && std::getenv("VK0_WRITE_PREVIEW") != nullptr)
    WriteBytes(std::getenv("VK0_WRITE_PREVIEW"), png); // to look at a changed picture
  EXPECT_TRUE(png == kept)
      << "the picture differs from docs/preview-crate.png; set VK0_WRITE_PREVIEW to a path to see it";
}

} // namespace
} // namespace vk0
