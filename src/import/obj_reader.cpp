#include "import/obj_reader.h"

#include "errors/import_errors.h"
#include "export/material_library_line.h"
#include "import/imported_triangles.h"
#include "import/material_record.h"
#include "import/obj_reader_numbers.h"
#include "import/tinyobjloader.h"
#include "import/whole_file.h"
#include "model/file_axes.h"
#include "os/processor_count.h"
#include "text/path_text.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <istream>
#include <map>
#include <mutex>
#include <streambuf>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace vk0 {
namespace {

// The text is read in pieces of about this size, side by side, each piece
// ending at a line's end. How it is cut changes nothing in the model.
constexpr std::size_t kPieceBytes = std::size_t{1} << 19;
// A file is read this much at a time, its whole pieces read meanwhile.
constexpr std::size_t kFileStepBytes = std::size_t{1} << 20;

constexpr std::int64_t kNoTexCoord = -1;

struct TCorner {
  std::int64_t Position; // from 0; may lie outside the file's positions
  std::int64_t TexCoord; // from 0, or kNoTexCoord
};

// A usemtl line: the material it names (the whole rest of the line, blanks
// included, as vk0obj writes them) and the number, in its piece, of the
// face it comes before.
struct TSwitch {
  std::string Name;
  std::size_t FirstFace;
};

// A relative index that counts back past the start of its piece: whether
// it names anything depends on the pieces before.
struct TCountingBack {
  std::string_view Line;
  std::size_t Corner, Part; // part 0 the position, 1 the texture coordinate
  std::int64_t FromPieceStart;
};

// A piece of the OBJ's text and what tinyobjloader hands over from it, in
// the file's order. Positive indices are final; relative ones are counted
// from the piece's start until the pieces are joined.
struct TPiece {
  std::string_view Text;
  std::vector<float> Positions; // x, y, z
  std::vector<float> TexCoords; // u, v
  bool HasNormals = false, HasLines = false, HasPoints = false;
  std::size_t ShortFaces = 0;
  std::vector<TCorner> Corners;
  std::vector<std::uint32_t> FaceCorners; // each face's number of corners
  std::size_t Triangles = 0;              // those faces make
  std::vector<TSwitch> Switches;
  std::vector<std::string> LibraryNames;                         // of the mtllib lines
  std::vector<std::size_t> RelativePositions, RelativeTexCoords; // corners counted from the piece's start
  std::vector<TCountingBack> CountingBack;
  std::optional<TObjLineFault> Fault; // the first line whose numbers do not fit; reading stopped there
  std::string_view FaultLine;
  std::exception_ptr Failure;
};

// A piece of text as tinyobjloader reads it, without a copy, telling which
// line it has just read.
class TTextBuffer : public std::streambuf {
public:
  explicit TTextBuffer(std::string_view text) {
    char* begin = const_cast<char*>(text.data()); // only ever read
    setg(begin, begin, begin + text.size());
  }

  // The line tinyobjloader has just read whole, without its end (LF, CR LF
  // or CR, as it takes them).
  std::string_view LastLine() const {
    const char* end = gptr();
    if (end > eback() && end[-1] == '\n') --end;
    if (end > eback() && end[-1] == '\r') --end;
    const char* start = end;
    while (start > eback() && start[-1] != '\n' && start[-1] != '\r') --start;
    return std::string_view(start, static_cast<std::size_t>(end - start));
  }

  // Where reading has got to: the start of the next line.
  const char* Position() const { return gptr(); }

  // Makes the reader see the end of the text.
  void Stop() { setg(eback(), egptr(), egptr()); }
};

// The keyword test tinyobjloader makes: the line, after blanks, starts
// with the letter and a blank.
bool StartsWithKeyword(std::string_view line, char letter) {
  const std::size_t start = line.find_first_not_of(" \t");
  return start != std::string_view::npos && start + 1 < line.size() && line[start] == letter &&
         (line[start + 1] == ' ' || line[start + 1] == '\t');
}

// Reads one piece with tinyobjloader's streaming interface.
class TPieceReader {
public:
  explicit TPieceReader(TPiece& piece) : piece_(piece), buffer_(piece.Text), scanned_(piece.Text.data()) {}

