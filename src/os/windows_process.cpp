// The process's processors and standard streams on Windows.
#include "os/processor_count.h"
#include "os/standard_streams.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <bit>
#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace vk0 {

unsigned UsableProcessorCount() {
  DWORD_PTR processMask = 0, systemMask = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &processMask, &systemMask) != 0 && processMask != 0)
    return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(processMask)));
  SYSTEM_INFO info{};
  ::GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}

void UseBinaryStandardStreams() {
  // Text mode would add a CR before every LF written, and end reading at
  // the first 0x1A; names in the log and in lists are bytes.
  ::_setmode(::_fileno(stdin), _O_BINARY);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

} // namespace vk0
