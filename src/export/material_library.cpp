#include "export/material_library.h"

#include "export/file_comments.h"
#include "text/line_list.h"
#include "text/number_text.h"

namespace vk0 {

TOutputFile WriteMaterialLibrary(const std::string& path, const TModelHeader& header, const TVarnokmesh& model) {
  TLineList lines(path);
  lines.Add(kMaterialLibraryTitle);
  lines.Add({"# Material count: ", IntegerText(header.TextureCount)});
  lines.Add({"# ", kMakerWebAddress});
  for (const TMaterialName& material : model.Materials) {
    const std::string_view name = material.Text();
    lines.Add({"newmtl material_", name});
    lines.Add({"map_Kd ", name});
    lines.Add("");
  }
  return lines.Save();
}

} // namespace vk0