  void Read() {
    // Room, for any file vk0obj writes and most others, for what the piece
    // holds, so that it grows in one step: memory not used is not touched.
    const std::size_t bytes = piece_.Text.size();
    piece_.Corners.reserve(bytes / 8);
    piece_.FaceCorners.reserve(bytes / 24);
    piece_.Positions.reserve(bytes / 8);
    piece_.TexCoords.reserve(bytes / 8);
    tinyobj::callback_t callbacks;
    callbacks.vertex_cb = &OnVertex;
    callbacks.texcoord_cb = &OnTexCoord;
    callbacks.normal_cb = &OnNormal;
    callbacks.index_cb = &OnFace;
    callbacks.usemtl_cb = &OnUseMaterial;
    std::istream stream(&buffer_);
    TLibraryNames libraries(piece_.LibraryNames);
    std::string warnings, errors;
    tinyobj::LoadObjWithCallback(stream, callbacks, this, &libraries, &warnings, &errors);
    if (!piece_.Fault) ScanSkipped(piece_.Text.data() + piece_.Text.size());
  }

private:
  // Takes note of the libraries the mtllib lines name, reading none.
  class TLibraryNames : public tinyobj::MaterialReader {
  public:
    explicit TLibraryNames(std::vector<std::string>& names) : names_(names) {}
    bool operator()(const std::string& name, std::vector<tinyobj::material_t>*, std::map<std::string, int>*,
                    std::string*, std::string*) override {
      names_.push_back(name);
      return false;
    }

  private:
    std::vector<std::string>& names_;
  };

  static TPieceReader& Of(void* reader) { return *static_cast<TPieceReader*>(reader); }

  static void OnVertex(void* reader, tinyobj::real_t x, tinyobj::real_t y, tinyobj::real_t z, tinyobj::real_t) {
    const float values[] = {x, y, z};
    Of(reader).TakeCoordinates(values, 3, Of(reader).piece_.Positions);
  }

  static void OnTexCoord(void* reader, tinyobj::real_t u, tinyobj::real_t v, tinyobj::real_t) {
    const float values[] = {u, v};
    Of(reader).TakeCoordinates(values, 1, Of(reader).piece_.TexCoords);
  }

  static void OnNormal(void* reader, tinyobj::real_t, tinyobj::real_t, tinyobj::real_t) {
    Of(reader).LineRead();
    Of(reader).piece_.HasNormals = true;
  }

  static void OnFace(void* reader, tinyobj::index_t* indices, int count) {
    Of(reader).TakeFace(std::span(indices, static_cast<std::size_t>(count)));
  }

  static void OnUseMaterial(void* reader, const char* name, int) {
    TPiece& piece = Of(reader).piece_;
    Of(reader).LineRead();
    piece.Switches.push_back({name, piece.FaceCorners.size()});
  }

  // The line just read, after noting the lines tinyobjloader passed over.
  std::string_view LineRead() {
    const std::string_view line = buffer_.LastLine();
    ScanSkipped(line.data());
    scanned_ = buffer_.Position();
    return line;
  }

  // Lines and points, which the streaming interface passes over, in the
  // text not yet looked at up to end.
  void ScanSkipped(const char* end) {
    for (std::string_view rest(scanned_, static_cast<std::size_t>(end - scanned_));
         !rest.empty() && !(piece_.HasLines && piece_.HasPoints);) {
      std::size_t lineEnd = 0;
      while (lineEnd < rest.size() && rest[lineEnd] != '\n' && rest[lineEnd] != '\r') ++lineEnd;
      const std::string_view line = rest.substr(0, lineEnd);
      piece_.HasLines |= StartsWithKeyword(line, 'l');
      piece_.HasPoints |= StartsWithKeyword(line, 'p');
      rest.remove_prefix(std::min(lineEnd + 1, rest.size()));
    }
    scanned_ = end;
  }

