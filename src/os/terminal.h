// Whether a standard stream is shown on a terminal, so that a program can
// draw progress there that it would not write into a file or a pipe.
#pragma once

#include <cstdio>

namespace vk0 {

// True when the stream is connected to an interactive terminal.
bool IsTerminal(std::FILE* stream);

} // namespace vk0
