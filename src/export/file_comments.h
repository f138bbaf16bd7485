// The comment lines that open the material library and the mesh file:
// what the file is, and the web address of the converter's makers.
#pragma once

#include <string_view>

namespace vk0 {

// The one setting of the converter: the address named in the second
// comment line of both output files.
inline constexpr std::string_view kMakerWebAddress = "https://vk0-to-obj.example.org";

inline constexpr std::string_view kMaterialLibraryTitle = "# Varnok ojject, converted from vk0, MTL file";
inline constexpr std::string_view kMeshFileTitle = "# Varnok ojject, converted from vk0";

} // namespace vk0