  void Fail(const TObjLineFault& fault, std::string_view line) {
    piece_.Fault = fault;
    piece_.FaultLine = line;
    buffer_.Stop();
  }

  void TakeCoordinates(std::span<const float> values, std::size_t required, std::vector<float>& into) {
    const std::string_view line = LineRead();
    if (const auto fault = CheckCoordinateLine(line, values, required)) return Fail(*fault, line);
    into.insert(into.end(), values.begin(), values.end());
  }

  void TakeFace(std::span<const tinyobj::index_t> indices) {
    const std::string_view line = LineRead();
    if (const auto fault = CheckFaceLine(line)) return Fail(*fault, line);
    if (indices.size() < 3) {
      ++piece_.ShortFaces;
      return;
    }
    for (std::size_t i = 0; i < indices.size(); ++i) {
      const tinyobj::index_t& index = indices[i];
      if (index.normal_index != 0) piece_.HasNormals = true;
      piece_.Corners.push_back({Index(line, i, 0, index.vertex_index),
                                index.texcoord_index == 0 ? kNoTexCoord : Index(line, i, 1, index.texcoord_index)});
    }
    piece_.FaceCorners.push_back(static_cast<std::uint32_t>(indices.size()));
    piece_.Triangles += indices.size() - 2;
  }

  // An OBJ index from 1, or from the end when negative, as a number from
  // 0; a relative one counted from the piece's start.
  std::int64_t Index(std::string_view line, std::size_t corner, std::size_t part, int index) {
    if (index > 0) return index - 1;
    const std::size_t countSoFar = part == 0 ? piece_.Positions.size() / 3 : piece_.TexCoords.size() / 2;
    const std::int64_t fromPieceStart = static_cast<std::int64_t>(countSoFar) + index;
    (part == 0 ? piece_.RelativePositions : piece_.RelativeTexCoords).push_back(piece_.Corners.size());
    if (fromPieceStart < 0) piece_.CountingBack.push_back({line, corner, part, fromPieceStart});
    return fromPieceStart;
  }

  TPiece& piece_;
  TTextBuffer buffer_;
  const char* scanned_; // where the lines not yet looked at for lines and points start
};

// The pieces of a text that may arrive a step at a time, handed to the
// readers as each is whole: each piece ends after the first line feed
// kPieceBytes or more after its start (the last at the text's end), so the
// cuts depend on the text alone.
class TPieceFeed {
public:
  // The text arrived so far, from its start; last when it is all there.
  void Arrived(std::string_view text, bool last) {
    const std::lock_guard lock(mutex_);
    while (cut_ < text.size()) {
      std::size_t end = text.size();
      if (text.size() - cut_ > kPieceBytes) {
        const std::size_t lineFeed = text.find('\n', cut_ + kPieceBytes);
        if (lineFeed != std::string_view::npos) end = lineFeed + 1;
      }
      if (end == text.size() && !last) break;
      pieces_.emplace_back().Text = text.substr(cut_, end - cut_);
      cut_ = end;
    }
    complete_ = last;
    ready_.notify_all();
  }

  // No more text will come, after a failure.
  void Stop() {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    ready_.notify_all();
  }

  // The next piece to read, once there is one; nothing when every piece has
  // been taken, or the feed stopped.
  TPiece* Next() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return taken_ < pieces_.size() || complete_ || stopped_; });
    if (stopped_ || taken_ == pieces_.size()) return nullptr;
    return &pieces_[taken_++];
  }

  std::deque<TPiece> Pieces() && { return std::move(pieces_); }

private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<TPiece> pieces_; // which keeps its pieces in place as it grows
  std::size_t cut_ = 0, taken_ = 0;
  bool complete_ = false, stopped_ = false;
};

