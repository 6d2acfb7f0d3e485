#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hqbench {

// A mesh as a GoZ file carries it, in host orientation: points (x, y, z), polygons of four point
// indices (-1 marks an unused corner) and four UV pairs per polygon. This is what the baselines
// parse into and write from.
struct GoZMesh {
    std::vector<float> points;          // 3 per point
    std::vector<std::int32_t> polygons; // 4 per polygon
    std::vector<float> uvs;             // 8 per polygon (4 pairs of u, v)

    std::size_t PointCount() const { return points.size() / 3; }
    std::size_t PolygonCount() const { return polygons.size() / 4; }
};

// The hand-written bulk baselines: every block is read or written with one fread or fwrite of
// its whole payload, and the sign flips of y and z and the mirror of v run over the vectors.
// They know only the blocks the mesh needs (points, polygons, UVs, end) and skip the others.

// Reads path into mesh; false with error naming the file and the problem.
[[nodiscard]] bool BulkReadGoZ(const std::string& path, GoZMesh& mesh, std::string& error);

// Writes mesh to path as the module's saver lays the file out: header, points, polygons, UVs
// (when the mesh has four pairs per polygon), end block. False with error on failure.
[[nodiscard]] bool BulkWriteGoZ(const std::string& path, const GoZMesh& mesh, std::string& error);

} // namespace hqbench
