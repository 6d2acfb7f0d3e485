#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hqbench {

// A mesh as a GoZ file carries it, in host orientation: its object name, points (x, y, z),
// polygons of four point indices (-1 marks an unused corner), four UV pairs per polygon and, when
// it has them, point colours, point masks and polygon groups as stored. This is what the
// baselines parse into and write from.
struct GoZMesh {
    std::string name;                   // the object name block's text; none when empty
    std::vector<float> points;          // 3 per point
    std::vector<std::int32_t> polygons; // 4 per polygon
    std::vector<float> uvs;             // 8 per polygon (4 pairs of u, v)
    std::vector<std::uint8_t> colours;  // 4 per point: blue, green, red, 0
    std::vector<std::uint16_t> masks;   // 1 per point
    std::vector<std::uint16_t> groups;  // 1 per polygon

    std::size_t PointCount() const { return points.size() / 3; }
    std::size_t PolygonCount() const { return polygons.size() / 4; }
};

// The hand-written bulk baselines: every block is read or written with one fread or fwrite of
// its whole payload, and the sign flips of y and z and the mirror of v run over the vectors.
// They know only the blocks the mesh needs (name, points, polygons, UVs, colours, masks, groups,
// end) and skip the others.

// Reads path into mesh; false with error naming the file and the problem.
[[nodiscard]] bool BulkReadGoZ(const std::string& path, GoZMesh& mesh, std::string& error);

// Writes mesh to path as the module's saver lays the file out: header, name (when it has one),
// points, polygons, UVs (when the mesh has four pairs per polygon), colours, masks and groups
// (when it has them), end block. False with error on failure.
[[nodiscard]] bool BulkWriteGoZ(const std::string& path, const GoZMesh& mesh, std::string& error);

} // namespace hqbench
