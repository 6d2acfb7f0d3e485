#include "host/preview/triangle_rasteriser.h"

#include <algorithm>
#include <cmath>

namespace hqhost {

namespace {

// Twice the signed area of (a, b, p): positive when p lies to one side of the line from a to b.
double EdgeFunction(const RasterVertex& a, const RasterVertex& b, double px, double py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// The first and last pixel index whose centre may lie in [low, high], clipped to the picture.
bool PixelSpan(double low, double high, int limit, int& first, int& last) {
    const double from = std::max(std::ceil(low - 0.5), 0.0);
    const double to = std::min(std::floor(high - 0.5), double(limit - 1));
    if (!(from <= to)) {
        return false;
    }
    first = int(from);
    last = int(to);
    return true;
}

constexpr double kWireHalfWidth = 0.75;

} // namespace

std::size_t FillTriangle(PreviewImage& image, const RasterVertex (&corners)[3], Rgb colour,
                         unsigned wireEdges) {
    const RasterVertex& v0 = corners[0];
    const RasterVertex& v1 = corners[1];
    const RasterVertex& v2 = corners[2];
    double area = EdgeFunction(v0, v1, v2.x, v2.y);
    if (!(std::fabs(area) > 1e-12)) {
        return 0;
    }
    // Both windings are drawn: a preview shows the inside of an open mesh too.
    const double sign = area > 0 ? 1.0 : -1.0;
    area *= sign;

    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!PixelSpan(std::min({v0.x, v1.x, v2.x}), std::max({v0.x, v1.x, v2.x}), image.width, x0,
                   x1) ||
        !PixelSpan(std::min({v0.y, v1.y, v2.y}), std::max({v0.y, v1.y, v2.y}), image.height, y0,
                   y1)) {
        return 0;
    }

    // The distance of a pixel to an edge is its edge function over the edge's length, so a pixel
    // is on the wire when the function is below the half-width times the length. An edge that
    // is not marked gets the length 0, which no pixel inside the triangle falls below.
    auto wire = [wireEdges](unsigned edge, const RasterVertex& a, const RasterVertex& b) {
        return (wireEdges & edge) ? kWireHalfWidth * std::hypot(b.x - a.x, b.y - a.y) : 0.0;
    };
    const double wire12 = wire(kRasterEdge12, v1, v2);
    const double wire20 = wire(kRasterEdge20, v2, v0);
    const double wire01 = wire(kRasterEdge01, v0, v1);

    std::size_t written = 0;
    for (int y = y0; y <= y1; ++y) {
        const double py = y + 0.5;
        for (int x = x0; x <= x1; ++x) {
            const double px = x + 0.5;
            const double w0 = sign * EdgeFunction(v1, v2, px, py);
            const double w1 = sign * EdgeFunction(v2, v0, px, py);
            const double w2 = sign * EdgeFunction(v0, v1, px, py);
            if (w0 < 0 || w1 < 0 || w2 < 0) {
                continue;
            }
            const float depth = float(
                (w0 * double(v0.depth) + w1 * double(v1.depth) + w2 * double(v2.depth)) / area);
            float& stored = image.depth[std::size_t(y) * std::size_t(image.width) + std::size_t(x)];
            if (!(depth > stored)) {
                continue;
            }
            stored = depth;
            image.At(x, y) = w0 < wire12 || w1 < wire20 || w2 < wire01 ? kPreviewWire : colour;
            ++written;
        }
    }
    return written;
}

} // namespace hqhost
