#pragma once

#include "host/model/mesh.h"
#include "host/model/triangle_group.h"
#include "host/scene_file/values.h"

namespace hqhost::scene_file {

// The geometry of an item: a mesh's points, polygons and maps, a triangle group's surfaces.
// Throws SceneFileError at the first problem, with the geometry partly built.
void BuildMesh(Mesh& mesh, SceneValue value, const Place& place);
void BuildSurfaces(TriangleGroup& group, SceneValue value, const Place& place);

} // namespace hqhost::scene_file
