// The MTL material library of a converted model: one material per name of
// the model, each using the name as its diffuse texture file.
#pragma once

#include "model/model.h"

#include <string>

namespace vk0 {

// Saves the library to the path, replacing any file there: three comment
// lines, then "newmtl material_NAME", "map_Kd NAME" and an empty line per
// material. Raises the line list's saving errors.
void WriteMaterialLibrary(const std::string& path, const TModelHeader& header, const TVarnokmesh& model);

} // namespace vk0
