// grid_mesh: writes the benchmarks' test mesh, a grid of SIDE x SIDE quads over a gently waved
// sheet with UV islands and seams, as a GoZ file or a Wavefront OBJ, for trying hqhost on a mesh
// of a sculpt's size (SIDE 1000 is a million quads).
#include "bench/bulk_goz.h"
#include "bench/grid_mesh.h"

#include "common/io/quoted.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char kUsage[] =
    "usage: grid_mesh SIDE OUT.GoZ [--paint]\n"
    "       grid_mesh SIDE OUT.obj\n"
    "Writes a grid of SIDE x SIDE quads (1 to 20000; 1000 makes a million) over a waved sheet,\n"
    "with UVs in islands of 100 x 100 quads and seams between them. --paint adds polypaint, a\n"
    "mask and a polygroup per UV island (GoZ only).\n";

// Only the letters of text are lowered, so end must be given in lower case: ".goz" matches
// "OUT.GoZ", but ".GoZ" would match nothing.
bool EndsWith(const std::string& text, const char* end) {
    const std::size_t n = std::strlen(end);
    // Without this test, text.size() - n would wrap around for a text shorter than the ending.
    if (text.size() < n) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[text.size() - n + i];
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
        if (c != end[i]) {
            return false;
        }
    }
    return true;
}

// A null problem means help was asked for: the usage goes to stdout and the status is 0. Otherwise
// both texts go to stderr and the status is 2, which main returns as its own.
int Usage(const char* problem) {
    if (problem != nullptr) {
        std::fprintf(stderr, "grid_mesh: %s\n", problem);
    }
    std::fputs(kUsage, problem != nullptr ? stderr : stdout);
    return problem != nullptr ? 2 : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        return Usage(nullptr);
    }
    if (argc != 3 && argc != 4) {
        return Usage("expected SIDE and an output file");
    }
    const bool paint = argc == 4;
    if (paint && std::strcmp(argv[3], "--paint") != 0) {
        return Usage((std::string("unknown option \"") + argv[3] + "\"").c_str());
    }
    char* end = nullptr;
    const unsigned long side = std::strtoul(argv[1], &end, 10);
    // No digits leave end at the start, and "100x" leaves it on the x. strtoul accepts a minus
    // sign, but "-5" wraps to a huge value that the upper limit refuses, as it does the ULONG_MAX
    // of an overflow.
    if (end == argv[1] || *end != '\0' || side < 1 || side > 20000) {
        return Usage(
            (std::string("\"") + argv[1] + "\": SIDE is a number from 1 to 20000").c_str());
    }
    const std::string output = argv[2];
    std::string error;
    bool written = false;
    if (EndsWith(output, ".goz")) {
        hqbench::GoZMesh mesh = hqbench::MakeGridMesh(side);
        if (paint) {
            hqbench::PaintGridMesh(mesh, side);
        }
        written = hqbench::BulkWriteGoZ(output, mesh, error);
    } else if (EndsWith(output, ".obj")) {
        // WriteGridObj gets only the side, so the paint would be dropped silently.
        if (paint) {
            return Usage("--paint is for GoZ files only");
        }
        written = hqbench::WriteGridObj(output, side, error);
    } else {
        return Usage((Quoted(output) + ": the output is a .GoZ or an .obj file").c_str());
    }
    // Status 1 is a failed write, apart from the 2 of a wrong command line.
    if (!written) {
        std::fprintf(stderr, "grid_mesh: %s\n", error.c_str());
        return 1;
    }
    // A row of side quads has side + 1 points: SIDE 1000 gives 1001 * 1001 = 1002001. The largest,
    // 20001 * 20001 = 400040001, fits even a 32-bit unsigned long.
    std::printf("\"%s\": %lu x %lu quads (%lu points)%s\n", output.c_str(), side, side,
                (side + 1) * (side + 1), paint ? ", painted" : "");
    return 0;
}