// Reads the pieces of the text that deliver hands to the feed, side by side
// on as many threads as there are processors to use (on this one alone, after
// the text is all there, where no thread can be started). What a piece's
// reading raised is kept with it; what deliver raises is raised.
std::deque<TPiece> ReadPieces(std::size_t textBytes, const std::function<void(TPieceFeed&)>& deliver) {
  TPieceFeed feed;
  const auto readEach = [&feed] {
    while (TPiece* piece = feed.Next()) {
      try {
        TPieceReader(*piece).Read();
      } catch (...) {
        piece->Failure = std::current_exception();
      }
    }
  };
  {
    std::vector<std::jthread> helpers;
    try {
      const std::size_t pieceCount = textBytes / kPieceBytes + 1;
      for (std::size_t i = 1; i < std::min<std::size_t>(pieceCount, UsableProcessorCount()); ++i)
        helpers.emplace_back(readEach);
    } catch (const std::system_error&) {}
    try {
      deliver(feed);
    } catch (...) {
      feed.Stop();
      throw;
    }
    readEach();
  }
  return std::move(feed).Pieces();
}

// Runs work(i) for every i below count: side by side on as many threads
// as there are processors to use, or on this one alone where no thread can
// be started or inOrder is set. Once work(i) raises, no work after i is
// started. What each raised, by i.
std::vector<std::exception_ptr> SideBySide(std::size_t count, bool inOrder,
                                           const std::function<void(std::size_t)>& work) {
  std::vector<std::exception_ptr> failures(count);
  std::atomic<std::size_t> next = 0, firstFailed = count;
  const auto worker = [&] {
    for (std::size_t i; (i = next++) < count && i < firstFailed;) {
      try {
        work(i);
      } catch (...) {
        failures[i] = std::current_exception();
        for (std::size_t failed = firstFailed; i < failed && !firstFailed.compare_exchange_weak(failed, i);) {}
      }
    }
  };
  std::vector<std::jthread> helpers;
  const std::size_t helperCount = inOrder || count < 2 ? 0 : std::min<std::size_t>(count, UsableProcessorCount()) - 1;
  try {
    for (std::size_t i = 0; i < helperCount; ++i) helpers.emplace_back(worker);
  } catch (const std::system_error&) {}
  worker();
  return failures;
}

// The line number (from 1) of a line that starts at lineStart in the text,
// counting line ends as tinyobjloader does: LF, CR LF and CR.
std::uint64_t LineNumber(std::string_view text, const char* lineStart) {
  std::uint64_t number = 1;
  const std::string_view before = text.substr(0, static_cast<std::size_t>(lineStart - text.data()));
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == '\n' || before[i] == '\r') ++number;
    if (before[i] == '\r' && i + 1 < before.size() && before[i + 1] == '\n') ++i;
  }
  return number;
}

EImportError FaultError(const std::string& sourceName, std::uint64_t line, const TObjLineFault& fault) {
  switch (fault.Fault) {
  case TObjNumberFault::NotANumber: return EImportError::NotANumber(sourceName, line, fault.Text);
  case TObjNumberFault::NotACorner: return EImportError::NotACorner(sourceName, line, fault.Text);
  case TObjNumberFault::OutOfRange: return EImportError::NumberOutOfRange(sourceName, line, fault.Text);
  case TObjNumberFault::NotFinite: return EImportError::NumberNotFinite(sourceName, line, fault.Text);
  case TObjNumberFault::NoVertex: return EImportError::IndexOfNothing(sourceName, line, fault.Text, "vertex");
  case TObjNumberFault::NoTexCoord:
    return EImportError::IndexOfNothing(sourceName, line, fault.Text, "texture coordinate");
  case TObjNumberFault::NoNormal: return EImportError::IndexOfNothing(sourceName, line, fault.Text, "normal");
  case TObjNumberFault::TooFewNumbers: return EImportError::TooFewNumbers(sourceName, line, fault.Text);
  }
  return EImportError::NotANumber(sourceName, line, fault.Text);
}

