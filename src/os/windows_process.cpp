// The process's processors and standard streams on Windows.
#include "os/processor_count.h"
#include "os/standard_streams.h"

#include "os/windows_api.h"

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

namespace {

// Gives the stream the null device when its handle or its C runtime
// descriptor is missing, and the process's standard handle with it; true
// when it was missing.
bool OpenNullWhereMissing(DWORD standardHandle, std::FILE* stream, const char* mode) {
  const HANDLE handle = ::GetStdHandle(standardHandle);
  const int descriptor = ::_fileno(stream);
  const bool missing = handle == nullptr || handle == INVALID_HANDLE_VALUE || descriptor < 0 ||
                       ::_get_osfhandle(descriptor) == -1;
  if (!missing) return false;
  if (std::freopen("NUL", mode, stream) != nullptr)
    ::SetStdHandle(standardHandle, reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream))));
  return true;
}

} // namespace

TStandardDescriptors OpenMissingStandardDescriptors() {
  TStandardDescriptors found;
  found.InputWasClosed = OpenNullWhereMissing(STD_INPUT_HANDLE, stdin, "rb");
  OpenNullWhereMissing(STD_OUTPUT_HANDLE, stdout, "wb");
  OpenNullWhereMissing(STD_ERROR_HANDLE, stderr, "wb");
  return found;
}

void UseBinaryStandardStreams() {
  // Text mode would add a CR before every LF written, and end reading at
  // the first 0x1A; names in the log and in lists are bytes.
  ::_setmode(::_fileno(stdin), _O_BINARY);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

} // namespace vk0
