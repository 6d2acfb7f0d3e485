#pragma once

#include <array>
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

// An OBJ or MTL file that cannot be read or written; the message names the file and the problem.
class ObjError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace hqhost
