#include "conversion/pack_model_file.h"

#include "conversion/log_lines.h"
#include "conversion/output_paths.h"
#include "errors/errors.h"
#include "errors/import_errors.h"
#include "errors/pack_run_errors.h"
#include "import/gltf_reader.h"
#include "import/input_companions.h"
#include "import/obj_reader.h"
#include "io/file_sink.h"
#include "model/model_writer.h"
#include "os/file_identity.h"
#include "os/folders.h"
#include "os/output_file.h"
#include "os/paths.h"
#include "text/file_endings.h"
#include "text/number_text.h"
#include "textures/output_textures.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace vk0 {
namespace {

// The run's log texts, each line ending in CR LF like a conversion's.
constexpr std::string_view kLoading = "Loading data from: ";
constexpr std::string_view kObjHoldsNoValues =
    "OBJ holds no group values (Value0, Value3, Value4) and no Aux bytes: all written as 0";
constexpr std::string_view kPacked = "Loaded and packed all data";

enum class TSourceKind { Gltf, Obj };

TSourceKind SourceKindOf(const std::string& path) {
  if (EndsInAnyCase(path, ".glb") || EndsInAnyCase(path, ".gltf")) return TSourceKind::Gltf;
  if (EndsInAnyCase(path, ".obj")) return TSourceKind::Obj;
  throw ENotPackable();
}

// The model file never replaces what the run reads: the source, the
// libraries an OBJ is read with (those its mtllib lines name, and the one
// beside it, "mtl" for its last three characters), a glTF's buffer files,
// and the images either names. Files are compared by identity, so a link
// counts.
void RefuseTargetsThatAreSources(const std::string& sourcePath, const std::string& targetPath) {
  TIdentityLookup identities;
  const TFileIdentity target = identities.Of(targetPath);
  if (identities.Of(sourcePath) == target) throw EPackTargetError::IsSource();
  const TInputCompanions companions = InputCompanions(sourcePath);
  for (const std::string& library : companions.Libraries)
    if (identities.Of(library) == target) throw EPackTargetError::IsMaterialLibrary();
  for (const std::string& named : companions.Named)
    if (identities.Of(named) == target) throw EPackTargetError::IsNamedBySource();
}

// The header of the model file written, in the order the reader reports it.
void LogHeader(TConversionLog& log, const TModelHeader& header, char point) {
  for (const THeaderField field : {THeaderField::TextureCount, THeaderField::IndexCount, THeaderField::VertexCount,
                                   THeaderField::IndexPackSize, THeaderField::VertexPackSize, THeaderField::Scale})
    LogHeaderField(log, field, header, point);
}

// The source read, and one line saying what it kept beyond the mesh: for
// a glTF how much of what vk0obj's GLB carries survived, for an OBJ that it
// carries none of it.
TLooseModel ReadSource(const std::string& sourcePath, TSourceKind kind, const TImportWarning& warn, TConversionLog& log,
                       TGltfImages* images) {
  if (kind == TSourceKind::Obj) {
    TLooseModel model = ReadObjModel(sourcePath, warn);
    LogLine(log, {kObjHoldsNoValues});
    return model;
  }
  TKeptFromFile kept;
  TLooseModel model = ReadGltfModel(sourcePath, warn, &kept, images);
  LogLine(log, {KeptFromFileLine(ShownPath(sourcePath), kept)});
  return model;
}

// Each material's texture beside the model file: a glTF's image, held in
// it or named by it, otherwise the file the name finds beside the source.
void CopyTextures(const TModelFile& model, const TGltfImages& images, const std::string& sourcePath,
                  const std::string& targetPath, const TImportWarning& warn) {
  const TPackedTextureOf imageOf = [&images](const std::string& name) -> std::optional<TPackedTexture> {
    const auto image = images.find(name);
    if (image == images.end()) return std::nullopt;
    return TPackedTexture{image->second.FilePath, image->second.Bytes};
  };
  CopyPackedTextures(model.Mesh, imageOf, {ContainingFolder(sourcePath)}, {sourcePath}, targetPath, warn);
}

void RunPacking(const std::string& sourcePath, const std::string& targetPath, TConversionLog& log,
                TDecimalSymbol& symbol, const TImportWarning& warn, bool copyTextures) {
  LogConversionStarted(log);
  LogLine(log, {kLoading, ShownPath(sourcePath)});
  const TSourceKind kind = SourceKindOf(sourcePath);
  TGltfImages images;
  const TModelFile model = PackModel(ReadSource(sourcePath, kind, warn, log, copyTextures ? &images : nullptr));
  LogLine(log, {kPacked});

  RefuseTargetsThatAreSources(sourcePath, targetPath);
  symbol.WritingFiles();
  TFileSink file(targetPath);
  const TModelHeader header = WriteModelFile(model, file.Sink());
  TOutputFile saved = file.Save();
  LogHeader(log, header, symbol.ForLog());
  LogFaceGroups(log, model.Mesh);
  PlaceOutputs({&saved});
  if (copyTextures) CopyTextures(model, images, sourcePath, targetPath, warn);
  LogConversionEnded(log);
}

} // namespace

void PackModelFile(const std::string& sourcePath, const std::string& targetPath, TConversionLog& log,
                   TDecimalSymbol& symbol, const TImportWarning& warn, bool copyTextures) {
  RunRaisingOutOfMemory([&] { RunPacking(sourcePath, targetPath, log, symbol, warn, copyTextures); });
}

} // namespace vk0
