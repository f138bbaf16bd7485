/*
 * Runs the real programs as child processes and reads back the model files they leave. RunPack and
 * RunObj go through Run, which rewrites line ends so one expected text fits each system.
 * ExpectTheSameBytesEverywhere calls RunChild directly, since it compares files and needs only the
 * status and an error text. ContentsOf uses the model reader, so tests can compare values rather
 * than file bytes.
 */
#include "pack/pack_support.h"

#include "model/reader.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace vk0::test {
namespace {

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

void ExpectTheSameBytesEverywhere(const std::string& source, const std::string& packed) {
#ifndef _WIN32
  const std::string expected = vk0::test::ReadBytes(packed);
  const std::string again = packed + ".again.vk0";
  // Wine's own processes, started by the first program of a prefix, keep
  // the descriptors they inherit: the Windows program gets no pipe.
  vk0::test::TChildOptions uncaptured;
  uncaptured.Output = uncaptured.Error = vk0::test::TStream::Null;
  const auto expectSame = [&](const std::string& program, std::vector<std::string> prefix, const char* how,
                              const vk0::test::TChildOptions& options) {
    // Removed before each run, so that a program which writes nothing cannot pass on the bytes
    // left by the one before it.
    std::remove(again.c_str());
    for (const std::string& arg : {std::string("-q"), std::string("-o"), again, source}) prefix.push_back(arg);
    const auto run = vk0::test::RunChild(program, prefix, options);
    // A failed ASSERT returns from this lambda only; the remaining programs still run.
    ASSERT_EQ(run.Status, 0) << how << ": " << run.Err;
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both binary files on a mismatch.
    EXPECT_TRUE(vk0::test::ReadBytes(again) == expected) << how << " packed other bytes";
  };
  expectSame("taskset", {"-c", "0", VK0PACK_PATH}, "vk0pack on one processor", {});
  if (const char* windowsProgram = std::getenv("VK0_WINDOWS_VK0PACK")) {
    expectSame("wine", {windowsProgram}, "the Windows vk0pack", uncaptured);
    expectSame("taskset", {"-c", "0", "wine", windowsProgram}, "the Windows vk0pack on one processor", uncaptured);
  }
  std::remove(again.c_str());
#else
  (void)source, (void)packed;
#endif
}

TContents ContentsOf(const std::string& modelPath) {
  const TModelFile file = ReadModelFile(modelPath, [](THeaderField, const TModelHeader&) {});
  TContents contents{
      file.Header.TextureCount, file.Header.IndexCount, file.Header.VertexCount, file.Header.Scale, {}, {}, {}, {}};
  contents.Materials.assign(file.Mesh.Materials.begin(), file.Mesh.Materials.end());
  contents.Groups.assign(file.Mesh.Groups.begin(), file.Mesh.Groups.end());
  contents.Indices.assign(file.Mesh.Indices.begin(), file.Mesh.Indices.end());
  // Takes the first PackedVerticesFilled entries only, so whatever follows them in the buffer
  // never enters a comparison.
  contents.Vertices.assign(file.PackedVertices.begin(), file.PackedVertices.begin() + file.PackedVerticesFilled);
  return contents;
}

} // namespace vk0::test
