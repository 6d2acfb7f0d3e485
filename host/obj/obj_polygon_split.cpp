/*
 * Cuts faces of more than four corners into triangles by ear clipping. SplitLargeFaces walks the
 * model's faces and hands the large ones to SplitPolygon, which flattens the outline onto an axis
 * plane and returns triples of places in the corner list. Because those are places and not point
 * indices, the caller can pick points and UVs with the same number. Point indices must be valid
 * beforehand, since nothing here checks them.
 */
#include "host/obj/obj_polygon_split.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace hqhost {

namespace {

struct Point2 {
    double x, y;
};

// Twice the signed area of abc, positive for a left turn at b: (0,0), (1,0), (0,1) gives 1 * 1 - 0
// * 0 = 1, and a straight line gives 0.
double Cross(const Point2& a, const Point2& b, const Point2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Whether p lies inside the triangle abc of positive winding, its edges included.
bool Inside(const Point2& p, const Point2& a, const Point2& b, const Point2& c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

} // namespace

std::vector<std::array<std::size_t, 3>>
SplitPolygon(const std::vector<std::array<double, 3>>& positions, const std::vector<int>& corners) {
    const std::size_t n = corners.size();
    std::vector<std::array<std::size_t, 3>> triangles;
    if (n < 3) {
        return triangles;
    }
    // The polygon's normal by Newell's sums, which hold for concave polygons too; the plane is
    // the one across its largest axis, oriented so that the polygon winds positively in it.
    double normal[3] = {0, 0, 0};
    for (std::size_t k = 0; k < n; ++k) {
        const auto& a = positions[std::size_t(corners[k])];
        const auto& b = positions[std::size_t(corners[(k + 1) % n])];
        normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
        normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
        normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    int axis = 0;
    for (int k = 1; k < 3; ++k) {
        if (std::fabs(normal[k]) > std::fabs(normal[axis])) {
            axis = k;
        }
    }
    // u and v follow axis cyclically, which keeps the winding's sign: axis 2 gives u = 0 and v =
    // 1. With a negative normal, v is negated to mirror the polygon.
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    const bool flip = normal[axis] < 0;
    std::vector<Point2> flat(n);
    for (std::size_t k = 0; k < n; ++k) {
        const auto& p = positions[std::size_t(corners[k])];
        flat[k] = {p[std::size_t(u)], flip ? -p[std::size_t(v)] : p[std::size_t(v)]};
    }

    std::vector<std::size_t> left(n);
    std::iota(left.begin(), left.end(), std::size_t(0));
    // Each pass removes exactly one corner, by an ear or by the fan, so the loop ends: six corners
    // take three passes and the last three make the fourth triangle.
    while (left.size() > 3) {
        const std::size_t size = left.size();
        bool clipped = false;
        for (std::size_t k = 0; k < size && !clipped; ++k) {
            // size is added before subtracting so that k = 0 wraps to the last corner instead of
            // underflowing.
            const std::size_t a = left[(k + size - 1) % size], b = left[k],
                              c = left[(k + 1) % size];
            // A reflex or straight corner is no ear.
            if (Cross(flat[a], flat[b], flat[c]) <= 0) {
                continue;
            }
            if (std::any_of(left.begin(), left.end(), [&](std::size_t other) {
                    return other != a && other != b && other != c &&
                           Inside(flat[other], flat[a], flat[b], flat[c]);
                })) {
                continue;
            }
            triangles.push_back({a, b, c});
            left.erase(left.begin() + std::ptrdiff_t(k));
            clipped = true;
        }
        if (!clipped) {
            // No ear: the rest is degenerate in the plane; a fan still covers it.
            triangles.push_back({left[0], left[1], left[2]});
            left.erase(left.begin() + 1);
        }
    }
    triangles.push_back({left[0], left[1], left[2]});
    return triangles;
}

void SplitLargeFaces(ObjModel& model) {
    if (std::none_of(model.faces.begin(), model.faces.end(),
                     [](const ObjFace& face) { return face.points.size() > 4; })) {
        return;
    }
    std::vector<ObjFace> faces;
    faces.reserve(model.faces.size());
    for (ObjFace& face : model.faces) {
        if (face.points.size() <= 4) {
            faces.push_back(std::move(face));
            continue;
        }
        ++model.splitFaces;
        for (const auto& triangle : SplitPolygon(model.points, face.points)) {
            ObjFace part{{}, {}, face.material, face.group};
            for (std::size_t corner : triangle) {
                part.points.push_back(face.points[corner]);
                // uvs is either empty or parallel to points, so one corner place serves both.
                if (!face.uvs.empty()) {
                    part.uvs.push_back(face.uvs[corner]);
                }
            }
            faces.push_back(std::move(part));
            ++model.splitTriangles;
        }
    }
    model.faces = std::move(faces);
}

} // namespace hqhost
