// Splitting faces of more than four corners: every polygon, convex or not, in any plane and of
// either winding, becomes n - 2 triangles that cover it exactly, none of them without area.

#include "host/obj/obj_polygon_split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Positions = std::vector<std::array<double, 3>>;

// Twice the signed area of a polygon of 2D points.
double Area(const std::vector<std::array<double, 2>>& points) {
    double area = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const auto& a = points[k];
        const auto& b = points[(k + 1) % points.size()];
        area += a[0] * b[1] - a[1] * b[0];
    }
    return area;
}

// The polygon drawn in the plane of x and y, then turned about the x axis by angle and moved:
// the split must not depend on which plane a face lies in.
Positions Placed(const std::vector<std::array<double, 2>>& outline, double angle) {
    Positions points;
    for (const auto& p : outline) {
        points.push_back({p[0] + 3, p[1] * std::cos(angle) + 1, p[1] * std::sin(angle) - 2});
    }
    return points;
}

TEST(PolygonSplit, CoversTheFaceWithTrianglesOfItsWinding) {
    const struct {
        const char* what;
        std::vector<std::array<double, 2>> outline;
    } cases[] = {
        {"convex pentagon", {{0, 0}, {2, 0}, {3, 1}, {1, 3}, {-1, 1}}},
        // A corner on a straight edge is no ear: with its neighbours it makes no triangle.
        {"corner on a straight edge first", {{1, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}}},
        {"L-shaped hexagon", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
        {"arrow with a reflex corner first", {{1, 1}, {0, 2}, {3, 1.5}, {4, 1}, {3, 0.5}, {0, 0}}},
        {"comb",
         {{0, 0},
          {5, 0},
          {5, 3},
          {4, 3},
          {4, 1},
          {3, 1},
          {3, 3},
          {2, 3},
          {2, 1},
          {1, 1},
          {1, 3},
          {0, 3}}},
        {"star",
         {{0, 3},
          {1, 1},
          {3, 1},
          {1.5, -0.5},
          {2, -3},
          {0, -1.5},
          {-2, -3},
          {-1.5, -0.5},
          {-3, 1},
          {-1, 1}}},
    };
    for (const auto& c : cases) {
        for (bool reversed : {false, true}) {
            for (double angle : {0.0, 1.2, 3.0}) {
                auto outline = c.outline;
                if (reversed) {
                    std::reverse(outline.begin(), outline.end());
                }
                std::vector<int> corners;
                for (std::size_t k = 0; k < outline.size(); ++k) {
                    corners.push_back(int(k));
                }
                const auto triangles = hqhost::SplitPolygon(Placed(outline, angle), corners);
                ASSERT_EQ(triangles.size(), outline.size() - 2) << c.what;
                // In the drawing's plane each triangle winds as the polygon does, and together
                // they have its area: no triangle lies outside it or over another.
                const double whole = Area(outline);
                double sum = 0;
                for (const auto& t : triangles) {
                    const double area = Area({outline[t[0]], outline[t[1]], outline[t[2]]});
                    EXPECT_GT(area * whole, 0) << c.what << (reversed ? ", reversed" : "");
                    sum += area;
                }
                EXPECT_NEAR(sum, whole, 1e-9) << c.what << (reversed ? ", reversed" : "");
            }
        }
    }
}

TEST(PolygonSplit, ADegenerateFaceStillGivesATriangleForEachCornerBeyondTwo) {
    const Positions line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}};
    EXPECT_EQ(hqhost::SplitPolygon(line, {0, 1, 2, 3, 4, 5}).size(), 4u);
}

} // namespace