// What the whole file hands over: the pieces joined, every index final.
struct TObjContent {
  std::vector<float> Positions; // x, y, z
  std::vector<float> TexCoords; // u, v
  bool HasNormals = false, HasLines = false, HasPoints = false;
  std::size_t ShortFaces = 0;
  std::deque<TPiece> Pieces;            // their corners, faces and switches
  std::vector<std::string> SwitchNames; // every usemtl line's, in order
  std::vector<std::string> LibraryNames;
};

// Joins the pieces in order, raising for the first line whose numbers do
// not fit or whose relative index counts back past the first.
void Join(TObjContent& content, std::string_view text, const std::string& sourceName) {
  std::size_t positionBase = 0, texCoordBase = 0;
  for (TPiece& piece : content.Pieces) {
    if (piece.Failure) std::rethrow_exception(piece.Failure);
    for (const TCountingBack& back : piece.CountingBack) {
      if (back.FromPieceStart + static_cast<std::int64_t>(back.Part == 0 ? positionBase : texCoordBase) >= 0) continue;
      const TObjLineFault fault{back.Part == 0 ? TObjNumberFault::NoVertex : TObjNumberFault::NoTexCoord,
                                CornerPart(back.Line, back.Corner, back.Part)};
      throw FaultError(sourceName, LineNumber(text, back.Line.data()), fault);
    }
    if (piece.Fault) throw FaultError(sourceName, LineNumber(text, piece.FaultLine.data()), *piece.Fault);
    for (const std::size_t corner : piece.RelativePositions)
      piece.Corners[corner].Position += static_cast<std::int64_t>(positionBase);
    for (const std::size_t corner : piece.RelativeTexCoords)
      piece.Corners[corner].TexCoord += static_cast<std::int64_t>(texCoordBase);
    positionBase += piece.Positions.size() / 3;
    texCoordBase += piece.TexCoords.size() / 2;
  }
  content.Positions.reserve(3 * positionBase);
  content.TexCoords.reserve(2 * texCoordBase);
  for (TPiece& piece : content.Pieces) {
    content.Positions.insert(content.Positions.end(), piece.Positions.begin(), piece.Positions.end());
    content.TexCoords.insert(content.TexCoords.end(), piece.TexCoords.begin(), piece.TexCoords.end());
    piece.Positions = {}, piece.TexCoords = {};
    content.HasNormals |= piece.HasNormals;
    content.HasLines |= piece.HasLines;
    content.HasPoints |= piece.HasPoints;
    content.ShortFaces += piece.ShortFaces;
    for (const TSwitch& change : piece.Switches) content.SwitchNames.push_back(change.Name);
    std::move(piece.LibraryNames.begin(), piece.LibraryNames.end(), std::back_inserter(content.LibraryNames));
    piece.CountingBack = {}, piece.Text = {}, piece.FaultLine = {};
  }
}

TObjContent StreamedContent(std::string_view objText, const std::string& sourceName) {
  TObjContent content;
  content.Pieces = ReadPieces(objText.size(), [objText](TPieceFeed& feed) { feed.Arrived(objText, true); });
  Join(content, objText, sourceName);
  return content;
}

// The file's content, its pieces read while the next steps of the file arrive.
TObjContent StreamedContent(TFileInSteps& file, const std::string& sourceName) {
  TObjContent content;
  content.Pieces = ReadPieces(file.Size(), [&file](TPieceFeed& feed) {
    while (file.ReadStep(kFileStepBytes)) feed.Arrived(file.Arrived(), false);
    feed.Arrived(file.Arrived(), true);
  });
  Join(content, file.Arrived(), sourceName);
  return content;
}

// The library's materials, by their newmtl names. tinyobjloader ends the
// list with a nameless default material, which no newmtl line made.
std::vector<tinyobj::material_t> LibraryMaterials(const std::optional<std::string>& libraryText) {
  std::vector<tinyobj::material_t> materials;
  if (!libraryText) return materials;
  std::map<std::string, int> numbers;
  TTextBuffer buffer(*libraryText);
  std::istream stream(&buffer);
  std::string warnings, errors;
  tinyobj::LoadMtl(&numbers, &materials, &stream, &warnings, &errors);
  std::erase_if(materials, [](const tinyobj::material_t& material) { return material.name.empty(); });
  return materials;
}

