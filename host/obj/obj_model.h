#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace hqhost {

// A material of an MTL file, as far as the stand-in uses it: its name and the three image maps a
// GoZ file can carry. Map file names are as the host opens them: relative names of the MTL file
// are taken relative to its folder when read.
struct ObjMaterial {
    std::string name;
    std::string diffuseMap;      // map_Kd
    std::string normalMap;       // norm, else map_Bump / bump
    std::string displacementMap; // disp
    // The range of the displacement values, from "disp -mm base gain": base to base + gain.
    double displacementMin = 0.0;
    double displacementMax = 1.0;
};

// One face: its corners as point positions, and as UV positions when it has them (then one per
// corner), with the material it was given by "usemtl" and the group of the "g" before it (-1:
// none).
struct ObjFace {
    std::vector<int> points;
    std::vector<int> uvs;
    int material = -1;
    int group = -1;
};

// A Wavefront OBJ model with its materials: one mesh, as the stand-in converts it.
struct ObjModel {
    // The object name ("o", else the first "g"), empty when the file names none.
    std::string name;
    std::vector<std::array<double, 3>> points;
    std::vector<std::array<double, 2>> uvs;
    // Vertex colours ("v x y z r g b"), one per point when any point has one; NaN for the points
    // of lines that give none.
    std::vector<std::array<double, 3>> colors;
    std::vector<ObjFace> faces;
    std::vector<ObjMaterial> materials;
    // The names of the "g" groups that faces belong to, in the order first met.
    std::vector<std::string> groups;
    // Faces of more than four corners that reading split into triangles, and the triangles made.
    std::size_t splitFaces = 0;
    std::size_t splitTriangles = 0;
    // What a scene held that the model has no form for ("the mask ..."), for the command to name.
    std::vector<std::string> dropped;
};

// Whether an image name is absolute: rooted on this system, or a Windows name with a drive
// ("C:/maps/a.png") or of a share, which is absolute wherever the file is read.
inline bool IsAbsoluteName(const std::string& name) {
    const bool drive = name.size() >= 3 &&
                       ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) &&
                       name[1] == ':' && (name[2] == '/' || name[2] == '\\');
    const bool share = name.rfind("\\\\", 0) == 0 || name.rfind("//", 0) == 0;
    const std::filesystem::path path(name);
    return drive || share || path.has_root_directory() || path.has_root_name();
}

// An OBJ or MTL file that cannot be read or written; the message names the file and the problem.
class ObjError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a long read or write of an OBJ file is, for a command to show: start is called once with
// the steps to come (the bytes of the file read, the elements written), then advance with each
// run of steps done. Either may be empty.
struct ObjProgress {
    std::function<void(std::uint64_t total)> start;
    std::function<void(std::uint64_t steps)> advance;

    void Start(std::uint64_t total) const {
        if (start) {
            start(total);
        }
    }
    void Advance(std::uint64_t steps) const {
        if (advance) {
            advance(steps);
        }
    }
};

} // namespace hqhost
