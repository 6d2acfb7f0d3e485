#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace hqhost {

class Scene;

// The points and polygons that a preview draws, in world space: the meshes of a scene gathered
// into one list, or a mesh made by hand.
struct PreviewGeometry {
    std::vector<double> positions;             // x, y, z per point
    std::vector<std::size_t> polygonStarts{0}; // polygon p: corners polygonStarts[p] .. [p + 1]
    std::vector<std::uint32_t> corners;        // point indices

    std::size_t PointCount() const { return positions.size() / 3; }
    std::size_t PolygonCount() const { return polygonStarts.size() - 1; }

    void AddPoint(double x, double y, double z);
    void AddPolygon(const std::uint32_t* points, std::size_t count);
    void AddPolygon(std::initializer_list<std::uint32_t> points) {
        AddPolygon(points.begin(), points.size());
    }
};

// Gathers every mesh item of scene, each moved by its world transform, into geometry (which is
// cleared first). The answer is empty, or why there is nothing to draw ("the scene holds no
// mesh item", "the mesh \"bust\" has no polygons").
[[nodiscard]] std::string GatherSceneGeometry(const Scene& scene, PreviewGeometry& geometry);

// Why a geometry made by hand cannot be drawn (polygon starts that do not fit the corners, a
// polygon that refers to a point that is not there), or empty when it can.
[[nodiscard]] std::string CheckGeometry(const PreviewGeometry& geometry);

} // namespace hqhost
