// The MTL material library of a converted model: one material per name of
// the model, each using the name as its diffuse texture file.
#pragma once

#include "io/byte_sink.h"
#include "model/model.h"
#include "os/output_file.h"

#include <string>

namespace vk0 {

// Hands the library's text to the sink: three comment lines, then "newmtl
// material_NAME", "map_Kd NAME" and an empty line per material. The sink's
// errors pass.
void PutMaterialLibrary(const TByteSink& sink, const TModelHeader& header, const TVarnokmesh& model);

// The same saved for the path. Returns the completed file, which replaces
// any file at the path once placed (PlaceOutputs). Raises the file sink's
// saving errors.
[[nodiscard]] TOutputFile WriteMaterialLibrary(const std::string& path, const TModelHeader& header,
                                               const TVarnokmesh& model);

} // namespace vk0