// The records: one per usemtl line, in the file's order, then one per
// newmtl line of the library that is left over when each usemtl line has
// taken one of its name.
class TRecords {
public:
  TRecords(const std::vector<tinyobj::material_t>& library, const std::string& sourceName)
      : library_(library), sourceName_(sourceName) {
    for (const tinyobj::material_t& material : library)
      if (!material.diffuse_texname.empty()) textureOf_.try_emplace(material.name, material.diffuse_texname);
  }

  std::vector<TMaterialName> Of(const std::vector<std::string>& switchNames) const {
    std::vector<TMaterialName> records;
    std::unordered_map<std::string, std::size_t> uses;
    for (const std::string& name : switchNames) {
      records.push_back(Record(name));
      ++uses[name];
    }
    for (const tinyobj::material_t& material : library_) {
      const auto used = uses.find(material.name);
      if (used != uses.end() && used->second > 0)
        --used->second;
      else
        records.push_back(Record(material.name));
    }
    return records;
  }

private:
  // A material is named after vk0obj's prefix, otherwise its texture's file
  // name, otherwise as it is.
  TMaterialName Record(const std::string& objName) const {
    if (const auto name = NameAfterPrefix(objName)) return RecordFromObjText(sourceName_, *name);
    if (const auto texture = textureOf_.find(objName); texture != textureOf_.end())
      return RecordFromObjText(sourceName_, FileNameOf(texture->second, kNamedFilePaths));
    return RecordFromObjText(sourceName_, objName);
  }

  const std::vector<tinyobj::material_t>& library_;
  const std::string& sourceName_;
  std::unordered_map<std::string, std::string> textureOf_; // the first map_Kd of each name
};

// Whether every corner numbers its position and texture coordinate alike,
// with as many of each.
bool NumberedAlike(const TObjContent& content) {
  if (content.Positions.size() / 3 != content.TexCoords.size() / 2) return false;
  for (const TPiece& piece : content.Pieces)
    for (const TCorner& corner : piece.Corners)
      if (corner.Position != corner.TexCoord) return false;
  return true;
}

// Where a piece's triangles start: their first number (from 0), the
// number of its first usemtl line, and the material in use before it.
struct TPieceStart {
  std::size_t Triangle, Switch;
  std::optional<std::size_t> Material;
};

// A piece's triangles, three corners each in the pack's order, with the
// material of each run of them.
struct TPieceTriangles {
  std::vector<std::uint32_t> Corners;
  std::vector<std::pair<std::optional<std::size_t>, std::size_t>> Runs; // material, triangles
};

class TObjImport {
public:
  TObjImport(const TObjContent& content, const std::string& sourceName)
      : content_(content), sourceName_(sourceName), positionCount_(content.Positions.size() / 3),
        texCoordCount_(content.TexCoords.size() / 2), alike_(NumberedAlike(content)) {}

