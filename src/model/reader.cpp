#include "model/reader.h"

#include "errors/errors.h"
#include "io/file_source.h"
#include "model/inflate_pack.h"
#include "numeric/little_endian.h"

#include <bit>
#include <cstddef>
#include <span>
#include <vector>

namespace vk0 {
namespace {

// Tables and packs are read in pieces of this size, so reading holds no
// more than one piece of the file at a time.
constexpr std::size_t kPieceSize = 64 * 1024;

// Arrays of 2^31 bytes or more are refused.
constexpr std::uint64_t kArrayByteLimit = std::uint64_t{1} << 31;

constexpr std::size_t kMaterialRecordSize = 51;
constexpr std::size_t kFaceGroupRecordSize = 20;
static_assert(sizeof(TMaterialName) == kMaterialRecordSize && sizeof(TFaceGroup) == kFaceGroupRecordSize &&
              sizeof(TMeshVertex) == 28 && sizeof(TPackedVertex) == 12);

using TBytes = std::vector<std::byte>;

std::uint32_t DecodeU32(const std::byte* bytes) {
  return std::to_integer<std::uint32_t>(bytes[0]) | std::to_integer<std::uint32_t>(bytes[1]) << 8 |
         std::to_integer<std::uint32_t>(bytes[2]) << 16 | std::to_integer<std::uint32_t>(bytes[3]) << 24;
}

std::int32_t ReadI32(TByteSource& source) {
  std::byte bytes[4];
  source.Read(bytes, sizeof bytes);
  return static_cast<std::int32_t>(DecodeU32(bytes));
}

TScale ReadScale(TByteSource& source) {
  std::byte bytes[12];
  source.Read(bytes, sizeof bytes);
  return {std::bit_cast<float>(DecodeU32(bytes)), std::bit_cast<float>(DecodeU32(bytes + 4)),
          std::bit_cast<float>(DecodeU32(bytes + 8))};
}

void ReadHeader(TByteSource& source, TModelHeader& header, const THeaderObserver& observer) {
  const auto report = [&](THeaderField field) {
    if (observer) observer(field, header);
  };
  header.TextureCount = ReadI32(source);
  report(THeaderField::TextureCount);
  header.IndexCount = ReadI32(source);
  report(THeaderField::IndexCount);
  header.VertexCount = ReadI32(source);
  report(THeaderField::VertexCount);
  header.IndexPackSize = ReadI32(source);
  report(THeaderField::IndexPackSize);
  header.VertexPackSize = ReadI32(source);
  report(THeaderField::VertexPackSize);
  header.Scale = ReadScale(source);
  report(THeaderField::Scale);
}

// Refuses a count of elements of type T that an array cannot hold.
template <class T> void CheckCount(std::int32_t count) {
  if (count < 0 || static_cast<std::uint64_t>(count) * sizeof(T) >= kArrayByteLimit) throw ERangeError();
}

// A zero-filled array of count elements. Its storage is mapped lazily, so
// a header's large count costs memory only as far as the file fills it.
template <class T> void SizeArray(TZeroedArray<T>& array, std::int32_t count) {
  CheckCount<T>(count);
  array = TZeroedArray<T>(static_cast<std::size_t>(count));
}

// The unpacked vertices are never held whole, but a count that could not
// be is refused all the same, in the same order.
void SizeArrays(const TModelHeader& header, TModelFile& model) {
  SizeArray(model.Mesh.Groups, header.TextureCount);
  SizeArray(model.Mesh.Materials, header.TextureCount);
  SizeArray(model.Mesh.Indices, header.IndexCount);
  CheckCount<TMeshVertex>(header.VertexCount);
  SizeArray(model.PackedVertices, header.VertexCount);
}

// Elements of size bytes that a pack's first filled bytes reach into.
std::size_t ElementsReached(std::uint64_t filled, std::size_t size) {
  return static_cast<std::size_t>((filled + size - 1) / size);
}

// Fails the way a read of that many bytes would when the source is shorter,
// before anything is read or allocated for them.
void RequireRemaining(const TByteSource& source, std::uint64_t bytes) {
  if (source.Remaining() < bytes) throw EInOutError(io_code::kReadBeyondEnd);
}

// Reads records of recordSize bytes, a piece at a time, handing each to decode.
template <class Decode>
void ReadRecords(TByteSource& source, std::size_t count, std::size_t recordSize, TBytes& piece, Decode decode) {
  RequireRemaining(source, std::uint64_t{count} * recordSize);
  const std::size_t perPiece = piece.size() / recordSize;
  for (std::size_t first = 0; first < count; first += perPiece) {
    const std::size_t records = std::min(perPiece, count - first);
    source.Read(piece.data(), records * recordSize);
    for (std::size_t k = 0; k < records; ++k) decode(first + k, piece.data() + k * recordSize);
  }
}

void ReadMaterials(TByteSource& source, TZeroedArray<TMaterialName>& materials, TBytes& piece) {
  ReadRecords(source, materials.size(), kMaterialRecordSize, piece, [&](std::size_t k, const std::byte* record) {
    materials[k].Length = std::to_integer<std::uint8_t>(record[0]);
    for (std::size_t c = 0; c < sizeof materials[k].Chars; ++c)
      materials[k].Chars[c] = static_cast<char>(std::to_integer<unsigned char>(record[1 + c]));
  });
}

void ReadGroups(TByteSource& source, TZeroedArray<TFaceGroup>& groups, TBytes& piece) {
  ReadRecords(source, groups.size(), kFaceGroupRecordSize, piece, [&](std::size_t k, const std::byte* record) {
    groups[k] = {DecodeU32(record), DecodeU32(record + 4), DecodeU32(record + 8), DecodeU32(record + 12),
                 DecodeU32(record + 16)};
  });
}

// Reads a pack of size bytes and feeds it to its inflater as it arrives.
void ReadPack(TByteSource& source, std::int32_t size, TPackInflater& inflater, TBytes& piece) {
  if (size < 0) RaiseNegativeRead();
  RequireRemaining(source, static_cast<std::uint64_t>(size));
  for (std::size_t left = static_cast<std::size_t>(size); left > 0;) {
    const std::size_t length = std::min(left, piece.size());
    source.Read(piece.data(), length);
    inflater.Feed(std::span(piece).first(length));
    left -= length;
  }
}

} // namespace

TModelFile ReadModel(TByteSource& source, const THeaderObserver& observer) {
  TModelFile model;
  // The packs are inflated as they are read, straight into their arrays;
  // a fault in either is raised only once the whole model has been read.
  ReadHeader(source, model.Header, observer);
  SizeArrays(model.Header, model);
  TBytes piece(kPieceSize);
  ReadMaterials(source, model.Mesh.Materials, piece);
  ReadGroups(source, model.Mesh.Groups, piece);
  TPackInflater indexPack(std::as_writable_bytes(std::span(model.Mesh.Indices)));
  ReadPack(source, model.Header.IndexPackSize, indexPack, piece);
  TPackInflater vertexPack(std::as_writable_bytes(std::span(model.PackedVertices)));
  ReadPack(source, model.Header.VertexPackSize, vertexPack, piece);
  indexPack.Finish();
  vertexPack.Finish();
  model.Mesh.IndicesFilled = ElementsReached(indexPack.Filled(), sizeof(std::uint16_t));
  model.PackedVerticesFilled = ElementsReached(vertexPack.Filled(), sizeof(TPackedVertex));
  return model;
}

TModelFile ReadModelFile(const std::string& path, const THeaderObserver& observer) {
  TFileSource file(path);
  return ReadModel(file, observer);
}

} // namespace vk0
