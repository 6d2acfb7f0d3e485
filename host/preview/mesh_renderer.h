#pragma once

#include "host/preview/preview_geometry.h"
#include "host/preview/preview_image.h"

#include <cstddef>
#include <string>

namespace hqhost {

// Meshes of fewer polygons than this get their wireframe drawn over the shading; above it the
// lines would cover the surface.
constexpr std::size_t kWireframePolygonLimit = 2000;

// What a render drew.
struct RenderStats {
    std::size_t polygons = 0; // polygons of three or more points at finite positions
    std::size_t skipped = 0;  // polygons left out: fewer than three points, or a point at an
                              // infinite or undefined position
    std::size_t pixels = 0;   // pixels the mesh covers
    bool wireframe = false;
};

// Draws geometry into image (which holds the background): flat-shaded by a fixed light from the
// upper left, each polygon in its colour of geometry.colours or else the surface colour, seen from
// the three-quarter view of PreviewCamera fitted to the polygons' points, polygons split into
// triangles, with the polygon outlines drawn when there are fewer than kWireframePolygonLimit
// polygons. geometry must pass CheckGeometry. The answer is empty, or why nothing could be drawn.
[[nodiscard]] std::string RenderPreview(const PreviewGeometry& geometry, PreviewImage& image,
                                        RenderStats& stats);

} // namespace hqhost
