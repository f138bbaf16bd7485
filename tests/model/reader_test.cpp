/*
 * Checks how a model file is read: the header reports, the sizing of arrays, the inflating of the
 * two packs and the errors each fault leads to. Tests set up a ModelFileBuilder, override single
 * header values or packs to make a file inconsistent, and pass the bytes to Read, which goes
 * through a temporary file, or to ReadMemory. Both end in Outcome, which turns a read into a plain
 * record of reports, model and error text. Most expectations rest on the order of work: whole
 * header, array sizing, tables, both packs read, then inflating.
 */
#include "model/reader.h"

#include "errors/errors.h"
#include "io/memory_source.h"
#include "support/model_builder.h"
#include "support/peak_memory.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vk0 {
namespace {

using test::ModelFileBuilder;

// What one read did, whether it succeeded or threw. reports and headersSeen grow together, so
// entry k of one belongs to entry k of the other; model stays empty when the read threw.
struct TOutcome {
  std::vector<THeaderField> reports;
  std::vector<TModelHeader> headersSeen; // the header as each report saw it
  std::optional<TModelFile> model;
  std::string error; // empty when the file was read
};

// Hands the reading callable an observer that records each report. What was recorded before an
// exception stays in the outcome, which lets tests count the header values reached before a
// failure. The header is copied at each report because the reader goes on filling it. Exceptions
// not derived from Exception pass through and fail the test.
template <class TReading> TOutcome Outcome(TReading read) {
  TOutcome outcome;
  try {
    outcome.model = read([&](THeaderField field, const TModelHeader& header) {
      outcome.reports.push_back(field);
      outcome.headersSeen.push_back(header);
    });
  } catch (const Exception& error) {
    outcome.error = error.what();
  }
  return outcome;
}

TOutcome ReadFile(const std::string& path) {
  return Outcome([&](const THeaderObserver& observer) { return ReadModelFile(path, observer); });
}

// Same bytes, same recording, but no file: the span is built over the caller's string, which
// outlives the read.
TOutcome ReadMemory(const std::string& bytes) {
  return Outcome([&](const THeaderObserver& observer) {
    TMemorySource source({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    return ReadModel(source, observer);
  });
}

// Each call writes to a directory of its own, so reads within one test do not meet each other's
// files.
TOutcome Read(const std::string& bytes) {
  test::TempDir dir;
  test::WriteBytes(dir.File("model.vk0"), bytes);
  return ReadFile(dir.File("model.vk0"));
}

// Gives the fields different values so that swapped or shifted fields show: Vertex(10) is 10, 11,
// 65535, 0x8001, 2, 255, 7. 0x8001 also has unlike bytes, which exposes a wrong byte order, and
// its top bit exposes a signed reading.
TPackedVertex Vertex(std::uint16_t first) {
  return {first, static_cast<std::uint16_t>(first + 1), 65535, 0x8001, 2, 0xFF, 7};
}

// Standard algorithms cannot find this operator by argument-dependent lookup, because the unnamed
// namespace is not one associated with TPackedVertex. Code that hands vertices to them needs a
// lambda that calls it from here.
bool operator==(const TPackedVertex& a, const TPackedVertex& b) {
  return a.PX == b.PX && a.PY == b.PY && a.PZ == b.PZ && a.PU == b.PU && a.PV == b.PV && a.Aux0 == b.Aux0 &&
         a.Aux1 == b.Aux1;
}

// Two materials, two groups, six indices and three vertices.
ModelFileBuilder SmallModel() {
  // Index 0xFFFF lies far beyond the three vertices, and the group values 0xFFFFFFFF and
  // 0x80000000 fit no real face range: reading keeps such values and does not check them against
  // the model. Tests that override a count or a pack start from this content, so their expected
  // numbers depend on it.
  ModelFileBuilder builder;
  builder.Scale(1.5f, -2.0f, 0.25f)
      .Material("hull.dds", {1, 0, 1, 0xFFFFFFFF, 0x80000000})
      .Material("abc", {0, 1, 1, 3, 4})
      .Indices({0, 1, 2, 2, 1, 0xFFFF})
      .Vertices({Vertex(10), Vertex(20), Vertex(30)});
  return builder;
}

TEST(ReadModelFile, ReadsEveryFieldOfAWellFormedFile) {
  const auto outcome = Read(SmallModel().Build());
  // The model is dereferenced next, so the test must stop here if the read failed.
  ASSERT_EQ(outcome.error, "");
  const TModelFile& model = *outcome.model;
  EXPECT_EQ(model.Header.TextureCount, 2);
  EXPECT_EQ(model.Header.IndexCount, 6);
  EXPECT_EQ(model.Header.VertexCount, 3);
  EXPECT_EQ(model.Header.Scale.X, 1.5f);
  EXPECT_EQ(model.Header.Scale.Y, -2.0f);
  EXPECT_EQ(model.Header.Scale.Z, 0.25f);
  ASSERT_EQ(model.Mesh.Materials.size(), 2u);
  EXPECT_EQ(model.Mesh.Materials[0].Text(), "hull.dds");
  EXPECT_EQ(model.Mesh.Materials[1].Text(), "abc");
  ASSERT_EQ(model.Mesh.Groups.size(), 2u);
  const TFaceGroup& group = model.Mesh.Groups[0];
  // Listing the five values in order catches a group whose fields are exchanged; the two large
  // ones catch a signed or narrowed field.
  EXPECT_EQ(std::vector<std::uint32_t>({group.Value0, group.FirstFace, group.FaceCount, group.Value3, group.Value4}),
            std::vector<std::uint32_t>({1, 0, 1, 0xFFFFFFFF, 0x80000000}));
  EXPECT_EQ(model.Mesh.Groups[1].FirstFace, 1u);
  EXPECT_EQ(std::vector<std::uint16_t>(model.Mesh.Indices.begin(), model.Mesh.Indices.end()),
            std::vector<std::uint16_t>({0, 1, 2, 2, 1, 0xFFFF}));
  ASSERT_EQ(model.PackedVertices.size(), 3u);
  EXPECT_TRUE(model.PackedVertices[0] == Vertex(10));
  EXPECT_TRUE(model.PackedVertices[2] == Vertex(30));
  EXPECT_EQ(model.PackedVerticesFilled, 3u);
  EXPECT_EQ(model.Mesh.IndicesFilled, 6u);
  EXPECT_TRUE(model.Mesh.Vertices.empty()) << "unpacked as they are written";
}

// Each report comes right after its read, with the value already in the
// header and the later values not yet read.
TEST(ReadModelFile, ReportsEachHeaderValueAsItIsRead) {
  // The vertex count of -3 is out of range, yet all six reports arrive before the error: counts
  // are not judged until the header is complete.
  const auto outcome = Read(ModelFileBuilder().IndexCount(7).VertexCount(-3).IndexPackSize(0).Build());
  ASSERT_EQ(outcome.reports.size(), 6u);
  const std::vector<THeaderField> order = {THeaderField::TextureCount,   THeaderField::IndexCount,
                                           THeaderField::VertexCount,    THeaderField::IndexPackSize,
                                           THeaderField::VertexPackSize, THeaderField::Scale};
  EXPECT_EQ(outcome.reports, order);
  EXPECT_EQ(outcome.headersSeen[1].IndexCount, 7);
  // The vertex count is still zero when the index count is reported, although the file holds -3.
  EXPECT_EQ(outcome.headersSeen[1].VertexCount, 0);
  EXPECT_EQ(outcome.headersSeen[2].VertexCount, -3);
  EXPECT_EQ(outcome.headersSeen[4].Scale.X, 0.0f);
  // The three scale floats share one report, the last, so they are still zero in the fifth header.
  EXPECT_EQ(outcome.headersSeen[5].Scale.X, 1.0f);
  EXPECT_EQ(outcome.error, "Range check error");
}

TEST(ReadModelFile, ScaleKeepsItsExactBits) {
  // X is a signalling NaN: its exponent bits are all set and the top fraction bit is clear. A
  // conversion or arithmetic on the way could set that bit, and comparing as floats would fail for
  // any NaN, hence the comparison of bits. Y is the smallest subnormal and Z is -0.
  const auto outcome = Read(ModelFileBuilder().ScaleBits(0x7FA00001, 0x00000001, 0x80000000).Build());
  ASSERT_EQ(outcome.error, "");
  EXPECT_EQ(std::bit_cast<std::uint32_t>(outcome.model->Header.Scale.X), 0x7FA00001u) << "signalling NaN kept";
  EXPECT_EQ(std::bit_cast<std::uint32_t>(outcome.model->Header.Scale.Y), 0x00000001u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(outcome.model->Header.Scale.Z), 0x80000000u);
}

TEST(ReadModelFile, SmallestFiles) {
  // A header of zeros is a complete file: with both pack sizes zero there is no stream at all, and
  // that is not a data error.
  const auto empty = Read(std::string(32, '\0'));
  ASSERT_EQ(empty.error, "");
  EXPECT_EQ(empty.reports.size(), 6u);
  EXPECT_TRUE(empty.model->Mesh.Indices.empty() && empty.model->Mesh.Vertices.empty() &&
              empty.model->Mesh.Groups.empty() && empty.model->Mesh.Materials.empty() &&
              empty.model->PackedVertices.empty());

  // Ten bytes hold two whole 4-byte values and half of the third, so two reports come before the
  // short read.
  const auto tenBytes = Read(std::string(10, '\0'));
  EXPECT_EQ(tenBytes.error, "Read beyond end of file");
  EXPECT_EQ(tenBytes.reports.size(), 2u);
}

// Cutting the file anywhere before the end of the vertex pack fails with a
// short read, after the header values that were complete.
TEST(ReadModelFile, EveryTruncationIsAShortReadAfterTheCompleteHeaderValues) {
  const std::string file = SmallModel().Build();
  for (std::size_t length = 0; length < file.size(); ++length) {
    const auto outcome = Read(file.substr(0, length));
    // Five 4-byte integers come first, then the 12-byte scale as one report. A cut at 19 gives 19
    // / 4 = 4 reports; from 20 to 31 bytes the cap of 5 holds, since 28 / 4 = 7 would count parts
    // of the scale; from 32 on all six are in.
    const std::size_t complete = length >= 32 ? 6 : std::min<std::size_t>(length / 4, 5);
    // A cut inside a pack is an error as well, although a deflate stream that merely ends early is
    // accepted: here the file holds fewer bytes than the pack size in its header claims.
    EXPECT_EQ(outcome.error, "Read beyond end of file") << length;
    EXPECT_EQ(outcome.reports.size(), complete) << length;
  }
}

TEST(ReadModelFile, CountsOutOfRangeFailWhenTheArraysAreSized) {
  struct Case {
    std::int32_t textures, indices, vertices;
    const char* expected; // a count in range reaches the tables, which the file does not hold
  };
  // The limit is the largest count whose array stays within 2^31 - 1 = 2147483647 bytes. 42107522
  // * 51 = 2147483622 fits and one more record does not; 1073741823 * 2 = 2147483646 and 76695844
  // * 28 = 2147483632 are the last to fit in the other two. Each pair of rows stands on both sides
  // of its limit.
  const Case cases[] = {
      {-1, 0, 0, "Range check error"},
      {0, -1, 0, "Range check error"},
      {0, 0, -1, "Range check error"},
      {42107522, 0, 0, "Read beyond end of file"}, // 51 bytes each: just under 2^31
      {42107523, 0, 0, "Range check error"},
      {0, 1073741823, 0, "Read beyond end of file"}, // 2 bytes each
      {0, 1073741824, 0, "Range check error"},
      {0, 0, 76695844, "Read beyond end of file"}, // 28 bytes each unpacked
      {0, 0, 76695845, "Range check error"},
      {-1, 0, 0x7FFFFFFF, "Range check error"},
  };
  for (const auto& c : cases) {
    // A pack size the file cannot hold, so that reaching the packs shows.
    const auto outcome = Read(ModelFileBuilder()
                                  .TextureCount(c.textures)
                                  .IndexCount(c.indices)
                                  .VertexCount(c.vertices)
                                  .IndexPackSize(1000)
                                  .Build());
    EXPECT_EQ(outcome.error, c.expected) << c.textures << " " << c.indices << " " << c.vertices;
    // Six reports in every case show that the range check follows the whole header, even when the
    // first count is the bad one.
    EXPECT_EQ(outcome.reports.size(), 6u);
  }
}

// What the system gives for a read of a negative byte count.
#ifdef _WIN32
constexpr const char* kNegativeReadError = "I/O error 998"; // ERROR_NOACCESS
#else
constexpr const char* kNegativeReadError = "I/O error 22"; // EINVAL
#endif

TEST(ReadModelFile, PackFailures) {
  // 0x78 0x9C is a valid zlib header, so the fault lies in the deflate data: the low three bits of
  // 0xFF announce a last block of type 3, which does not exist.
  const std::string corrupt = "\x78\x9C\xFF\xFF\xFF\xFF";
  struct Case {
    const char* what;
    ModelFileBuilder builder;
    const char* expected;
  };
  // Overriding a pack size changes the header but not the pack bytes, so the file and its header
  // disagree. Replacing a pack gives content that reads without trouble and fails when inflated.
  // The last rows combine both kinds to show which error is reported.
  const Case cases[] = {
      {"negative index pack size", SmallModel().IndexPackSize(-1), kNegativeReadError},
      {"negative vertex pack size", SmallModel().VertexPackSize(-5), kNegativeReadError},
      {"index pack larger than the file", SmallModel().IndexPackSize(0x7FFFFFFF), "Read beyond end of file"},
      {"vertex pack larger than the file", SmallModel().VertexPackSize(0x7FFFFFFF), "Read beyond end of file"},
      {"corrupt index pack", SmallModel().IndexPack(corrupt), "Data error"},
      {"corrupt vertex pack", SmallModel().VertexPack(corrupt), "Data error"},
      {"gzip vertex pack", SmallModel().VertexPack(test::DeflateStream(test::PackedVertexBytes({Vertex(1)}), 31)),
       "Data error"},
      // Reading comes before inflating: a read failure after a bad pack wins.
      {"corrupt index pack, negative vertex pack size", SmallModel().IndexPack(corrupt).VertexPackSize(-1),
       kNegativeReadError},
      {"corrupt index pack, vertex pack cut short", SmallModel().IndexPack(corrupt).VertexPackSize(1000),
       "Read beyond end of file"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.builder.Build()).error, c.expected) << c.what;
}

TEST(ReadModelFile, ShortPacksLeaveZeros) {
  // The packs still hold six indices and three vertices, so 12 of the 16 index bytes and 36 of the
  // 60 vertex bytes are filled and the rest keeps its zeros.
  const auto outcome = Read(SmallModel().IndexCount(8).VertexCount(5).Build());
  ASSERT_EQ(outcome.error, "");
  const auto& indices = outcome.model->Mesh.Indices;
  EXPECT_EQ(std::vector<std::uint16_t>(indices.begin(), indices.end()),
            std::vector<std::uint16_t>({0, 1, 2, 2, 1, 0xFFFF, 0, 0}));
  ASSERT_EQ(outcome.model->PackedVertices.size(), 5u);
  EXPECT_TRUE(outcome.model->PackedVertices[2] == Vertex(30));
  EXPECT_TRUE(outcome.model->PackedVertices[3] == TPackedVertex{});
  EXPECT_TRUE(outcome.model->PackedVertices[4] == TPackedVertex{});
  // The writers read no further than the packs reached.
  EXPECT_EQ(outcome.model->Mesh.IndicesFilled, 6u);
  // A zero record may be real content, so the filled count is what tells read records from those
  // the pack did not reach.
  EXPECT_EQ(outcome.model->PackedVerticesFilled, 3u);
}

TEST(ReadModelFile, PacksLongerThanTheirArraysAreCutButStillChecked) {
  // Six indices are inflated into room for four: 8 of the 12 bytes are kept, and the rest is
  // inflated and dropped. The filled counts stop at the array sizes, not at what the packs held.
  const auto outcome = Read(SmallModel().IndexCount(4).VertexCount(1).Build());
  ASSERT_EQ(outcome.error, "");
  const auto& indices = outcome.model->Mesh.Indices;
  EXPECT_EQ(std::vector<std::uint16_t>(indices.begin(), indices.end()), std::vector<std::uint16_t>({0, 1, 2, 2}));
  ASSERT_EQ(outcome.model->PackedVertices.size(), 1u);
  EXPECT_TRUE(outcome.model->PackedVertices[0] == Vertex(10));
  EXPECT_EQ(outcome.model->Mesh.IndicesFilled, 4u);
  EXPECT_EQ(outcome.model->PackedVerticesFilled, 1u);

  // The four indices that fit would inflate without a fault; just the last checksum byte is
  // changed. The error therefore shows that the stream is followed to its end even after the array
  // is full.
  std::string badAdler = test::ZlibCompress(test::IndexBytes({0, 1, 2, 2, 1, 0xFFFF}));
  badAdler.back() = static_cast<char>(badAdler.back() ^ 1);
  EXPECT_EQ(Read(SmallModel().IndexCount(4).IndexPack(badAdler).Build()).error, "Data error");
}

TEST(ReadModelFile, TrailingBytesChangeNothing) {
  // Both packs repeat the content of SmallModel and must be changed together with it, since the
  // outcomes are compared with that model.
  const std::string vertexPack = test::ZlibCompress(test::PackedVertexBytes({Vertex(10), Vertex(20), Vertex(30)}));
  const std::string indexPack = test::ZlibCompress(test::IndexBytes({0, 1, 2, 2, 1, 0xFFFF}));
  struct Case {
    const char* what;
    ModelFileBuilder builder;
  };
  // Extra bytes can lie outside both packs or inside one, after the point where its stream ends by
  // itself. The last row is the reverse: all data is there but the four checksum bytes are
  // missing, which counts as a stream that ends early and not as a mismatch.
  const Case cases[] = {
      {"after the vertex pack", SmallModel().Trailer("\x78\x9C trailing bytes")},
      {"after the index stream", SmallModel().IndexPack(indexPack + "junk")},
      {"vertex pack without its Adler-32 trailer",
       SmallModel().VertexPack(vertexPack.substr(0, vertexPack.size() - 4))},
  };
  const auto expected = Read(SmallModel().Build());
  for (const auto& c : cases) {
    const auto outcome = Read(c.builder.Build());
    ASSERT_EQ(outcome.error, "") << c.what;
    EXPECT_TRUE(outcome.model->Mesh.Indices == expected.model->Mesh.Indices) << c.what;
    // The last vertex comes from the final 12 bytes of output, so it is the first to suffer if the
    // end of the stream were lost.
    EXPECT_TRUE(outcome.model->PackedVertices[2] == expected.model->PackedVertices[2]) << c.what;
  }
}

// Tables and packs larger than the pieces the file is read in.
TEST(ReadModelFile, LargeTablesAndPacksArriveWhole) {
  // 3300 materials make 168300 bytes of name records and 66000 of groups. Level 0 stores without
  // compressing, so the packs stay about as large as their content: 600000 bytes of vertices and
  // 100000 of indices.
  ModelFileBuilder builder;
  for (std::uint32_t k = 0; k < 3300; ++k)
    builder.Material(std::string("m").append(std::to_string(k)), {k, 2 * k, 3, 4, 5});
  std::vector<TPackedVertex> vertices;
  std::vector<std::uint16_t> indices;
  for (std::uint16_t k = 0; k < 50000; ++k) {
    vertices.push_back(Vertex(k));
    // The product passes 65535 from k = 9363 on, where 65541 is stored as 5; the check below
    // applies the same cast.
    indices.push_back(static_cast<std::uint16_t>(k * 7));
  }
  const auto outcome = Read(builder.Vertices(vertices).Indices(indices).CompressionLevel(0).Build());
  ASSERT_EQ(outcome.error, "");
  const TModelFile& model = *outcome.model;
  // The picks lie around multiples of 65536 bytes and at the end. Name record 1285 starts at 1285
  // * 51 = 65535 and so crosses the first multiple, record 2570 crosses the second, and group 3276
  // starts at 65520 and crosses the first multiple in its own table.
  for (std::uint32_t k : {0u, 1284u, 1285u, 2570u, 3276u, 3277u, 3299u}) {
    EXPECT_EQ(model.Mesh.Materials[k].Text(), std::string("m").append(std::to_string(k))) << k;
    EXPECT_EQ(model.Mesh.Groups[k].FirstFace, 2 * k) << k;
  }
  // One flag for the whole loop gives a single failure in place of up to 50000.
  bool same = true;
  for (std::uint16_t k = 0; k < 50000; ++k)
    same = same && model.PackedVertices[k] == Vertex(k) && model.Mesh.Indices[k] == static_cast<std::uint16_t>(k * 7);
  EXPECT_TRUE(same);
}

TEST(ReadModelFile, MaterialNamesTakeTheirLengthWithinTheRecord) {
  // 50 bytes is all the room a name has: the 51-byte record less its length byte.
  const std::string fifty(50, 'x');
  // The length byte decides, not the content: 3 cuts off the question marks, 0 hides the text
  // altogether, and 51 and 255 are held to the 50 bytes present.
  const auto outcome = Read(ModelFileBuilder()
                                .RawMaterial(3, "abc" + std::string(47, '?'))
                                .RawMaterial(0, "ignored")
                                .RawMaterial(51, fifty)
                                .RawMaterial(255, fifty)
                                .Build());
  ASSERT_EQ(outcome.error, "");
  const auto& materials = outcome.model->Mesh.Materials;
  EXPECT_EQ(materials[0].Text(), "abc");
  EXPECT_EQ(materials[1].Text(), "");
  EXPECT_EQ(materials[2].Text(), fifty);
  EXPECT_EQ(materials[3].Text(), fifty);
  // Text() does the limiting; the stored length stays as the file had it, which writing the record
  // back unchanged depends on.
  EXPECT_EQ(materials[3].Length, 255);
}

TEST(ReadModelFile, FileErrorsKeepTheirMessages) {
  test::TempDir dir;
  // Opening fails before a header value is read, so there are no reports. A directory in place of
  // a file gives the access error and not the one for a missing file.
  EXPECT_EQ(ReadFile(dir.File("missing.vk0")).error, "File not found");
  EXPECT_EQ(ReadFile(dir.Path()).error, "File access denied");
  EXPECT_TRUE(ReadFile(dir.File("missing.vk0")).reports.empty());
}

// A model in memory is read as the same bytes in a file are: the same
// reports, the same error, the same arrays.
TEST(ReadModelFile, BytesInMemoryReadAsTheSameFile) {
  const std::string small = SmallModel().Build();
  // Covers success, surplus bytes, arrays the packs do not fill, negative and oversized pack
  // sizes, corrupt data and a count out of range, so that both sources are compared on each kind
  // of ending.
  std::vector<std::string> files = {
      small,
      small + "trailing",
      SmallModel().IndexCount(8).VertexCount(5).Build(),
      SmallModel().IndexPackSize(-1).Build(),
      SmallModel().VertexPackSize(-5).Build(),
      SmallModel().VertexPackSize(0x7FFFFFFF).Build(),
      SmallModel().IndexPack("\x78\x9C\xFF\xFF\xFF\xFF").Build(),
      SmallModel().TextureCount(-1).Build(),
      std::string(32, '\0'),
  };
  // Steps of 7 put cuts inside values as well as between them: 7 falls within the second integer,
  // 14 within the fourth, 28 within the scale.
  for (std::size_t length = 0; length < small.size(); length += 7) files.push_back(small.substr(0, length));
  for (const std::string& bytes : files) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    const TOutcome fromFile = Read(bytes), fromMemory = ReadMemory(bytes);
    EXPECT_EQ(fromMemory.error, fromFile.error);
    EXPECT_EQ(fromMemory.reports, fromFile.reports);
    // Once both are known to agree on having a model, testing one of them is enough before both
    // are dereferenced.
    ASSERT_EQ(fromMemory.model.has_value(), fromFile.model.has_value());
    if (!fromFile.model) continue;
    const TModelFile &memory = *fromMemory.model, &file = *fromFile.model;
    EXPECT_TRUE(memory.Mesh.Indices == file.Mesh.Indices);
    // The lambda is needed because std::equal would not find the operator of this unnamed
    // namespace.
    EXPECT_TRUE(std::equal(memory.PackedVertices.begin(), memory.PackedVertices.end(), file.PackedVertices.begin(),
                           file.PackedVertices.end(),
                           [](const TPackedVertex& a, const TPackedVertex& b) { return a == b; }));
    EXPECT_EQ(memory.Mesh.Materials.size(), file.Mesh.Materials.size());
    for (std::size_t k = 0; k < file.Mesh.Materials.size(); ++k) {
      EXPECT_EQ(memory.Mesh.Materials[k].Text(), file.Mesh.Materials[k].Text());
      // A group is five 32-bit values with no padding between them, so comparing bytes compares
      // exactly the values.
      EXPECT_EQ(std::memcmp(&memory.Mesh.Groups[k], &file.Mesh.Groups[k], sizeof(TFaceGroup)), 0);
    }
    EXPECT_EQ(memory.Mesh.IndicesFilled, file.Mesh.IndicesFilled);
    EXPECT_EQ(memory.PackedVerticesFilled, file.PackedVerticesFilled);
  }
}

#ifndef _WIN32
// Counts the entries of /proc/self/fd, which exists on Linux. The listing may include the handle
// used to read the directory itself, so the number is meant for comparing two calls and not as an
// exact count.
std::size_t OpenFileCount() {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

// Arrays sized from a header's counts cost memory only as they fill: a
// 32-byte file that claims gigabytes of arrays does not occupy them, even
// at the peak of the read (measured in a child of its own).
TEST(ReadModelFile, HugeCountsInATinyFileOccupyNoMemory) {
  // Both counts are within the range check: 1000000000 * 2 and 70000000 * 28 bytes stay below
  // 2^31. With pack sizes of zero nothing is written into the arrays.
  const std::string tiny =
      ModelFileBuilder().IndexCount(1000000000).VertexCount(70000000).IndexPackSize(0).VertexPackSize(0).Build();
  // The result is in kilobytes, so the limit below is 64 MB against about 2 GB of indices claimed.
  // A negative result means that no measurement was possible and must not pass as small growth.
  const long peakGrowth = test::PeakGrowthKilobytes([&] { Read(tiny); });
  ASSERT_GE(peakGrowth, 0) << "the peak could not be measured";
  EXPECT_LT(peakGrowth, 64 * 1024);

  // Read again in this process, because the measured read discards its outcome. Looking at the
  // last vertex touches a single place of the array and shows that the claimed size is really
  // usable and zero.
  const auto outcome = Read(tiny);
  ASSERT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.model->Mesh.Indices.size(), 1000000000u);
  EXPECT_EQ(outcome.model->PackedVertices.size(), 70000000u);
  EXPECT_EQ(outcome.model->PackedVertices[69999999].PX, 0);
  EXPECT_EQ(outcome.model->Mesh.IndicesFilled, 0u);
  EXPECT_EQ(outcome.model->PackedVerticesFilled, 0u);
}

TEST(ReadModelFile, ClosesTheFileHoweverReadingEnds) {
  // Taken before the first read. The four reads end in four ways: success, a data error while
  // inflating, a short read and a range error; a handle left open by one of them would raise the
  // final count.
  const std::size_t open = OpenFileCount();
  Read(SmallModel().Build());
  Read(SmallModel().IndexPack("\x78\x9C\xFF\xFF\xFF\xFF").Build());
  Read(SmallModel().VertexPackSize(1000).Build());
  Read(SmallModel().TextureCount(-1).Build());
  EXPECT_EQ(OpenFileCount(), open);
}
#endif

} // namespace
} // namespace vk0
