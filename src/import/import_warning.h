// Where the readers of glTF and OBJ files send their warning lines: one
// line per kind of thing left out, each naming the file.
#pragma once

#include <functional>
#include <string>

namespace vk0 {

using TImportWarning = std::function<void(const std::string& line)>;

} // namespace vk0
