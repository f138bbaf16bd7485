// Writing a model file: a loose model packed into the file's records and
// codes (PackModel), then the header, the two tables and the two packs,
// deflated with zlib on several threads to bytes that depend on the model
// alone, handed to a byte sink in file order (WriteModelFile).
#pragma once

#include "io/byte_sink.h"
#include "model/loose_model.h"
#include "model/model.h"

#include <cstddef>

namespace vk0 {

// The most vertices a model file holds: a 16-bit index reaches them all.
inline constexpr std::size_t kMaxModelVertices = 65536;

// The model as a model file holds it: the header's counts and scale, the
// records as they are, the indices as 16-bit values and every vertex
// packed; Mesh.Vertices stays empty, and the header's pack sizes stay 0
// until WriteModelFile makes the packs.
//
// The scale of an axis is the carried one where it reaches every vertex's
// coordinate on that axis (each no further from 0 than the scale, which is
// finite; with no vertices any carried scale stands), or a carried scale
// that is not finite where every vertex carries its codes, otherwise the
// largest absolute coordinate on the axis. A coordinate's code is the
// carried one where that gives exactly (bit for bit) the coordinate with
// the scale used, or on an axis whose scale is not finite, otherwise the
// nearest code (Quantize). Texture coordinates have the
// range 128. So a model read from a file, with its scale and codes carried,
// packs back to the same header values, records, indices and codes.
//
// Raises EPackError, checking in this order: more than 65,536 vertices;
// more material records or indices than an int32 can count; face groups not
// one per material record; carried codes neither none nor one per vertex;
// then vertex by vertex a coordinate that is not finite or a texture
// coordinate outside -128..128; then index by index a vertex beyond the
// vertices.
TModelFile PackModel(const TLooseModel& model);

// Writes model as a model file: the header with the counts of model's
// arrays, model.Header's scale and the sizes of the packs; the material and
// face-group records; then the index and vertex packs, each one zlib stream
// deflated at zlib's best compression in chunks (DeflateInChunks) on up to
// threads threads. The bytes are the same whatever threads is, and on every
// system. Returns the header written.
//
// Raises EPackError for counts or a pack a file cannot hold and
// EOutOfMemory when zlib cannot get its working memory, before the sink
// gets a byte; what the sink raises passes.
TModelHeader WriteModelFile(const TModelFile& model, const TByteSink& sink, unsigned threads);

// The same on one thread for each processor this process may use.
TModelHeader WriteModelFile(const TModelFile& model, const TByteSink& sink);

} // namespace vk0
