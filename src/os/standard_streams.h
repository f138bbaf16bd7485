// The standard streams as byte channels: what the program writes reaches a
// pipe, a file or the console byte for byte, and what it reads is not cut at
// a Ctrl+Z or changed at a line end. And the standard descriptors held open,
// so that no file the program opens can take the place of one.
#pragma once

namespace vk0 {

struct TStandardDescriptors {
  bool InputWasClosed = false; // standard input was closed at start: it reads nothing
};

// Opens each of standard input, output and error that the process was
// started without on the null device (on Windows, a missing standard handle
// too, and the C runtime's descriptor with it), so that they cannot be taken
// by a file the program opens, whose contents the log would then land in.
// Call first thing in main.
TStandardDescriptors OpenMissingStandardDescriptors();

// Puts standard input, output and error into binary mode where the system
// distinguishes text from binary streams (Windows); elsewhere does nothing.
// Call before anything is read or written on them.
void UseBinaryStandardStreams();

} // namespace vk0