  // The pieces' triangles are made side by side where the vertices are the
  // positions, and in the file's order where they are made on first use.
  void Run(const std::vector<TMaterialName>& records, TLooseModel& model) {
    if (alike_)
      for (std::size_t i = 0; i < positionCount_; ++i)
        model.Vertices.push_back(Vertex(static_cast<std::int64_t>(i), static_cast<std::int64_t>(i)));
    else
      firstOfPosition_.assign(positionCount_, kNone);
    const std::vector<TPieceStart> starts = PieceStarts();
    std::vector<TPieceTriangles> made(content_.Pieces.size());
    const std::vector<std::exception_ptr> failures = SideBySide(
        made.size(), !alike_, [&](std::size_t i) { made[i] = PieceTriangles(content_.Pieces[i], starts[i], model); });
    TImportedTriangles triangles;
    triangles.Reserve(starts.empty() ? 0 : starts.back().Triangle + content_.Pieces.back().Triangles);
    for (std::size_t i = 0; i < made.size(); ++i) {
      if (failures[i]) std::rethrow_exception(failures[i]);
      std::span<const std::uint32_t> corners(made[i].Corners);
      for (const auto& [material, count] : made[i].Runs) {
        triangles.AddRun(corners.first(3 * count), material);
        corners = corners.subspan(3 * count);
      }
      made[i] = {};
    }
    triangles.Finish(records, model);
  }

private:
  static constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);

  std::vector<TPieceStart> PieceStarts() const {
    std::vector<TPieceStart> starts;
    TPieceStart start{0, 0, std::nullopt};
    for (const TPiece& piece : content_.Pieces) {
      starts.push_back(start);
      start.Triangle += piece.Triangles;
      start.Switch += piece.Switches.size();
      if (!piece.Switches.empty()) start.Material = start.Switch - 1;
    }
    return starts;
  }

  // A piece's triangles: each face the fan (1, k, k + 1), each triangle
  // reversed (vk0obj reverses each triangle).
  TPieceTriangles PieceTriangles(const TPiece& piece, const TPieceStart& start, TLooseModel& model) {
    TPieceTriangles made;
    made.Corners.reserve(3 * piece.Triangles);
    std::optional<std::size_t> material = start.Material;
    std::size_t nextSwitch = 0, triangleNumber = start.Triangle;
    std::vector<std::uint32_t> vertices;
    const TCorner* corners = piece.Corners.data();
    for (std::size_t face = 0; face < piece.FaceCorners.size(); ++face) {
      for (; nextSwitch < piece.Switches.size() && piece.Switches[nextSwitch].FirstFace == face; ++nextSwitch)
        material = start.Switch + nextSwitch;
      const std::size_t count = piece.FaceCorners[face];
      for (std::size_t k = 1; k + 1 < count; ++k) CheckCorners(corners, k, triangleNumber + k);
      vertices.clear();
      for (std::size_t i = 0; i < count; ++i) vertices.push_back(VertexOf(corners[i], model));
      for (std::size_t k = 1; k + 1 < count; ++k) {
        const auto triangle = ReversedCorners(vertices[0], vertices[k], vertices[k + 1]);
        made.Corners.insert(made.Corners.end(), triangle.begin(), triangle.end());
      }
      if (made.Runs.empty() || made.Runs.back().first != material) made.Runs.emplace_back(material, 0);
      made.Runs.back().second += count - 2;
      triangleNumber += count - 2;
      corners += count;
    }
    return made;
  }

  // The model's vertex of a corner: the position's own where the file
  // numbers alike, otherwise one per distinct pair, in the order of first
  // use (those of a position chained from its first).
  std::uint32_t VertexOf(const TCorner& corner, TLooseModel& model) {
    if (alike_) return static_cast<std::uint32_t>(corner.Position);
    std::uint32_t* link = &firstOfPosition_[static_cast<std::size_t>(corner.Position)];
    while (*link != kNone) {
      if (vertexTexCoords_[*link] == corner.TexCoord) return *link;
      link = &nextOfPosition_[*link];
    }
    const auto added = static_cast<std::uint32_t>(model.Vertices.size());
    *link = added;
    model.Vertices.push_back(Vertex(corner.Position, corner.TexCoord));
    vertexTexCoords_.push_back(corner.TexCoord);
    nextOfPosition_.push_back(kNone);
    return added;
  }

  // Raises for a corner of the triangle (1, k, k + 1) of the face outside the file's numbers.
  void CheckCorners(const TCorner* face, std::size_t k, std::size_t triangleNumber) const {
    for (const std::size_t i : {std::size_t{0}, k, k + 1}) {
      const TCorner& corner = face[i];
      if (corner.Position < 0 || static_cast<std::size_t>(corner.Position) >= positionCount_)
        throw EImportError::VertexOutOfRange(sourceName_, triangleNumber,
                                             static_cast<std::uint64_t>(corner.Position + 1), positionCount_);
      if (corner.TexCoord != kNoTexCoord &&
          (corner.TexCoord < 0 || static_cast<std::size_t>(corner.TexCoord) >= texCoordCount_))
        throw EImportError::TexCoordOutOfRange(sourceName_, triangleNumber,
                                               static_cast<std::uint64_t>(corner.TexCoord + 1), texCoordCount_);
    }
  }

  // The vertex of a position and texture coordinate, in the model's axes.
  TLooseVertex Vertex(std::int64_t position, std::int64_t texCoord) const {
    TLooseVertex vertex;
    const float* p = content_.Positions.data() + 3 * position;
    vertex.X = ModelX(p[0]);
    vertex.Y = p[1];
    vertex.Z = p[2];
    if (texCoord != kNoTexCoord && static_cast<std::size_t>(texCoord) < texCoordCount_) {
      vertex.U = content_.TexCoords[2 * static_cast<std::size_t>(texCoord)];
      vertex.V = ModelVFromObj(content_.TexCoords[2 * static_cast<std::size_t>(texCoord) + 1]);
    }
    return vertex;
  }

  const TObjContent& content_;
  const std::string& sourceName_;
  std::size_t positionCount_, texCoordCount_;
  bool alike_;
  std::vector<std::uint32_t> firstOfPosition_, nextOfPosition_;
  std::vector<std::int64_t> vertexTexCoords_;
};

