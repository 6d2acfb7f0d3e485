#include "host/preview/mesh_renderer.h"

#include "host/preview/preview_camera.h"
#include "host/preview/triangle_rasteriser.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace hqhost {

namespace {

// The light comes from the upper left, in front of the mesh, in view space; ambient keeps faces
// turned away from it readable.
constexpr Vec3 kLight = {-0.35, 0.55, 0.76};
constexpr double kAmbient = 0.3;

// Newell's normal: the sum over the edges, which is sound for polygons that are not quite flat.
Vec3 PolygonNormal(const std::vector<Vec3>& corners) {
    Vec3 n = {0, 0, 0};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vec3& a = corners[i];
        const Vec3& b = corners[(i + 1) % corners.size()];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    return n;
}

Rgb Shade(const Vec3& normal, Rgb surface) {
    const double length = std::sqrt(Dot(normal, normal));
    double lambert = 0;
    if (length > 0 && std::isfinite(length)) {
        // Faces are lit on the side the viewer sees, so the inside of an open mesh is lit too.
        const double facing = normal[2] < 0 ? -1.0 : 1.0;
        lambert = facing * Dot(normal, kLight) / (length * std::sqrt(Dot(kLight, kLight)));
    }
    const double intensity = kAmbient + (1.0 - kAmbient) * std::max(0.0, lambert);
    auto channel = [intensity](std::uint8_t value) {
        return std::uint8_t(std::lround(std::min(255.0, value * intensity)));
    };
    return Rgb{channel(surface.r), channel(surface.g), channel(surface.b)};
}

// The corner to fan the triangles from: a reflex corner when there is one, since a fan from it
// covers a concave quad exactly, else the first.
std::size_t FanCorner(const std::vector<Vec3>& corners, const Vec3& normal) {
    const std::size_t n = corners.size();
    auto sub = [](const Vec3& a, const Vec3& b) {
        return Vec3{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    };
    for (std::size_t i = 0; n > 3 && i < n; ++i) {
        const Vec3& before = corners[(i + n - 1) % n];
        const Vec3& after = corners[(i + 1) % n];
        if (Dot(Cross(sub(corners[i], before), sub(after, corners[i])), normal) < 0) {
            return i;
        }
    }
    return 0;
}

} // namespace

std::string RenderPreview(const PreviewGeometry& geometry, PreviewImage& image,
                          RenderStats& stats) {
    stats = RenderStats();
    PreviewCamera camera;
    const std::size_t pointCount = geometry.PointCount();
    std::vector<Vec3> view(pointCount);
    std::vector<bool> finite(pointCount);
    for (std::size_t point = 0; point < pointCount; ++point) {
        const double* p = &geometry.positions[point * 3];
        const Vec3& v = view[point] = camera.ToView({p[0], p[1], p[2]});
        finite[point] = std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
    }

    // The polygons that can be drawn, and the box of their points that the view is fitted to
    // (points no polygon uses do not shrink the picture).
    std::vector<std::size_t> drawn;
    Vec3 low = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    Vec3 high = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (std::size_t polygon = 0; polygon < geometry.PolygonCount(); ++polygon) {
        const std::size_t first = geometry.polygonStarts[polygon];
        const std::size_t end = geometry.polygonStarts[polygon + 1];
        bool usable = end - first >= 3;
        for (std::size_t corner = first; usable && corner < end; ++corner) {
            usable = finite[geometry.corners[corner]];
        }
        if (!usable) {
            ++stats.skipped;
            continue;
        }
        drawn.push_back(polygon);
        for (std::size_t corner = first; corner < end; ++corner) {
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], view[geometry.corners[corner]][k]);
                high[k] = std::max(high[k], view[geometry.corners[corner]][k]);
            }
        }
    }
    if (drawn.empty()) {
        return geometry.PolygonCount() == 0
                   ? "the mesh has no polygons"
                   : "none of the " + std::to_string(geometry.PolygonCount()) +
                         " polygons can be drawn: each has fewer than three points or a point at "
                         "an infinite or undefined position";
    }
    if (!camera.Fit(low, high, image.width, image.height)) {
        return "the polygons have no area to draw: their points lie on one line of sight or "
               "span too small or too large a range";
    }

    stats.polygons = drawn.size();
    stats.wireframe = drawn.size() < kWireframePolygonLimit;
    std::vector<Vec3> corners;
    std::vector<RasterVertex> onPicture;
    for (std::size_t polygon : drawn) {
        const std::size_t first = geometry.polygonStarts[polygon];
        const std::size_t count = geometry.polygonStarts[polygon + 1] - first;
        corners.clear();
        onPicture.clear();
        for (std::size_t corner = 0; corner < count; ++corner) {
            corners.push_back(view[geometry.corners[first + corner]]);
            onPicture.push_back(camera.ToPicture(corners.back()));
        }
        const Vec3 normal = PolygonNormal(corners);
        const Rgb colour =
            Shade(normal, geometry.colours.empty() ? kPreviewSurface : geometry.colours[polygon]);
        const std::size_t fan = FanCorner(corners, normal);
        // Triangle (fan, fan + i, fan + i + 1): its middle edge is always an outline edge of the
        // polygon, its first edge only for the first triangle and its last only for the last.
        for (std::size_t i = 1; i + 1 < count; ++i) {
            const RasterVertex triangle[3] = {onPicture[fan], onPicture[(fan + i) % count],
                                              onPicture[(fan + i + 1) % count]};
            const unsigned edges = stats.wireframe ? kRasterEdge12 | (i == 1 ? kRasterEdge01 : 0u) |
                                                         (i + 2 == count ? kRasterEdge20 : 0u)
                                                   : 0u;
            (void)FillTriangle(image, triangle, colour, edges);
        }
    }
    for (float depth : image.depth) {
        stats.pixels += depth != std::numeric_limits<float>::lowest() ? 1 : 0;
    }
    if (stats.pixels == 0) {
        return "the polygons have no area to draw: their points lie on one line";
    }
    return "";
}

} // namespace hqhost
