#pragma once

#include "host/preview/preview_image.h"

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
    // A colour per polygon, or none: every polygon then has the surface colour.
    std::vector<Rgb> colours;
    // What the colours show ("polypaint", "polygroups"); empty when there are none.
    std::string colouredBy;

    std::size_t PointCount() const { return positions.size() / 3; }
    std::size_t PolygonCount() const { return polygonStarts.size() - 1; }

    void AddPoint(double x, double y, double z) { positions.insert(positions.end(), {x, y, z}); }
    void AddPolygon(const std::uint32_t* points, std::size_t count) {
        corners.insert(corners.end(), points, points + count);
        polygonStarts.push_back(corners.size());
    }
    void AddPolygon(std::initializer_list<std::uint32_t> points) {
        AddPolygon(points.begin(), points.size());
    }
};

// How the polygons of a scene's meshes are coloured.
enum class PreviewColouring {
    // By the mesh's polypaint when it has one, else the surface colour.
    Polypaint,
    // The surface colour everywhere: the shaded picture of a mesh without polypaint.
    Shade,
    // A colour per polygroup (the polygons' "PART" tag text), the same from run to run and
    // distinct for every group of the scene; polygons in no group (no tag, or the group 65504
    // that files from ZBrush give them) have the surface colour.
    Groups,
};

// Gathers every mesh item of scene, each moved by its world transform, into geometry (which is
// cleared first), with the polygons' colours. The polypaint is the mesh's "RGBA" map named
// "Polypaint", else its first "RGBA" map; a polygon takes the mean of its points' colours, a
// point without a value counting as white. The answer is empty, or why there is nothing to draw
// ("the scene holds no mesh item", "the mesh \"bust\" has no polygons").
[[nodiscard]] std::string
GatherSceneGeometry(const Scene& scene, PreviewGeometry& geometry,
                    PreviewColouring colouring = PreviewColouring::Polypaint);

// Why a geometry made by hand cannot be drawn (polygon starts that do not fit the corners, a
// polygon that refers to a point that is not there, colours of another number than the
// polygons), or empty when it can.
[[nodiscard]] std::string CheckGeometry(const PreviewGeometry& geometry);

} // namespace hqhost
