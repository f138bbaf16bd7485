// One conversion run: reads a model file, unpacks it, writes the MTL
// library and the OBJ mesh, and reports every stage in the log.
#pragma once

#include "conversion/conversion_log.h"

#include <string>

namespace vk0 {

// Returns after "Conversion ended"; otherwise raises the first stage's
// error (a vk0::Exception), leaving in the log what was appended before it.
// The library and the mesh replace the files at their paths together at
// the end, or a failed run leaves both paths as they were. Nothing is
// written when the target path is too short to derive the library's path
// from, when either output path names the source file ("Target file is the
// source model file"), or when both name one file ("Target file is the
// material library file"); these end the run right after "Loaded and
// uncompressed all data".
void ConvertModel(const std::string& sourcePath, const std::string& targetPath, TConversionLog& log);

} // namespace vk0
