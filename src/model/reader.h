// Reading a model file front to back into a TModelFile: the six header
// values (each reported to an observer as soon as it is read), the arrays
// sized from them, the two tables, the two packs, then inflating the packs.
// The bytes come from any source; ReadModelFile reads them from a file.
#pragma once

#include "io/byte_source.h"
#include "model/model.h"

#include <functional>
#include <string>

namespace vk0 {

enum class THeaderField { TextureCount, IndexCount, VertexCount, IndexPackSize, VertexPackSize, Scale };

// Called after each header read with the field just read and the header
// filled so far; the next read starts only when it returns.
using THeaderObserver = std::function<void(THeaderField field, const TModelHeader& header)>;

// Raises EInOutError, ERangeError, EZDecompressionError, or EOutOfMemory
// when zlib cannot get its working memory; any other allocation that fails
// (the arrays, the buffers) raises std::bad_alloc, which ConvertModel
// reports as EOutOfMemory.
// Bytes after the vertex pack are left unread.
TModelFile ReadModel(TByteSource& source, const THeaderObserver& observer);

// The same from the file at the path, which is open only while it is read;
// raises its opening errors (see TInputFile) too.
TModelFile ReadModelFile(const std::string& path, const THeaderObserver& observer);

} // namespace vk0
