// The lines a run's log shares between converting and packing: every line
// ends in CR LF, the header's figures are written one field at a time, and
// each face group gets one line.
#pragma once

#include "conversion/conversion_log.h"
#include "import/kept_from_file.h"
#include "model/model.h"
#include "model/reader.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace vk0 {

// Every AppendLog call carries whole lines, each ending in CR LF, so the
// log's text is exactly the concatenation of what the run appended.
inline const std::string kLineEnd = "\r\n";

// A run's first lines, an empty one and "Conversion started", and its last,
// "Conversion ended" and an empty one: converting and packing alike.
void LogConversionStarted(TConversionLog& log);
void LogConversionEnded(TConversionLog& log);

// Appends one log line made of the parts in order.
void LogLine(TConversionLog& log, std::initializer_list<std::string_view> parts);

// One header value's line (two for the index count: the triangles follow),
// the scale written with the decimal point given. A scale that cannot be
// written raises before its line is appended.
void LogHeaderField(TConversionLog& log, THeaderField field, const TModelHeader& header, char point);

// "NAME faces- start:FIRST, count: COUNT" for each group that has a name.
void LogFaceGroups(TConversionLog& log, const TVarnokmesh& model);

// One line of what an imported file kept beyond its mesh: "Kept from
// "PATH": the scale, 3 of 3 groups' values, 1024 of 1024 vertices' Aux
// bytes, 0 of 1024 vertices' codes" ("no scale" where it was not kept).
std::string KeptFromFileLine(std::string_view path, const TKeptFromFile& kept);

} // namespace vk0
