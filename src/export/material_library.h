// The MTL material library of a converted model: one material per name of
// the model, each using the name as its diffuse texture file.
#pragma once

#include "model/model.h"
#include "os/output_file.h"

#include <string>

namespace vk0 {

// Saves the library for the path: three comment lines, then "newmtl
// material_NAME", "map_Kd NAME" and an empty line per material. Returns the
// completed file, which replaces any file at the path once placed
// (PlaceOutputs). Raises the line list's saving errors.
[[nodiscard]] TOutputFile WriteMaterialLibrary(const std::string& path, const TModelHeader& header, const TVarnokmesh& model);

} // namespace vk0
