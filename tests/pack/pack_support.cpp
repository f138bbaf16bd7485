/*
 * Runs the real vk0pack and vk0obj as child processes and reads model files back as plain values
 * that tests can compare. Both programs go through one helper that evens out line ends.
 */
#include "pack/pack_support.h"

#include "model/reader.h"

namespace vk0::pack::test {
namespace {

std::string LinesEndingInLf(std::string text) {
#ifdef _WIN32
  // Erasing the CR leaves the LF at the same index, where the search resumes: "a\r\nb" becomes
  // "a\nb". A CR without an LF stays.
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;) text.erase(at, 1);
#endif
  return text;
}

TRun Run(const std::string& program, const std::vector<std::string>& args,
         const vk0::test::TChildOptions& options = {}) {
  const auto run = vk0::test::RunChild(program, args, options);
  return {run.Status, LinesEndingInLf(run.Out), LinesEndingInLf(run.Err)};
}

} // namespace

TRun RunPack(const std::vector<std::string>& args, const vk0::test::TChildOptions& options) {
  return Run(VK0PACK_PATH, args, options);
}
TRun RunObj(const std::vector<std::string>& args) { return Run(VK0OBJ_PATH, args); }

TContents ContentsOf(const std::string& modelPath) {
  const TModelFile file = ReadModelFile(modelPath, [](THeaderField, const TModelHeader&) {});
  TContents contents{
      file.Header.TextureCount, file.Header.IndexCount, file.Header.VertexCount, file.Header.Scale, {}, {}, {}, {}};
  contents.Materials.assign(file.Mesh.Materials.begin(), file.Mesh.Materials.end());
  contents.Groups.assign(file.Mesh.Groups.begin(), file.Mesh.Groups.end());
  contents.Indices.assign(file.Mesh.Indices.begin(), file.Mesh.Indices.end());
  // Only the filled part is copied, since the array may be longer than the vertices it holds.
  contents.Vertices.assign(file.PackedVertices.begin(), file.PackedVertices.begin() + file.PackedVerticesFilled);
  return contents;
}

} // namespace vk0::pack::test
