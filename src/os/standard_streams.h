// The standard streams as byte channels: what the program writes reaches a
// pipe, a file or the console byte for byte, and what it reads is not cut at
// a Ctrl+Z or changed at a line end.
#pragma once

namespace vk0 {

// Puts standard input, output and error into binary mode where the system
// distinguishes text from binary streams (Windows); elsewhere does nothing.
// Call before anything is read or written on them.
void UseBinaryStandardStreams();

} // namespace vk0
