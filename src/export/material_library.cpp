/*
 * Writes the MTL text line by line through one buffer, to a given sink or to a file sink that is
 * then saved.
 */
#include "export/material_library.h"

#include "export/file_comments.h"
#include "export/line_writer.h"
#include "io/file_sink.h"
#include "text/number_text.h"

namespace vk0 {

void PutMaterialLibrary(const TByteSink& sink, const TModelHeader& header, const TVarnokmesh& model) {
  TLineWriter lines(sink);
  lines.Add(kMaterialLibraryTitle);
  // This number comes from the header, while the loop follows the records held, so the two can
  // differ.
  lines.Add({"# Material count: ", IntegerText(header.TextureCount)});
  lines.Add({"# ", kMakerWebAddress});
  for (const TMaterialName& material : model.Materials) {
    const std::string_view name = material.Text();
    lines.Add({"newmtl material_", name});
    lines.Add({"map_Kd ", name});
    lines.Add("");
  }
  lines.Flush();
}

TOutputFile WriteMaterialLibrary(const std::string& path, const TModelHeader& header, const TVarnokmesh& model) {
  TFileSink file(path);
  PutMaterialLibrary(file.Sink(), header, model);
  return file.Save();
}

} // namespace vk0
