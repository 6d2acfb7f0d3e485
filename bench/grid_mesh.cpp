/*
 * Generates a square grid of side x side quads with a wavy surface, cut into UV islands of
 * kIslandQuads quads a side, either as a GoZMesh or as OBJ text. Grid computes indices, positions
 * and UVs from the grid coordinates alone, so MakeGridMesh and WriteGridObj describe the same
 * surface and the same seams. PaintGridMesh adds colours, masks and groups to a mesh afterwards,
 * working only from side.
 */
#include "bench/grid_mesh.h"

#include "common/io/owned_file.h"
#include "common/io/quoted.h"

#include <cmath>
#include <cstdio>

namespace hqbench {

namespace {

// Islands are laid out kIslandPitch UV steps apart, so that neighbouring islands do not touch.
constexpr std::size_t kIslandPitch = kIslandQuads + 8;

struct Grid {
    std::size_t side;
    std::size_t islands; // per row

    // Points are numbered row by row with side + 1 in a row: for side 100, point (2, 1) is 1 * 101
    // + 2 = 103.
    std::size_t Point(std::size_t i, std::size_t j) const { return j * (side + 1) + i; }
    // The UV scale keeps every island inside [0, 1].
    float UvStep() const {
        // Halving from 1 keeps the step a power of two, so scaling by it adds no rounding. If the
        // islands take 100 steps across, 1/64 is still too large (1.56) and 1/128 fits (0.78).
        float step = 1.0f;
        while (step * float(islands * kIslandPitch) > 1.0f) {
            step *= 0.5f;
        }
        return step;
    }
    // The UV of grid point (i, j) as a corner of the quad in column qi, row qj.
    void Uv(std::size_t i, std::size_t j, std::size_t qi, std::size_t qj, float uv[2]) const {
        // The quad picks the island, not the point, because a point on a border belongs to two.
        // Seen from the left it lies at ii * kIslandPitch + kIslandQuads, seen from the right at
        // (ii + 1) * kIslandPitch, 8 steps further on; that gap is the seam.
        const std::size_t ii = qi / kIslandQuads;
        const std::size_t ij = qj / kIslandQuads;
        const float step = UvStep();
        uv[0] = float(ii * kIslandPitch + (i - ii * kIslandQuads)) * step;
        uv[1] = float(ij * kIslandPitch + (j - ij * kIslandQuads)) * step;
    }
    void Position(std::size_t i, std::size_t j, float p[3]) const {
        // A power of two keeps x and y exact as well; side 1000 spans 1000/1024, about 0.977.
        const float step = 1.0f / 1024.0f;
        p[0] = float(i) * step;
        p[1] = float(j) * step;
        // A wave in steps of 1/4096, exact in a float at every grid point.
        p[2] =
            std::round(std::sin(float(i) * 0.05f) * std::cos(float(j) * 0.07f) * 64.0f) / 4096.0f;
        // No -0.0: the saver adds the item's translation, which makes every zero positive, and
        // the saved bytes are to match the generated ones.
        p[2] += 0.0f;
    }
};

// The division rounds up, so one quad more than kIslandQuads already gives a second, narrower
// island.
Grid MakeGrid(std::size_t side) {
    return {side, (side + kIslandQuads - 1) / kIslandQuads};
}

// The four corners of quad (qi, qj) as grid points, counter-clockwise.
void QuadCorners(std::size_t qi, std::size_t qj, std::size_t ij[4][2]) {
    const std::size_t corners[4][2] = {{qi, qj}, {qi + 1, qj}, {qi + 1, qj + 1}, {qi, qj + 1}};
    for (int c = 0; c < 4; ++c) {
        ij[c][0] = corners[c][0];
        ij[c][1] = corners[c][1];
    }
}

} // namespace

GoZMesh MakeGridMesh(std::size_t side) {
    const Grid grid = MakeGrid(side);
    GoZMesh mesh;
    mesh.name = "GoZMesh_Grid";
    mesh.points.reserve((side + 1) * (side + 1) * 3);
    // The loops must run in the order Grid::Point counts, with i fastest, since the polygons below
    // refer to points by that index.
    for (std::size_t j = 0; j <= side; ++j) {
        for (std::size_t i = 0; i <= side; ++i) {
            float p[3];
            grid.Position(i, j, p);
            mesh.points.insert(mesh.points.end(), p, p + 3);
        }
    }
    mesh.polygons.reserve(side * side * 4);
    mesh.uvs.reserve(side * side * 8);
    for (std::size_t qj = 0; qj < side; ++qj) {
        for (std::size_t qi = 0; qi < side; ++qi) {
            std::size_t corners[4][2];
            QuadCorners(qi, qj, corners);
            for (const auto& c : corners) {
                // Indices are 32-bit signed, so (side + 1)^2 must not exceed 2^31, which holds up
                // to side 46339.
                mesh.polygons.push_back(std::int32_t(grid.Point(c[0], c[1])));
                float uv[2];
                grid.Uv(c[0], c[1], qi, qj, uv);
                mesh.uvs.insert(mesh.uvs.end(), uv, uv + 2);
            }
        }
    }
    return mesh;
}

// side must be the one the mesh was made with, since the list sizes come from it and not from the
// mesh. Existing colours, masks and groups are replaced.
void PaintGridMesh(GoZMesh& mesh, std::size_t side) {
    const std::size_t row = side + 1;
    mesh.colours.clear();
    mesh.masks.clear();
    mesh.groups.clear();
    mesh.colours.reserve(row * row * 4);
    mesh.masks.reserve(row * row);
    for (std::size_t j = 0; j <= side; ++j) {
        for (std::size_t i = 0; i <= side; ++i) {
            // The casts keep the low 8 bits: point (300, 1) gets 44, 1 and 301 - 256 = 45.
            mesh.colours.insert(mesh.colours.end(),
                                {std::uint8_t(i), std::uint8_t(j), std::uint8_t(i ^ j), 0});
            // The mask wraps at 65536 in the same way: point (1000, 1000) gives 1108000, stored as
            // 59424.
            mesh.masks.push_back(std::uint16_t(i * 131 + j * 977));
        }
    }
    const std::size_t islands = (side + kIslandQuads - 1) / kIslandQuads;
    mesh.groups.reserve(side * side);
    for (std::size_t qj = 0; qj < side; ++qj) {
        for (std::size_t qi = 0; qi < side; ++qi) {
            // Quads of one UV island share a group, numbered row by row: with 3 islands per row,
            // the island in column 2 of row 1 is group 5. Numbers repeat after 65536 islands.
            mesh.groups.push_back(std::uint16_t((qj / kIslandQuads) * islands + qi / kIslandQuads));
        }
    }
}

bool WriteGridObj(const std::string& path, std::size_t side, std::string& error) {
    const Grid grid = MakeGrid(side);
    OwnedFile file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = Quoted(path) + ": cannot be created";
        return false;
    }
    std::fprintf(file.get(), "# %zu x %zu quads with UV islands of %zu x %zu quads\n", side, side,
                 kIslandQuads, kIslandQuads);
    for (std::size_t j = 0; j <= side; ++j) {
        for (std::size_t i = 0; i <= side; ++i) {
            float p[3];
            grid.Position(i, j, p);
            // Nine significant digits are enough to get the same float back when the text is
            // parsed.
            std::fprintf(file.get(), "v %.9g %.9g %.9g\n", p[0], p[1], p[2]);
        }
    }
    // Each island has its own (kIslandQuads + 1)^2 texture points, numbered island by island;
    // islands at the far edges may be narrower.
    std::vector<std::size_t> islandFirst;
    std::size_t count = 0;
    for (std::size_t ij = 0; ij < grid.islands; ++ij) {
        for (std::size_t ii = 0; ii < grid.islands; ++ii) {
            islandFirst.push_back(count);
            // ii is below grid.islands, so at least one quad is left and the subtraction does not
            // wrap.
            const std::size_t w = std::min(kIslandQuads, side - ii * kIslandQuads);
            const std::size_t h = std::min(kIslandQuads, side - ij * kIslandQuads);
            for (std::size_t j = 0; j <= h; ++j) {
                for (std::size_t i = 0; i <= w; ++i) {
                    float uv[2];
                    // The island's first quad is passed for every point, so points on the far
                    // edges get this island's UV and not the neighbour's.
                    grid.Uv(ii * kIslandQuads + i, ij * kIslandQuads + j, ii * kIslandQuads,
                            ij * kIslandQuads, uv);
                    std::fprintf(file.get(), "vt %.9g %.9g\n", uv[0], uv[1]);
                }
            }
            count += (w + 1) * (h + 1);
        }
    }
    for (std::size_t qj = 0; qj < side; ++qj) {
        for (std::size_t qi = 0; qi < side; ++qi) {
            const std::size_t ii = qi / kIslandQuads;
            const std::size_t ij = qj / kIslandQuads;
            const std::size_t w = std::min(kIslandQuads, side - ii * kIslandQuads);
            std::size_t corners[4][2];
            QuadCorners(qi, qj, corners);
            std::fputs("f", file.get());
            for (const auto& c : corners) {
                // A row of this island has w + 1 texture points, so in an island 3 quads wide the
                // corner at column 2 of row 1 is 4 + 2 = 6 after the island's first.
                const std::size_t texture = islandFirst[ij * grid.islands + ii] +
                                            (c[1] - ij * kIslandQuads) * (w + 1) +
                                            (c[0] - ii * kIslandQuads);
                // OBJ counts points and texture points from 1, hence the + 1 on both.
                std::fprintf(file.get(), " %zu/%zu", grid.Point(c[0], c[1]) + 1, texture + 1);
            }
            std::fputs("\n", file.get());
        }
    }
    if (std::fclose(file.release()) != 0) {
        error = Quoted(path) + ": cannot be written";
        return false;
    }
    return true;
}

} // namespace hqbench
