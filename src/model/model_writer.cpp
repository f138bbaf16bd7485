/*
 * Turns a checked loose model into quantised records, and such records into the bytes of a model
 * file. PackModel checks first, then settles the scale of each axis, because every position code
 * depends on it, and then packs the vertices and narrows the indices. WriteModelFile takes that
 * result, or one from ReadModel, and derives the counts afresh from the arrays. It finishes both
 * packs before the sink's first byte, since the header in front of them states their sizes.
 */
#include "model/model_writer.h"

#include "errors/pack_errors.h"
#include "model/chunked_deflate.h"
#include "model/quantize.h"
#include "model/unpack.h"
#include "numeric/little_endian.h"
#include "os/processor_count.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vk0 {
namespace {

constexpr std::size_t kMaxVertices = kMaxModelVertices;
// Unsigned and 64 bits wide, so a size is compared before it is narrowed to the header's int32.
constexpr std::uint64_t kMaxCount = std::numeric_limits<std::int32_t>::max();

static_assert(sizeof(TMaterialName) == 51 && sizeof(TFaceGroup) == 20 && sizeof(TPackedVertex) == 12,
              "the records are written straight from memory");

// The counts a model file holds: 16-bit indices reach 65,536 vertices, the
// header counts the rest in int32, and each material record has its group.
void CheckCounts(std::size_t vertexCount, std::size_t materialCount, std::size_t groupCount, std::size_t indexCount) {
  if (vertexCount > kMaxVertices) throw EPackError::TooManyVertices(vertexCount, kMaxVertices);
  if (materialCount > kMaxCount) throw EPackError::TooManyMaterials(materialCount, kMaxCount);
  if (indexCount > kMaxCount) throw EPackError::TooManyIndices(indexCount, kMaxCount);
  // The header has one count for both tables, and ReadModel sizes both from it.
  if (groupCount != materialCount) throw EPackError::GroupsUnlikeMaterials(materialCount, groupCount);
}

void CheckCounts(const TLooseModel& model) {
  CheckCounts(model.Vertices.size(), model.Materials.size(), model.Groups.size(), model.Indices.size());
  // PackModel looks the codes up by vertex number, so a list of another length would pair them
  // wrongly or end too soon.
  if (!model.CarriedCodes.empty() && model.CarriedCodes.size() != model.Vertices.size())
    throw EPackError::CarriedCodesUnlikeVertices(model.CarriedCodes.size(), model.Vertices.size());
}

// Has to come before the scales are chosen: std::max in AxisScale would pass over a NaN unnoticed,
// and an infinity would become the scale.
void CheckVertices(const std::vector<TLooseVertex>& vertices) {
  for (std::size_t n = 0; n < vertices.size(); ++n) {
    const TLooseVertex& v = vertices[n];
    for (const float value : {v.X, v.Y, v.Z, v.U, v.V})
      if (!std::isfinite(value)) throw EPackError::NonFiniteCoordinate(n);
    // The range is fixed and not fitted to the model as the position scales are; a coordinate
    // exactly at either end passes.
    if (std::abs(v.U) > kTextureRange || std::abs(v.V) > kTextureRange)
      throw EPackError::TextureCoordinateOutOfRange(n);
  }
}

// With at most 65,536 vertices, an index that passes is at most 65,535, so PackModel's cast to 16
// bits loses nothing. Without vertices every index is refused.
void CheckIndices(const std::vector<std::uint32_t>& indices, std::size_t vertexCount) {
  for (std::size_t n = 0; n < indices.size(); ++n)
    if (indices[n] >= vertexCount) throw EPackError::IndexOutOfRange(n, indices[n], vertexCount);
}

// The carried scale of one axis where it reaches every coordinate on it,
// or where it is not finite and every vertex carries its codes (which no
// coordinate could give), otherwise the largest absolute coordinate.
float AxisScale(const std::vector<TLooseVertex>& vertices, float TLooseVertex::*axis,
                const std::optional<float>& carried, bool codesCarried) {
  // Stays 0 when there are no vertices or every coordinate on the axis is zero.
  float largest = 0;
  for (const TLooseVertex& v : vertices) largest = std::max(largest, std::abs(v.*axis));
  // The carried scale keeps its sign, as only its size is compared: with coordinates up to 3, a
  // carried -4 stays -4, while a carried 2 gives way to 3.
  if (carried && (vertices.empty() || (std::isfinite(*carried) && largest <= std::abs(*carried)))) return *carried;
  if (carried && !std::isfinite(*carried) && codesCarried) return *carried;
  return largest;
}

// Each axis is settled on its own, so one may keep its carried scale while another is measured
// anew.
TScale ScaleUsed(const TLooseModel& model) {
  const auto carried = [&](float TScale::*axis) {
    return model.Scale ? std::optional<float>((*model.Scale).*axis) : std::nullopt;
  };
  const bool codesCarried = !model.CarriedCodes.empty();
  return {AxisScale(model.Vertices, &TLooseVertex::X, carried(&TScale::X), codesCarried),
          AxisScale(model.Vertices, &TLooseVertex::Y, carried(&TScale::Y), codesCarried),
          AxisScale(model.Vertices, &TLooseVertex::Z, carried(&TScale::Z), codesCarried)};
}

std::uint16_t Code(float value, float range, const std::uint16_t* carried) {
  // Comes first because no code gives a finite coordinate here, so the comparison below would fail
  // and Quantize would get a range it does not accept.
  if (carried != nullptr && !std::isfinite(range)) return *carried; // only carried codes reach such a scale
  // Several codes can give one float, and Quantize would return the lowest. Under a +0 range, -0
  // with carried code 100 keeps 100 where Quantize gives 0. Comparing bits keeps the zeros apart:
  // +0 with carried code 100 goes on to Quantize and gets 32768.
  if (carried != nullptr &&
      std::bit_cast<std::uint32_t>(Dequantize(*carried, range)) == std::bit_cast<std::uint32_t>(value))
    return *carried;
  return Quantize(value, range);
}

// carried: the codes the file carried for this vertex, or null.
TPackedVertex PackVertex(const TLooseVertex& v, const TScale& scale, const TPackedVertex* carried) {
  const auto codeOf = [carried](std::uint16_t TPackedVertex::*field) {
    return carried != nullptr ? &(carried->*field) : nullptr;
  };
  // The values follow the field order of TPackedVertex. The two last bytes come from the loose
  // vertex even when codes are carried.
  return {Code(v.X, scale.X, codeOf(&TPackedVertex::PX)),
          Code(v.Y, scale.Y, codeOf(&TPackedVertex::PY)),
          Code(v.Z, scale.Z, codeOf(&TPackedVertex::PZ)),
          Code(v.U, kTextureRange, codeOf(&TPackedVertex::PU)),
          Code(v.V, kTextureRange, codeOf(&TPackedVertex::PV)),
          v.Aux0,
          v.Aux1};
}

void CheckPackSize(const std::vector<std::uint8_t>& pack, std::string_view packName) {
  if (pack.size() > kMaxCount) throw EPackError::PackTooLarge(packName, pack.size(), kMaxCount);
}

// The header's 32 bytes, little-endian as the machine's own.
void WriteHeader(const TModelHeader& header, const TByteSink& sink) {
  // The order in which ReadHeader reads them: five counts fill bytes 0 to 19, the scale bytes 20
  // to 31.
  const std::int32_t counts[5] = {header.TextureCount, header.IndexCount, header.VertexCount, header.IndexPackSize,
                                  header.VertexPackSize};
  const float scale[3] = {header.Scale.X, header.Scale.Y, header.Scale.Z};
  std::uint8_t bytes[32];
  std::memcpy(bytes, counts, sizeof counts);
  std::memcpy(bytes + sizeof counts, scale, sizeof scale);
  sink(bytes, sizeof bytes);
}

template <class T> void WriteArray(std::span<const T> records, const TByteSink& sink) {
  // An empty table or pack makes no call to the sink.
  if (!records.empty()) sink(reinterpret_cast<const std::uint8_t*>(records.data()), records.size_bytes());
}

} // namespace

