// The Wavefront OBJ text of a converted model: one object, a position and
// a texture coordinate per vertex, and the triangles with a material
// switch where each face group starts.
#pragma once

#include "io/byte_sink.h"
#include "model/mesh_vertices.h"
#include "model/model.h"
#include "os/output_file.h"

#include <functional>
#include <optional>
#include <string>

namespace vk0 {

// Hands the mesh's text to the sink, in pieces as it is made. Positions
// are written with X negated, texture coordinates with V negated, and each
// triangle's corners in reverse order. betweenVerticesAndFaces runs once,
// after the vertex lines are made and before the first face line, so the
// caller can report the face groups in order with the file's lines.
// A library line, when given ("mtllib NAME.mtl", see
// material_library_line.h), stands after the two comment lines.
// The sink's errors pass.
void PutMesh(const TByteSink& sink, const TModelHeader& header, const TVarnokmesh& model, const TMeshVertices& vertices,
             const std::function<void()>& betweenVerticesAndFaces,
             const std::optional<std::string>& libraryLine = std::nullopt);

// The same saved for the path: returns the completed file, which replaces
// any file at the path once placed (PlaceOutputs). Raises the file sink's
// saving errors, after betweenVerticesAndFaces. The vertices are the
// model's Vertices.
[[nodiscard]] TOutputFile WriteMeshFile(const std::string& path, const TModelHeader& header, const TVarnokmesh& model,
                                        const std::function<void()>& betweenVerticesAndFaces,
                                        const std::optional<std::string>& libraryLine = std::nullopt);

// The same with the vertices given apart, such as a model file's packed ones.
[[nodiscard]] TOutputFile WriteMeshFile(const std::string& path, const TModelHeader& header, const TVarnokmesh& model,
                                        const TMeshVertices& vertices,
                                        const std::function<void()>& betweenVerticesAndFaces,
                                        const std::optional<std::string>& libraryLine = std::nullopt);

} // namespace vk0
