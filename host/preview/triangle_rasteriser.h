#pragma once

#include "host/preview/preview_image.h"

#include <cstddef>

namespace hqhost {

// A corner of a triangle on the picture: x to the right and y down, in pixels, with the depth
// that grows towards the viewer.
struct RasterVertex {
    double x = 0;
    double y = 0;
    float depth = 0;
};

// Edges of a triangle, for the wireframe: edge 0 runs from corner 0 to 1, edge 1 from 1 to 2,
// edge 2 from 2 back to 0.
constexpr unsigned kRasterEdge01 = 1u << 0;
constexpr unsigned kRasterEdge12 = 1u << 1;
constexpr unsigned kRasterEdge20 = 1u << 2;

// Fills a triangle into image through its depth buffer, whichever way it winds, in colour, with
// the wire colour within 0.75 pixels of the edges set in wireEdges. Pixel centres are sampled; a
// pixel is written only when the triangle is nearer there than what the picture holds, so the
// order of the triangles does not change the result (apart from exact ties, where the first one
// stays). Triangles without area draw nothing. The answer is the number of pixels written.
std::size_t FillTriangle(PreviewImage& image, const RasterVertex (&corners)[3], Rgb colour,
                         unsigned wireEdges);

} // namespace hqhost