TModelFile PackModel(const TLooseModel& model) {
  CheckCounts(model);
  CheckVertices(model.Vertices);
  CheckIndices(model.Indices, model.Vertices.size());
  TModelFile file;
  file.Header.TextureCount = static_cast<std::int32_t>(model.Materials.size());
  file.Header.IndexCount = static_cast<std::int32_t>(model.Indices.size());
  file.Header.VertexCount = static_cast<std::int32_t>(model.Vertices.size());
  file.Header.Scale = ScaleUsed(model);
  file.Mesh.Materials = TZeroedArray<TMaterialName>(std::span(model.Materials));
  file.Mesh.Groups = TZeroedArray<TFaceGroup>(std::span(model.Groups));
  file.Mesh.Indices = TZeroedArray<std::uint16_t>(model.Indices.size());
  std::transform(model.Indices.begin(), model.Indices.end(), file.Mesh.Indices.begin(),
                 [](std::uint32_t index) { return static_cast<std::uint16_t>(index); });
  // Every index is filled, so TriangleCorners reads all corners from the array.
  file.Mesh.IndicesFilled = model.Indices.size();
  file.PackedVertices = TZeroedArray<TPackedVertex>(model.Vertices.size());
  // Needs Header.Scale already set: the codes mean nothing under another scale than the one
  // written with them.
  for (std::size_t n = 0; n < model.Vertices.size(); ++n)
    file.PackedVertices[n] =
        PackVertex(model.Vertices[n], file.Header.Scale, model.CarriedCodes.empty() ? nullptr : &model.CarriedCodes[n]);
  file.PackedVerticesFilled = model.Vertices.size();
  return file;
}

