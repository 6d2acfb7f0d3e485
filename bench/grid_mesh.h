#pragma once

#include "bench/bulk_goz.h"

#include <cstddef>
#include <string>

namespace hqbench {

// The test meshes: a grid of side × side quads over a gently waved sheet, as a sculpt's subtool
// might be. Its UVs come in square islands of kIslandQuads × kIslandQuads quads, so every island
// border is a seam where one point has a different UV in the polygons on either side; the share of
// seam corners is the same at every size, so the time per quad of two sizes can be compared.
// Every coordinate and UV is a multiple of a power of two small enough that 1 - v is exact: a file
// loaded and saved again gives the same bytes.
constexpr std::size_t kIslandQuads = 100;

GoZMesh MakeGridMesh(std::size_t side);
// Gives a grid mesh of MakeGridMesh every colour, mask and group block: a colour and a mask per
// point that vary along both axes, and one polygon group per UV island.
void PaintGridMesh(GoZMesh& mesh, std::size_t side);

// The same mesh as a Wavefront OBJ: "v", "vt" (one per island point) and "f v/vt" lines.
[[nodiscard]] bool WriteGridObj(const std::string& path, std::size_t side, std::string& error);

} // namespace hqbench
