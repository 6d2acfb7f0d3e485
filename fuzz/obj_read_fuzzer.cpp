// The stand-in host's OBJ reader: any bytes either give a model whose every index is in range and
// whose faces a GoZ polygon can hold, or raise an ObjError. When tinyobjloader reads the same
// bytes without an error, both must agree on the points, the faces' corners and their UV indices;
// a difference aborts, since one of the two readers gives a user the wrong mesh.
#include "fuzz/fuzz_file.h"

#include "host/obj/obj_reader.h"

// The same form of tinyobjloader as the reader's library holds (doubles, not floats).
#define TINYOBJLOADER_USE_DOUBLE
#include <tiny_obj_loader.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "obj_read_fuzzer: %s\n", what.c_str());
    std::abort();
}

// The model's own promises, whatever the other reader says.
void CheckModel(const hqhost::ObjModel& model) {
    if (!model.colors.empty() && model.colors.size() != model.points.size()) {
        Finding("colours for some points only");
    }
    for (std::size_t f = 0; f < model.faces.size(); ++f) {
        const hqhost::ObjFace& face = model.faces[f];
        const std::string name = "face " + std::to_string(f + 1);
        if (face.points.empty() || face.points.size() > 4) {
            Finding(name + " has " + std::to_string(face.points.size()) + " corners");
        }
        if (!face.uvs.empty() && face.uvs.size() != face.points.size()) {
            Finding(name + " has UVs for some corners only");
        }
        for (int point : face.points) {
            if (point < 0 || std::size_t(point) >= model.points.size()) {
                Finding(name + " refers to point " + std::to_string(point));
            }
        }
        for (int uv : face.uvs) {
            if (uv < 0 || std::size_t(uv) >= model.uvs.size()) {
                Finding(name + " refers to UV " + std::to_string(uv));
            }
        }
        if (face.group < -1 || face.group >= int(model.groups.size()) || face.material < -1 ||
            face.material >= int(model.materials.size())) {
            Finding(name + " has a group or material out of range");
        }
    }
}

// tinyobjloader's number reader does not round as exactly as the standard one; the last bits may
// differ, no more. It also multiplies by a power of ten that overflows for an exponent far past
// the range ("0e+2147483647" is NaN to it); the reader, which refuses values that are not
// finite, reads such a number exactly.
bool Close(double ours, double theirs) {
    return ours == theirs || !std::isfinite(theirs) ||
           std::fabs(ours - theirs) <= 1e-12 * std::fmax(std::fabs(ours), 1.0);
}

struct Corner {
    int point;
    int uv; // -1: none
};

// tinyobjloader's faces in file order (its shapes follow the file), leaving out, as it does,
// faces of fewer than three corners.
std::vector<std::vector<Corner>> TheirFaces(const std::vector<tinyobj::shape_t>& shapes) {
    std::vector<std::vector<Corner>> faces;
    for (const tinyobj::shape_t& shape : shapes) {
        std::size_t next = 0;
        for (unsigned int corners : shape.mesh.num_face_vertices) {
            std::vector<Corner> face;
            for (unsigned int c = 0; c < corners; ++c, ++next) {
                const tinyobj::index_t& index = shape.mesh.indices[next];
                face.push_back({index.vertex_index, index.texcoord_index});
            }
            faces.push_back(std::move(face));
        }
    }
    return faces;
}

// Whether both readers follow the same rules for the text. tinyobjloader ends a line at a
// carriage return alone and reads a line only up to a NUL byte, where the reader ends lines at a
// line feed only (dropping a carriage return before it). For a corner whose UV or normal part is
// empty ("4/ 3/6") it takes the number after the blank, the next corner's, as the index, where
// the reader reads a corner without a UV.
bool Comparable(const std::string& text) {
    if (text.find('\0') != std::string::npos) {
        return false;
    }
    for (std::size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at + 1)) {
        if (at + 1 == text.size() || text[at + 1] != '\n') {
            return false;
        }
    }
    for (std::size_t at = text.find('/'); at != std::string::npos; at = text.find('/', at + 1)) {
        if (at + 1 == text.size() || std::strchr(" \t\r\n", text[at + 1]) != nullptr) {
            return false;
        }
    }
    return true;
}

