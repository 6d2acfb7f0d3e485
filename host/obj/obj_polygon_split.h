#pragma once

#include "host/obj/obj_model.h"

#include <array>
#include <cstddef>
#include <vector>

namespace hqhost {

// The triangles of a simple polygon, convex or not, by ear clipping in the plane that fits it
// best: each triangle is three positions into corners, wound as the polygon is. A polygon whose
// projection is degenerate (all corners on a line, or self-crossing so that no ear is left) is
// finished as a fan, so that every polygon of n corners gives n - 2 triangles.
std::vector<std::array<std::size_t, 3>>
SplitPolygon(const std::vector<std::array<double, 3>>& positions, const std::vector<int>& corners);

// Replaces every face of more than four corners (a GoZ polygon holds at most four) by its
// triangles, which keep the face's UVs at their corners, its material and its group; counts
// them in the model's splitFaces and splitTriangles.
void SplitLargeFaces(ObjModel& model);

} // namespace hqhost
