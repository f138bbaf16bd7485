/*
 * Forwards to TInputFile, so the error is a file's own.
 */
#include "io/byte_source.h"

#include "os/input_file.h"

namespace vk0 {

void RaiseNegativeRead() { TInputFile::RaiseNegativeRead(); }

} // namespace vk0
