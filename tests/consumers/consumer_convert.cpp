// Converts one model file to GLB and to an OBJ that names its library.
// Usage: consumer_convert MODEL.vk0 OUTPUT (writes OUTPUT.glb, .obj, .mtl)
#include "conversion/convert_model.h"
#include "errors/errors.h"

#include <iostream>

namespace {

class TSilentLog : public vk0::TConversionLog {
public:
  void AppendLog(const std::string&) override {}
};

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string out = argv[2];
  TSilentLog log;
  try {
    vk0::ConvertModel(argv[1], out + ".glb", log, {vk0::TOutputFormat::Glb, false, {}});
    vk0::ConvertModel(argv[1], out + ".obj", log, {vk0::TOutputFormat::Obj, true, {}});
  } catch (const vk0::Exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  return 0;
}
