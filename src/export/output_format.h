// What a conversion writes and what it does with the textures its output
// names: the choices a run, its target paths and the command line share,
// kept apart from the run itself so that any layer can name them.
#pragma once

namespace vk0 {

enum class TOutputFormat {
  Obj, // the OBJ mesh at the target path and the MTL library beside it
  Glb, // one glTF 2.0 binary file at the target path
  Png, // a preview picture of the model at the target path
};

// What a run does with the textures its output names.
enum class TTextureHandling {
  Leave, // nothing: the outputs only name them
  Copy,  // each found texture is copied to where the output looks for it
  Embed, // GLB only: found PNG and JPEG textures are stored inside the file
};

} // namespace vk0
