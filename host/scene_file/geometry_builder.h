#pragma once

#include "host/model/mesh.h"
#include "host/model/triangle_group.h"
#include "host/scene_file/values.h"

namespace hqhost::scene_file {

// The geometry of an item: a mesh's points, polygons and maps, a triangle group's surfaces, whole
// or a part at a time as they are read. Each throws SceneFileError at the first problem, with the
// geometry partly built.
void BuildMesh(Mesh& mesh, const JsonValue& value, const Place& place);
void AddPoint(Mesh& mesh, const JsonValue& point, const Place& place);
void AddPolygon(Mesh& mesh, const JsonValue& polygon, const Place& place);

// A vertex map added to a mesh from the "type", "name" and "dimension" of value; its values
// follow, from value or one at a time.
struct MapStart {
    std::size_t map;
    std::uint32_t dimension;
};
MapStart StartMap(Mesh& mesh, const JsonValue& value, const Place& place);
void BuildMapValues(Mesh& mesh, const MapStart& map, const JsonValue& value, const Place& place);
// A value of "points", under its key, and an element of "polygons".
void SetPointValue(Mesh& mesh, const MapStart& map, std::string_view key, const JsonValue& value,
                   const Place& place);
void SetPolygonValue(Mesh& mesh, const MapStart& map, const JsonValue& corner, const Place& place);

void BuildSurfaces(TriangleGroup& group, const JsonValue& value, const Place& place);

} // namespace hqhost::scene_file
