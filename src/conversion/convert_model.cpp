#include "conversion/convert_model.h"

#include "conversion/log_lines.h"
#include "conversion/output_paths.h"
#include "conversion/preview_textures.h"
#include "errors/errors.h"
#include "export/glb_file.h"
#include "export/material_library.h"
#include "export/material_library_line.h"
#include "export/mesh_file.h"
#include "model/mesh_vertices.h"
#include "model/reader.h"
#include "model/unpack.h"
#include "os/file_identity.h"
#include "os/output_file.h"
#include "os/paths.h"
#include "render/preview.h"
#include "text/number_text.h"
#include "text/windows_1252.h"
#include "textures/output_textures.h"

#include <initializer_list>
#include <optional>
#include <string_view>

namespace vk0 {
namespace {

void LogSource(TConversionLog& log, const std::string& sourcePath) {
  if (FileExists(sourcePath))
    LogLine(log, {"Vk0 file: ", ShownPath(sourcePath)});
  else
    LogLine(log, {"ERROR: Cant find vk0 file: ", ShownPath(sourcePath)});
}

// The model's vertices, unpacked a chunk at a time as they are written.
TMeshVertices PackedVertices(const TModelFile& model) {
  return TMeshVertices(model.PackedVertices, model.PackedVerticesFilled, model.Header.Scale);
}

// A run never writes over the model file it reads, nor the mesh over the
// library it has just saved, whichever names the paths give those files.
// Files are compared by identity, so a link is the file it leads to.
void RefuseTargetsThatMeetOtherFiles(const std::string& sourcePath, const std::string& targetPath,
                                     const std::string& libraryPath) {
  TIdentityLookup identities; // the pair's folder looked up once
  const TFileIdentity source = identities.Of(sourcePath), target = identities.Of(targetPath),
                      library = identities.Of(libraryPath);
  if (source == target || source == library) throw ETargetError::IsSource();
  if (target == library) throw ETargetError::IsMaterialLibrary();
}

// The MTL library and the OBJ mesh, placed together at the end, library
// first, or neither.
void WriteObjAndMtl(const std::string& sourcePath, const std::string& targetPath, TConversionLog& log,
                    const TModelFile& model, TDecimalSymbol& symbol, const TConversionOptions& options) {
  const std::string libraryPath = LibraryPathFor(targetPath);
  RefuseTargetsThatMeetOtherFiles(sourcePath, targetPath, libraryPath);
  std::optional<std::string> libraryLine;
  if (options.NameLibraryInMesh) {
    libraryLine = MaterialLibraryLine(libraryPath);
    if (!libraryLine && options.Warn) options.Warn(BlankInLibraryNameWarning(LibraryFileName(libraryPath)));
  }
  symbol.WritingFiles();
  TOutputFile library = WriteMaterialLibrary(libraryPath, model.Header, model.Mesh);
  TOutputFile mesh = WriteMeshFile(
      targetPath, model.Header, model.Mesh, PackedVertices(model), [&log, &model] { LogFaceGroups(log, model.Mesh); },
      libraryLine);
  PlaceOutputs({&library, &mesh});
  if (options.Textures == TTextureHandling::Copy)
    CopyOutputTextures(model.Mesh, TextureSearchFolders(sourcePath, options.TextureFolders), sourcePath,
                       {targetPath, libraryPath}, TOutputFormat::Obj, options.Warn, options.CallTextures);
}

// What the GLB holds beyond the model: its name, and the textures stored
// in it when they are to be embedded. The name is the model file's name,
// taken as UTF-8 where it is valid UTF-8 and otherwise as Windows-1252.
TGlbContent GlbContentFor(const std::string& sourcePath, const TModelFile& model, const TConversionOptions& options) {
  TGlbContent content;
  const std::string name = ModelNameOf(sourcePath);
  content.ModelName = IsValidUtf8(name) ? name : Utf8FromWindows1252(name);
  if (options.Textures == TTextureHandling::Embed)
    content.Embedded =
        EmbeddableTextures(model.Mesh, TextureSearchFolders(sourcePath, options.TextureFolders), options.Warn);
  return content;
}

// The GLB, placed at the end. The groups are reported where the OBJ run
// reports them: after the data is loaded, before the file is written.
void WriteGlb(const std::string& sourcePath, const std::string& targetPath, TConversionLog& log,
              const TModelFile& model, TDecimalSymbol& symbol, const TConversionOptions& options) {
  if (FileIdentityOf(sourcePath) == FileIdentityOf(targetPath)) throw ETargetError::IsSource();
  symbol.WritingFiles();
  LogFaceGroups(log, model.Mesh);
  TOutputFile glb = WriteGlbFile(targetPath, model.Header, model.Mesh, PackedVertices(model),
                                 GlbContentFor(sourcePath, model, options));
  PlaceOutputs({&glb});
  if (options.Textures == TTextureHandling::Copy)
    CopyOutputTextures(model.Mesh, TextureSearchFolders(sourcePath, options.TextureFolders), sourcePath, {targetPath},
                       TOutputFormat::Glb, options.Warn, options.CallTextures);
}

// The preview picture, placed at the end, its groups reported where the
// GLB run reports them.
void WritePreview(const std::string& sourcePath, const std::string& targetPath, TConversionLog& log,
                  const TModelFile& model, TDecimalSymbol& symbol, const TConversionOptions& options) {
  if (FileIdentityOf(sourcePath) == FileIdentityOf(targetPath)) throw ETargetError::IsSource();
  symbol.WritingFiles();
  LogFaceGroups(log, model.Mesh);
  const auto textures =
      PreviewTextures(model.Mesh, TextureSearchFolders(sourcePath, options.TextureFolders), options.Warn);
  const TRgbaImage image =
      RenderPreview(model.Header, model.Mesh, PackedVertices(model), textures, options.PreviewSize);
  TOutputFile png = WritePreviewFile(targetPath, image);
  PlaceOutputs({&png});
}

// The whole run, with every failed allocation left as std::bad_alloc.
void RunConversion(const std::string& sourcePath, const std::string& targetPath, TConversionLog& log,
                   TDecimalSymbol& symbol, const TConversionOptions& options) {
  LogConversionStarted(log);
  LogSource(log, sourcePath);

  TModelFile model = ReadModelFile(sourcePath, [&log, &symbol](THeaderField field, const TModelHeader& header) {
    LogHeaderField(log, field, header, symbol.ForLog());
  });
  // The vertices are unpacked as they are written. Whether the scale can
  // unpack them does not depend on their codes, so a scale that cannot
  // fails here, before the data counts as loaded.
  if (!model.PackedVertices.empty()) UnpackVertex(TPackedVertex{}, model.Header.Scale);
  LogLine(log, {"Loaded and uncompressed all data"});

  if (options.Format == TOutputFormat::Glb)
    WriteGlb(sourcePath, targetPath, log, model, symbol, options);
  else if (options.Format == TOutputFormat::Png)
    WritePreview(sourcePath, targetPath, log, model, symbol, options);
  else
    WriteObjAndMtl(sourcePath, targetPath, log, model, symbol, options);

  LogConversionEnded(log);
}

} // namespace

void ConvertModel(const std::string& sourcePath, const std::string& targetPath, TConversionLog& log,
                  TDecimalSymbol& symbol) {
  ConvertModel(sourcePath, targetPath, log, symbol, {});
}

void ConvertModel(const std::string& sourcePath, const std::string& targetPath, TConversionLog& log,
                  TDecimalSymbol& symbol, const TConversionOptions& options) {
  // A failed allocation anywhere in the run (the reader's arrays, the
  // writers' buffers, a log line) becomes the converter's own error.
  RunRaisingOutOfMemory([&] { RunConversion(sourcePath, targetPath, log, symbol, options); });
}

} // namespace vk0
