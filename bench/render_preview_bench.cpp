// The preview of the large benchmark model (65,536 vertices, 1,000,000
// triangles) beside its conversion to OBJ, in one run that alternates
// them: the median and fastest time of each whole conversion run, the
// preview's share of the OBJ's time, the preview's own stages, the
// triangles its scene keeps, and the processor count.
// Usage: render_preview_bench [rounds] (default 15).
#include "big_model.h"
#include "conversion/convert_model.h"
#include "model/reader.h"
#include "os/processor_count.h"
#include "render/image_codecs.h"
#include "render/preview.h"
#include "render/preview_scene.h"
#include "render/rasterizer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

namespace {

// Drops every line the conversion logs, so the timed runs don't include storing or printing them.
class TSilentLog : public vk0::TConversionLog {
public:
  void AppendLog(const std::string&) override {}
};

// The clock stops only after run has returned, so temporaries that the callable creates and drops,
// such as an unused result, are freed within the measured time. Results needed later must go out
// through captured references.
double Milliseconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct TTimes {
  std::vector<double> Runs;
  // Sorts Runs in place, which loses the order of the rounds, and needs at least one run. An even
  // count gives the upper of the two middle values: with 4 runs, index 2, the third smallest.
  double Median() {
    std::sort(Runs.begin(), Runs.end());
    return Runs[Runs.size() / 2];
  }
  double Fastest() { return *std::min_element(Runs.begin(), Runs.end()); }
};

} // namespace

int main(int argc, char** argv) {
  // atoi turns text that is not a number into 0, which is raised to 1 here, so each entry has a
  // run by the time Median and Fastest read it.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  vk0::test::TempDir dir;
  const std::string model = dir.File("model.vk0");
  vk0::test::WriteBytes(model, vk0::bench::BigModel().Build());
  TSilentLog log;
  vk0::TDecimalSymbol symbol('.');
  vk0::TConversionOptions png;
  png.Format = vk0::TOutputFormat::Png;

  // The preview's stages apart, on the model read once.
  const vk0::TModelFile read = vk0::ReadModelFile(model, [](vk0::THeaderField, const vk0::TModelHeader&) {});
  const vk0::TMeshVertices vertices(read.PackedVertices, read.PackedVerticesFilled, read.Header.Scale);
  // The scene is built for a side counted in samples, while DrawScene below takes the side in
  // pixels.
  const std::size_t side = vk0::kDefaultPreviewSize * vk0::kSamplesPerSide;

  std::map<std::string, TTimes> times;
  std::size_t drawnTriangles = 0;
  for (int round = 0; round < rounds; ++round) {
    times["obj"].Runs.push_back(Milliseconds([&] { vk0::ConvertModel(model, dir.File("model.obj"), log, symbol); }));
    times["png"].Runs.push_back(
        Milliseconds([&] { vk0::ConvertModel(model, dir.File("model.png"), log, symbol, png); }));
    // Declared outside the timed callable because both drawing stages use it, and anew each round
    // so that assigning to it never frees the previous round's scene on the clock.
    vk0::TPreviewScene scene;
    times["png: scene"].Runs.push_back(
        Milliseconds([&] { scene = vk0::BuildPreviewScene(read.Header, read.Mesh, vertices, {}, side); }));
    drawnTriangles = scene.Triangles.size();
    times["png: reading"].Runs.push_back(
        Milliseconds([&] { vk0::ReadModelFile(model, [](vk0::THeaderField, const vk0::TModelHeader&) {}); }));
    times["png: drawing"].Runs.push_back(Milliseconds([&] { vk0::DrawScene(scene, vk0::kDefaultPreviewSize); }));
    vk0::TRgbaImage image;
    // Unlike the drawing before it, this one keeps its image, which the encoding stage needs.
    times["png: drawing, all"].Runs.push_back(
        Milliseconds([&] { image = vk0::DrawScene(scene, vk0::kDefaultPreviewSize, vk0::UsableProcessorCount()); }));
    // The sink ignores the bytes, so this stage includes no file writing.
    times["png: encoding"].Runs.push_back(
        Milliseconds([&] { vk0::EncodePng(image, [](const std::uint8_t*, std::size_t) {}); }));
  }
  std::printf("large model (65536 vertices, 1000000 triangles), %d rounds, %u processors usable\n", rounds,
              vk0::UsableProcessorCount());
  std::printf("triangles left to draw once repeats are left out: %zu\n", drawnTriangles);
  std::printf("%-28s %10s %10s\n", "run", "median ms", "fastest ms");
  // Sets the printing order, since the map would sort by key. Each key must match one filled in
  // the loop: times[key] would otherwise insert an entry without runs, and Median would read past
  // its end.
  const char* labels[][2] = {{"obj", "OBJ and MTL"},
                             {"png", "PNG preview 512x512"},
                             {"png: reading", "  reading the model file"},
                             {"png: scene", "  its scene"},
                             {"png: drawing", "  the drawing on one thread"},
                             {"png: drawing, all", "  the drawing on all"},
                             {"png: encoding", "  the PNG encoding"}};
  for (const auto& [key, label] : labels)
    std::printf("%-28s %10.1f %10.1f\n", label, times[key].Median(), times[key].Fastest());
  // Below 1 the preview is the faster: 30 ms against 60 ms prints 0.50.
  std::printf("preview / OBJ, medians: %.2f\n", times["png"].Median() / times["obj"].Median());
  return 0;
}
