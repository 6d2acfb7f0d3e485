#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hqhost {

// A feature array of a triangle surface: per point, dimension floats, tagged by a
// four-character type ("OPOS" for positions).
struct TriangleFeature {
    std::uint32_t type = 0;
    std::string name;
    std::uint32_t dimension = 0;
    std::vector<float> values; // pointCount * dimension
};

struct TriangleSurface {
    std::uint32_t pointCount = 0;
    std::vector<std::uint32_t> triangles; // three point indices per triangle
    std::vector<TriangleFeature> features;

    std::uint32_t TriangleCount() const { return std::uint32_t(triangles.size() / 3); }
};

// The geometry of a "triSurf" item: a list of surfaces.
struct TriangleGroup {
    std::vector<TriangleSurface> surfaces;
};

} // namespace hqhost