void Compare(const hqhost::ObjModel& model, const tinyobj::attrib_t& attrib,
             const std::vector<tinyobj::shape_t>& shapes) {
    if (attrib.vertices.size() != 3 * model.points.size()) {
        Finding("tinyobjloader reads " + std::to_string(attrib.vertices.size() / 3) +
                " points, the reader " + std::to_string(model.points.size()));
    }
    for (std::size_t p = 0; p < model.points.size(); ++p) {
        for (std::size_t k = 0; k < 3; ++k) {
            if (!Close(model.points[p][k], attrib.vertices[3 * p + k])) {
                Finding("point " + std::to_string(p + 1) + " differs");
            }
        }
    }
    if (attrib.texcoords.size() != 2 * model.uvs.size()) {
        Finding("tinyobjloader reads " + std::to_string(attrib.texcoords.size() / 2) +
                " UVs, the reader " + std::to_string(model.uvs.size()));
    }
    for (std::size_t t = 0; t < model.uvs.size(); ++t) {
        for (std::size_t k = 0; k < 2; ++k) {
            if (!Close(model.uvs[t][k], attrib.texcoords[2 * t + k])) {
                Finding("UV " + std::to_string(t + 1) + " differs");
            }
        }
    }

    // The reader keeps faces of one and two corners, and splits those of more than four into
    // triangles whose corners are the polygon's own.
    std::size_t ours = 0;
    const auto next = [&]() -> const hqhost::ObjFace* {
        while (ours < model.faces.size() && model.faces[ours].points.size() < 3) {
            ++ours;
        }
        return ours < model.faces.size() ? &model.faces[ours++] : nullptr;
    };
    std::size_t triangles = 0;
    std::size_t polygon = 0;
    for (const std::vector<Corner>& theirs : TheirFaces(shapes)) {
        ++polygon;
        const std::string name = "polygon " + std::to_string(polygon);
        const bool allUvs = std::all_of(theirs.begin(), theirs.end(),
                                        [](const Corner& corner) { return corner.uv >= 0; });
        const std::size_t parts = theirs.size() <= 4 ? 1 : theirs.size() - 2;
        for (std::size_t part = 0; part < parts; ++part) {
            const hqhost::ObjFace* face = next();
            if (face == nullptr) {
                Finding(name + ": the reader has no face for it");
            }
            if (face->uvs.empty() == allUvs) {
                Finding(name + ": UVs in one reader only");
            }
            if (parts == 1) {
                if (face->points.size() != theirs.size()) {
                    Finding(name + ": corners differ in number");
                }
                for (std::size_t c = 0; c < theirs.size(); ++c) {
                    if (face->points[c] != theirs[c].point ||
                        (allUvs && face->uvs[c] != theirs[c].uv)) {
                        Finding(name + ": corner " + std::to_string(c + 1) + " differs");
                    }
                }
                continue;
            }
            ++triangles;
            if (face->points.size() != 3) {
                Finding(name + ": a part of it is no triangle");
            }
            // Each corner of a triangle is one of the polygon's (point and UV together); a
            // polygon that repeats a point may give either of its corners.
            for (std::size_t c = 0; c < 3; ++c) {
                bool found = false;
                for (std::size_t k = 0; k < theirs.size() && !found; ++k) {
                    if (theirs[k].point == face->points[c] &&
                        (!allUvs || theirs[k].uv == face->uvs[c])) {
                        found = true;
                    }
                }
                if (!found) {
                    Finding(name + ": a triangle has a corner the polygon does not have");
                }
            }
        }
    }
    if (next() != nullptr) {
        Finding("the reader has faces that tinyobjloader does not");
    }
    if (triangles != model.splitTriangles) {
        Finding("the split triangles are miscounted");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzFile file("input.obj");
    const std::string& path = file.Write(data, size);
    hqhost::ObjModel model;
    try {
        std::vector<std::string> warnings;
        model = hqhost::ReadObjFile(path, &warnings);
    } catch (const hqhost::ObjError&) {
        return 0;
    }
    CheckModel(model);

    // tinyobjloader reads the same bytes, without its MTL files (materials are not compared).
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!Comparable(text)) {
        return 0;
    }
    std::istringstream in(text);
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warning, error;
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warning, &error, &in, nullptr,
                          /*triangulate=*/false, /*default_vcols_fallback=*/false) ||
        !error.empty()) {
        return 0;
    }
    Compare(model, attrib, shapes);
    return 0;
}