TLooseModel ObjModel(const TObjContent& content, const std::optional<std::string>& libraryText,
                     const std::string& sourceName, const TImportWarning& warn) {
  TLooseModel model;
  const std::vector<tinyobj::material_t> library = LibraryMaterials(libraryText);
  TObjImport(content, sourceName).Run(TRecords(library, sourceName).Of(content.SwitchNames), model);
  if (!warn) return model;
  if (content.HasNormals) warn(IgnoredPartWarning(sourceName, TIgnoredPart::Normals));
  if (content.HasLines) warn(IgnoredPartWarning(sourceName, TIgnoredPart::Lines));
  if (content.HasPoints) warn(IgnoredPartWarning(sourceName, TIgnoredPart::Points));
  if (content.ShortFaces > 0) warn(IgnoredPartWarning(sourceName, TIgnoredPart::ShortFaces));
  return model;
}

// The library's path and text: the first named one that can be opened, or
// the one vk0obj writes beside the OBJ. One that is too large or no
// ordinary file fails the OBJ.
std::optional<std::pair<std::string, std::string>> LibraryBeside(const std::string& objPath,
                                                                 const std::vector<std::string>& names) {
  std::vector<std::string> candidates;
  for (const std::string& name : names) candidates.push_back(NeighbourPath(objPath, name, kNamedFilePaths));
  if (objPath.size() >= 3) candidates.push_back(LibraryPathFor(objPath));
  for (const std::string& candidate : candidates) {
    try {
      return std::make_pair(candidate, ReadRegularFile(candidate, kLargestMaterialLibrary));
    } catch (const EInOutError&) {}
  }
  return std::nullopt;
}

} // namespace

TLooseModel ReadObjModelFromText(const std::string& objText, const std::optional<std::string>& libraryText,
                                 const std::string& sourceName, const TImportWarning& warn) {
  return ObjModel(StreamedContent(objText, sourceName), libraryText, sourceName, warn);
}

TLooseModel ReadObjModel(const std::string& path, const TImportWarning& warn) {
  const TObjContent content = [&path] {
    TFileInSteps file(path); // no longer needed while the model is made
    return StreamedContent(file, path);
  }();
  const auto library = LibraryBeside(path, content.LibraryNames);
  if (!library && !content.SwitchNames.empty() && warn)
    warn(NoMaterialLibraryWarning(path, path.size() >= 3 ? LibraryPathFor(path) : path));
  return ObjModel(content, library ? std::optional<std::string>(library->second) : std::nullopt, path, warn);
}

} // namespace vk0
