/*
 * Builds a GLB in two passes: PlanGlb settles the layout, the JSON document and the exact file
 * size, then PutGlb streams the bytes that the plan describes. The model and vertices given to
 * PutGlb must be those that were planned, and the images behind the plan's pointers must stay
 * alive until it returns.
 */
#include "export/glb_file.h"

#include "errors/errors.h"
#include "export/material_switches.h"
#include "io/buffered_sink.h"
#include "io/file_sink.h"
#include "io/memory_sink.h"
#include "model/code_round_trip.h"

#include <cmath>

namespace vk0 {
namespace {

// The scale the positions are shown with: the model's, with 1 on each axis
// whose scale is not finite, where no glTF position could show the codes.
TScale ShownScale(const TScale& scale) {
  // Zero and subnormal scales are finite and stay: (0, infinity, 2) is shown as (0, 1, 2).
  const auto shown = [](float range) { return std::isfinite(range) ? range : 1.0f; };
  return {shown(scale.X), shown(scale.Y), shown(scale.Z)};
}

} // namespace

TGlbPlan PlanGlb(const TModelHeader& header, const TVarnokmesh& model, const TMeshVertices& vertices,
                 const TGlbContent& content) {
  TGlbPlan plan;
  plan.Triangles = TriangleCount(header, model);
  plan.ShownScale = ShownScale(header.Scale);
  // The bounds use the same shown scale as PutGlb's mesh data, so the document's limits match the
  // positions written.
  const std::optional<TGlbBounds> bounds = GlbMeshBounds(vertices.WithScale(plan.ShownScale), plan.Triangles);
  if (bounds) {
    const bool wideIndices = plan.Triangles > 0 && GlbNeedsWideIndices(model, vertices.size(), plan.Triangles);
    // The file carries the position codes only where some would not come
    // back from its float. Texture coordinates always come back (U is
    // written as it is, and 1 + V stays nearest its own code).
    const bool carriesCodes = SomePositionCodeLost(vertices, header.Scale);
    plan.Binary = GlbBinaryLayout(vertices.size(), plan.Triangles, wideIndices, carriesCodes);
  }
  plan.Document = GlbDocument(header, model, vertices.size(), plan.Triangles, content, plan.Binary, bounds);
  // PutGlb repeats this condition; if the two differed, the size in the file's header would not
  // match its bytes.
  const bool hasBinaryChunk = plan.Document.ChunkLength > 0 || plan.Binary;
  plan.FileSize =
      GlbFileSize(plan.Document.Json.size(), hasBinaryChunk ? std::optional(plan.Document.ChunkLength) : std::nullopt);
  // The GLB header stores its length in 32 bits, so the size is compared while still 64 bits wide.
  if (plan.FileSize > kGlbMaxFileSize) throw EGlbTooLarge(plan.FileSize);
  return plan;
}

void PutGlb(const TByteSink& sink, const TGlbPlan& plan, const TVarnokmesh& model, const TMeshVertices& vertices) {
  TBufferedSink bytes(sink);
  PutGlbJsonChunk(bytes, plan.FileSize, plan.Document.Json);
  if (plan.Document.ChunkLength > 0 || plan.Binary) {
    PutGlbBinaryChunkHeader(bytes, plan.Document.ChunkLength);
    std::uint64_t written = 0;
    if (plan.Binary) {
      PutGlbMeshData(bytes, model, vertices.WithScale(plan.ShownScale), *plan.Binary, plan.Triangles);
      written = plan.Binary->ByteLength;
    }
    for (const TGlbImage* image : plan.Document.Images) {
      // Padding goes before an image, not into its length: after 10 mesh bytes, a 5-byte image
      // starts at 12 and written becomes 17, then the last padding fills the chunk to 20.
      PutGlbPadding(bytes, written);
      bytes.Put(image->Bytes.data(), image->Bytes.size());
      written = GlbPadded(written) + image->Bytes.size();
    }
    PutGlbPadding(bytes, written);
  }
  bytes.Flush();
}

std::vector<std::uint8_t> BuildGlb(const TModelHeader& header, const TVarnokmesh& model, const TGlbContent& content) {
  const TMeshVertices vertices(model.Vertices);
  const TGlbPlan plan = PlanGlb(header, model, vertices, content);
  std::vector<std::uint8_t> file;
  file.reserve(plan.FileSize);
  PutGlb(MemorySink(file), plan, model, vertices);
  return file;
}

TOutputFile WriteGlbFile(const std::string& path, const TModelHeader& header, const TVarnokmesh& model) {
  return WriteGlbFile(path, header, model, TMeshVertices(model.Vertices));
}

TOutputFile WriteGlbFile(const std::string& path, const TModelHeader& header, const TVarnokmesh& model,
                         const TMeshVertices& vertices, const TGlbContent& content) {
  const TGlbPlan plan = PlanGlb(header, model, vertices, content);
  // Created only after planning, so a refused model leaves the path untouched.
  TOutputFile file(path);
  PutGlb(OutputFileSink(file), plan, model, vertices);
  file.Close();
  return file;
}

} // namespace vk0
