// Converts one model file to GLB and to an OBJ that names its library.
// Usage: consumer_convert MODEL.vk0 OUTPUT (writes OUTPUT.glb, .obj, .mtl)
#include "export/glb_file.h"
#include "export/material_library.h"
#include "export/material_library_line.h"
#include "export/mesh_file.h"
#include "model/reader.h"
#include "model/unpack.h"
#include "support/model_builder.h"
#include "text/number_text.h"

#include <iostream>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  using namespace vk0;
  TModelFile model = ReadModelFile(argv[1], [](THeaderField, const TModelHeader&) {});
  UnpackVertices(model.PackedVertices, model.Header.Scale, model.Mesh.Vertices);
  const std::string out = argv[2];
  const std::vector<std::uint8_t> glb = BuildGlb(model.Header, model.Mesh);
  test::WriteBytes(out + ".glb", {reinterpret_cast<const char*>(glb.data()), glb.size()});
  DecimalPoint = '.';
  WriteMaterialLibrary(out + ".mtl", model.Header, model.Mesh);
  WriteMeshFile(out + ".obj", model.Header, model.Mesh, {});
  std::string obj = test::ReadBytes(out + ".obj");
  const std::size_t afterComments = obj.find("\r\n", obj.find("\r\n") + 2) + 2;
  obj.insert(afterComments, *MaterialLibraryLine(out + ".mtl") + "\r\n");
  test::WriteBytes(out + ".obj", obj);
  return 0;
}
