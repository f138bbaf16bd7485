// Where a texture that an output names is found and where the output looks
// for it: the name split into folder names, looked up beside the model and
// in further folders, and placed beside the OBJ's library or the GLB.
#pragma once

#include "export/output_format.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vk0 {

// A texture's name holds folder names and a file name, split at "/" and
// "\" (a game made on Windows names a texture in a subfolder "sub\x.png"),
// empty ones dropped. A name that could lead outside the folder it is
// resolved in is refused: one that starts with a separator, or has a part
// ".", ".." or holding ":" or a NUL byte, and a name with no part at all.

// The parts of TextureDestination below the output's folder; none for a
// refused name.
std::optional<std::vector<std::string>> TextureDestinationParts(std::string_view name, TOutputFormat format);

// Where the output in outputFolder looks for the texture of that name: the
// OBJ (through its library) at the name's own bytes, the GLB at its URI,
// the name decoded from Windows-1252 into UTF-8 (on Windows the name's own
// bytes, its paths being in the user's code page). None for a refused
// name.
std::optional<std::string> TextureDestination(const std::string& outputFolder, std::string_view name,
                                              TOutputFormat format);

// The first file that the name finds in the folders, tried in order. In
// each folder every part of the name is matched against the entries in
// turn: by its exact bytes, then by its Windows-1252 text as UTF-8 (the
// name a file copied from a Windows disk has on Linux), then by either
// with letters compared without case (those of ASCII and of Windows-1252,
// whether a name on disk is UTF-8 or Windows-1252 bytes). None when no
// folder has it, or for a refused name.
std::optional<std::string> FindTexture(std::string_view name, const std::vector<std::string>& folders);

// True when a part of the name is one of the system's devices (Windows:
// CON, NUL, COM1.png ...), which is never looked for; never on Linux.
bool NamesDevice(std::string_view name);

} // namespace vk0
