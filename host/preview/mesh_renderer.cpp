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
constexpr double kLight[3] = {-0.35, 0.55, 0.76};
constexpr double kAmbient = 0.3;

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Newell's normal: the sum over the edges, which is sound for polygons that are not quite flat.
Vec3 PolygonNormal(const std::vector<Vec3>& corners) {
    Vec3 n;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vec3& a = corners[i];
        const Vec3& b = corners[(i + 1) % corners.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

Rgb Shade(const Vec3& normal, Rgb surface) {
    const double length = std::sqrt(Dot(normal, normal));
    double lambert = 0;
    if (length > 0 && std::isfinite(length)) {
        const double lightLength =
            std::sqrt(kLight[0] * kLight[0] + kLight[1] * kLight[1] + kLight[2] * kLight[2]);
        // Faces are lit on the side the viewer sees, so the inside of an open mesh is lit too.
        const double facing = normal.z < 0 ? -1.0 : 1.0;
        lambert = facing * (normal.x * kLight[0] + normal.y * kLight[1] + normal.z * kLight[2]) /
                  (length * lightLength);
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
    for (std::size_t i = 0; n > 3 && i < n; ++i) {
        const Vec3& before = corners[(i + n - 1) % n];
        const Vec3& after = corners[(i + 1) % n];
        if (Dot(Cross(Sub(corners[i], before), Sub(after, corners[i])), normal) < 0) {
            return i;
        }
    }
    return 0;
}

} // namespace

std::string RenderPreview(const PreviewGeometry& geometry, PreviewImage& image,
                          RenderStats& stats) {
    stats = RenderStats();
    const PreviewCamera camera;
    const std::size_t pointCount = geometry.PointCount();
    std::vector<Vec3> view(pointCount);
    std::vector<bool> finite(pointCount);
    for (std::size_t point = 0; point < pointCount; ++point) {
        double v[3];
        camera.ToView(&geometry.positions[point * 3], v);
        view[point] = {v[0], v[1], v[2]};
        finite[point] = std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
    }

    // The polygons that can be drawn, and the box of their points that the view is fitted to
    // (points no polygon uses do not shrink the picture).
    std::vector<std::size_t> drawn;
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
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
            const Vec3& v = view[geometry.corners[corner]];
            low[0] = std::min(low[0], v.x), high[0] = std::max(high[0], v.x);
            low[1] = std::min(low[1], v.y), high[1] = std::max(high[1], v.y);
            low[2] = std::min(low[2], v.z), high[2] = std::max(high[2], v.z);
        }
    }
    if (drawn.empty()) {
        return geometry.PolygonCount() == 0
                   ? "the mesh has no polygons"
                   : "none of the " + std::to_string(geometry.PolygonCount()) +
                         " polygons can be drawn: each has fewer than three points or a point at "
                         "an infinite or undefined position";
    }
    PreviewCamera fitted = camera;
    if (!fitted.Fit(low, high, image.width, image.height)) {
        return "the polygons have no area to draw: their points lie on one line of sight or "
               "span too small or too large a range";
    }

    stats.polygons = drawn.size();
    stats.wireframe = drawn.size() < kWireframePolygonLimit;
    TriangleRasteriser rasteriser(image);
    std::vector<Vec3> corners;
    std::vector<RasterVertex> onPicture;
    for (std::size_t polygon : drawn) {
        const std::size_t first = geometry.polygonStarts[polygon];
        const std::size_t count = geometry.polygonStarts[polygon + 1] - first;
        corners.clear();
        onPicture.clear();
        for (std::size_t corner = 0; corner < count; ++corner) {
            const Vec3& v = view[geometry.corners[first + corner]];
            corners.push_back(v);
            const double p[3] = {v.x, v.y, v.z};
            onPicture.push_back(fitted.ToPicture(p));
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
            unsigned edges = 0;
            if (stats.wireframe) {
                edges = kRasterEdge12;
                if (i == 1) {
                    edges |= kRasterEdge01;
                }
                if (i + 2 == count) {
                    edges |= kRasterEdge20;
                }
            }
            (void)rasteriser.Fill(triangle, colour, edges);
            ++stats.triangles;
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
