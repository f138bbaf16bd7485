#include "conversion/pack_model_file.h"

#include "conversion/log_lines.h"
#include "conversion/output_paths.h"
#include "errors/errors.h"
#include "errors/import_errors.h"
#include "errors/pack_run_errors.h"
#include "import/gltf_reader.h"
#include "import/obj_reader.h"
#include "io/file_sink.h"
#include "model/model_writer.h"
#include "os/file_identity.h"
#include "os/output_file.h"
#include "os/paths.h"
#include "text/file_endings.h"
#include "text/number_text.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace vk0 {
namespace {

// The run's log texts, each line ending in CR LF like a conversion's.
constexpr std::string_view kStarted = "Conversion started";
constexpr std::string_view kLoading = "Loading data from: ";
constexpr std::string_view kObjHoldsNoValues =
    "OBJ holds no group values (Value0, Value3, Value4) and no Aux bytes: all written as 0";
constexpr std::string_view kPacked = "Loaded and packed all data";
constexpr std::string_view kEnded = "Conversion ended";

enum class TSourceKind { Gltf, Obj };

TSourceKind SourceKindOf(const std::string& path) {
  if (EndsInAnyCase(path, ".glb") || EndsInAnyCase(path, ".gltf")) return TSourceKind::Gltf;
  if (EndsInAnyCase(path, ".obj")) return TSourceKind::Obj;
  throw ENotPackable();
}

// The model file never replaces what the run reads: the source, or the
// library an OBJ is read with by default (beside it, "mtl" for its last
// three characters). Files are compared by identity, so a link counts.
void RefuseTargetsThatAreSources(const std::string& sourcePath, const std::string& targetPath, TSourceKind kind) {
  const TFileIdentity target = FileIdentityOf(targetPath);
  if (FileIdentityOf(sourcePath) == target) throw EPackTargetError::IsSource();
  if (kind == TSourceKind::Obj && FileIdentityOf(LibraryPathFor(sourcePath)) == target)
    throw EPackTargetError::IsMaterialLibrary();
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
TLooseModel ReadSource(const std::string& sourcePath, TSourceKind kind, const TImportWarning& warn,
                       TConversionLog& log) {
  if (kind == TSourceKind::Obj) {
    TLooseModel model = ReadObjModel(sourcePath, warn);
    LogLine(log, {kObjHoldsNoValues});
    return model;
  }
  TKeptFromFile kept;
  TLooseModel model = ReadGltfModel(sourcePath, warn, &kept);
  LogLine(log, {KeptFromFileLine(ShownPath(sourcePath), kept)});
  return model;
}

void RunPacking(const std::string& sourcePath, const std::string& targetPath, TConversionLog& log,
                TDecimalSymbol& symbol, const TImportWarning& warn) {
  log.AppendLog(kLineEnd + std::string(kStarted) + kLineEnd);
  LogLine(log, {kLoading, ShownPath(sourcePath)});
  const TSourceKind kind = SourceKindOf(sourcePath);
  const TModelFile model = PackModel(ReadSource(sourcePath, kind, warn, log));
  LogLine(log, {kPacked});

  RefuseTargetsThatAreSources(sourcePath, targetPath, kind);
  symbol.WritingFiles();
  TFileSink file(targetPath);
  const TModelHeader header = WriteModelFile(model, file.Sink());
  TOutputFile saved = file.Save();
  LogHeader(log, header, symbol.ForLog());
  LogFaceGroups(log, model.Mesh);
  PlaceOutputs({&saved});
  log.AppendLog(std::string(kEnded) + kLineEnd + kLineEnd);
}

} // namespace

void PackModelFile(const std::string& sourcePath, const std::string& targetPath, TConversionLog& log,
                   TDecimalSymbol& symbol, const TImportWarning& warn) {
  RunRaisingOutOfMemory([&] { RunPacking(sourcePath, targetPath, log, symbol, warn); });
}

} // namespace vk0