TModelHeader WriteModelFile(const TModelFile& model, const TByteSink& sink, unsigned threads) {
  const TVarnokmesh& mesh = model.Mesh;
  // Repeated here because a model from ReadModel has not been through PackModel, and the reader
  // accepts more than 65,536 vertices.
  CheckCounts(model.PackedVertices.size(), mesh.Materials.size(), mesh.Groups.size(), mesh.Indices.size());
  // The two packs' chunks are deflated side by side: the chunks decide the
  // bytes, the threads only how soon they are ready.
  const std::span<const std::byte> packBytes[] = {std::as_bytes(std::span(mesh.Indices)),
                                                  std::as_bytes(std::span(model.PackedVertices))};
  // The packs come back in the order of packBytes. Both arrays go in whole, zeros past their
  // filled parts included, so the packs inflate to as many elements as the header counts.
  const auto packs = DeflateInChunks(packBytes, threads);
  const std::vector<std::uint8_t>& indexPack = packs[0];
  const std::vector<std::uint8_t>& vertexPack = packs[1];
  CheckPackSize(indexPack, "index");
  CheckPackSize(vertexPack, "vertex");
  TModelHeader header;
  header.TextureCount = static_cast<std::int32_t>(mesh.Materials.size());
  header.IndexCount = static_cast<std::int32_t>(mesh.Indices.size());
  header.VertexCount = static_cast<std::int32_t>(model.PackedVertices.size());
  header.IndexPackSize = static_cast<std::int32_t>(indexPack.size());
  header.VertexPackSize = static_cast<std::int32_t>(vertexPack.size());
  // The scale is the one value taken from the model's own header; its pack sizes may be 0 or
  // belong to the file it was read from.
  header.Scale = model.Header.Scale;
  WriteHeader(header, sink);
  WriteArray(std::span<const TMaterialName>(mesh.Materials.data(), mesh.Materials.size()), sink);
  WriteArray(std::span<const TFaceGroup>(mesh.Groups.data(), mesh.Groups.size()), sink);
  WriteArray(std::span(indexPack), sink);
  WriteArray(std::span(vertexPack), sink);
  return header;
}

TModelHeader WriteModelFile(const TModelFile& model, const TByteSink& sink) {
  return WriteModelFile(model, sink, UsableProcessorCount());
}

} // namespace vk0
