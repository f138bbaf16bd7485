// A run's textures brought along with its output (--textures): each
// material's texture found beside the model or in further folders, then
// copied to where the output looks for it, or read to be stored in a GLB.
#pragma once

#include "export/glb_file.h"
#include "export/output_format.h"
#include "model/model.h"
#include "textures/call_textures.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vk0 {

using TTextureWarning = std::function<void(const std::string& warning)>;

// Where a run looks for the textures: the model file's own folder, then
// the further folders in order.
std::vector<std::string> TextureSearchFolders(const std::string& sourcePath, const std::vector<std::string>& more);

// Copies the texture of each material name (each name once, in the
// model's order) to where the output at outputPath looks for it. Each of
// these gets a warning and is skipped: a name not found, or finding no
// regular file; one whose place lies outside the output's folder, or is
// reached through a link or a file on the way down from that folder (never
// followed, never replaced); one whose place is the model file or one of
// the run's outputs, or with a call, one of the call's FILEs or outputs;
// and with a call, one whose place another model of it has claimed for a
// file with other bytes. Raises the first copy that fails.
void CopyOutputTextures(const TVarnokmesh& model, const std::vector<std::string>& folders,
                        const std::string& sourcePath, const std::vector<std::string>& outputPaths,
                        TOutputFormat format, const TTextureWarning& warn, TCallTextures* call = nullptr);

// A texture of a packed model's material as its source gives it: the file
// the source names, or the bytes it holds (FilePath empty).
struct TPackedTexture {
  std::string FilePath;
  std::vector<std::uint8_t> Bytes;
};
using TPackedTextureOf = std::function<std::optional<TPackedTexture>(const std::string& name)>;

// Writes the texture of each material name (each once, in the model's
// order) beside the model file at modelPath, under the name as the model
// holds it (its bytes, as an OBJ's library names a texture): what
// textureOf gives for the name, otherwise the file the name finds in the
// folders. As CopyOutputTextures, a name whose place lies outside the
// model file's folder, one not found and one whose place is a file the
// run reads (readPaths) or the model file each get a warning and are
// skipped. Raises the first copy that fails.
void CopyPackedTextures(const TVarnokmesh& model, const TPackedTextureOf& textureOf,
                        const std::vector<std::string>& folders, const std::vector<std::string>& readPaths,
                        const std::string& modelPath, const TTextureWarning& warn);

// The PNG and JPEG textures of the material names, read whole, to be
// stored in a GLB, by name. A name not found, finding no regular file, or
// found and neither PNG nor JPEG, gets a warning and stays a URI. Raises
// EGlbTooLarge, before reading any, when the textures found together hold
// more than a GLB can, and a found file that cannot be read.
std::map<std::string, TGlbImage> EmbeddableTextures(const TVarnokmesh& model, const std::vector<std::string>& folders,
                                                    const TTextureWarning& warn);

} // namespace vk0
