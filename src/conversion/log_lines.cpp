/*
 * Builds the log text that converting and packing share. The header and face-group writers pass
 * their parts to LogLine, which joins them and adds the line end, while the opening and closing
 * texts go to the log directly. Nothing is kept between calls, so the log's order is simply the
 * order in which a run makes them.
 */
#include "conversion/log_lines.h"

#include "text/number_text.h"

#include <cstdint>

namespace vk0 {

void LogConversionStarted(TConversionLog& log) { log.AppendLog(kLineEnd + "Conversion started" + kLineEnd); }

void LogConversionEnded(TConversionLog& log) { log.AppendLog("Conversion ended" + kLineEnd + kLineEnd); }

// The parts may view temporaries, such as the string KeptFromFileLine returns: these live until
// the call ends, and their text is copied into line before that.
void LogLine(TConversionLog& log, std::initializer_list<std::string_view> parts) {
  std::string line;
  for (const std::string_view part : parts) line += part;
  line += kLineEnd;
  log.AppendLog(line);
}

// Only Scale uses point. There is no default case, so a field without a case here would log
// nothing.
void LogHeaderField(TConversionLog& log, THeaderField field, const TModelHeader& header, char point) {
  switch (field) {
  case THeaderField::TextureCount: LogLine(log, {"Number of textures: ", IntegerText(header.TextureCount)}); break;
  case THeaderField::IndexCount:
    LogLine(log, {"Number of indices: ", IntegerText(header.IndexCount)});
    // Integer division drops a remainder: 7 indices are logged as 2 triangles.
    LogLine(log, {"(", IntegerText(header.IndexCount / 3), " triangles)"});
    break;
  case THeaderField::VertexCount: LogLine(log, {"Number of vertices: ", IntegerText(header.VertexCount)}); break;
  case THeaderField::IndexPackSize: LogLine(log, {"Size of indices pack: ", IntegerText(header.IndexPackSize)}); break;
  case THeaderField::VertexPackSize:
    LogLine(log, {"Size of vertices pack: ", IntegerText(header.VertexPackSize)});
    break;
  case THeaderField::Scale: {
    // Every part is written before the line is appended: a scale that
    // cannot be written ends the run without this line.
    const std::string x = FloatText(header.Scale.X, point), y = FloatText(header.Scale.Y, point),
                      z = FloatText(header.Scale.Z, point);
    LogLine(log, {"Scale: (", x, ",", y, ",", z, ")"});
    break;
  }
  }
}

void LogFaceGroups(TConversionLog& log, const TVarnokmesh& model) {
  // Names and groups are paired by index and the shorter list ends the loop: 3 names with 5 groups
  // give three lines.
  for (std::size_t k = 0; k < model.Materials.size() && k < model.Groups.size(); ++k) {
    const TFaceGroup& group = model.Groups[k];
    // The braces compile only for a conversion that cannot lose a value.
    LogLine(log, {model.Materials[k].Text(), " faces- start:", IntegerText(std::int64_t{group.FirstFace}),
                  ", count: ", IntegerText(std::int64_t{group.FaceCount})});
  }
}

// The text comes back without a line end, which LogLine adds.
std::string KeptFromFileLine(std::string_view path, const TKeptFromFile& kept) {
  const auto ofVertices = [&kept](std::size_t count, const char* what) {
    return std::to_string(count) + " of " + std::to_string(kept.Vertices) + " vertices' " + what;
  };
  return "Kept from \"" + std::string(path) + "\": " + (kept.Scale ? "the scale, " : "no scale, ") +
         std::to_string(kept.GroupValuesKept) + " of " + std::to_string(kept.Groups) + " groups' values, " +
         ofVertices(kept.AuxBytesKept, "Aux bytes") + ", " + ofVertices(kept.CodesKept, "codes");
}

} // namespace vk0
