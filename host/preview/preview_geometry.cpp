#include "host/preview/preview_geometry.h"

#include "common/io/quoted.h"
#include "host/model/four_cc.h"
#include "host/model/scene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace hqhost {

namespace {

// Visits every mesh item of scene with its mesh, in the scene's order.
template <typename Visit> void EachMesh(const Scene& scene, Visit visit) {
    const int meshType = scene.Types().Find("mesh");
    for (int index = 0; meshType >= 0 && std::size_t(index) < scene.ItemCount(); ++index) {
        if (const Mesh* mesh = scene.IsA(index, meshType) ? scene.At(index).GetMesh() : nullptr) {
            visit(scene.At(index), *mesh);
        }
    }
}

// The polypaint map of a mesh, Mesh::kNone when it has none or the map holds no value.
std::size_t PolypaintMap(const Mesh& mesh) {
    constexpr std::uint32_t kRgba = Code4("RGBA");
    std::size_t found = mesh.FindMap(kRgba, "Polypaint");
    for (std::size_t m = 0; found == Mesh::kNone && m < mesh.MapCount(); ++m) {
        if (mesh.Map(m).Type() == kRgba) {
            found = m;
        }
    }
    for (std::size_t point = 0;
         found != Mesh::kNone && mesh.Map(found).Dimension() >= 3 && point < mesh.PointCount();
         ++point) {
        if (mesh.Map(found).PointValue(point) != nullptr) {
            return found;
        }
    }
    return Mesh::kNone;
}

std::uint8_t Channel(double value) {
    if (!(value > 0)) {
        return 0;
    }
    return std::uint8_t(std::lround(std::min(value, 1.0) * 255.0));
}

// The mean colour of a polygon's points; a point without a value counts as white.
Rgb PolygonPaint(const Mesh& mesh, const VertexMap& map, std::size_t polygon) {
    const std::uint32_t* points = mesh.PolygonPoints(polygon);
    const std::size_t count = mesh.PolygonSize(polygon);
    double sum[3] = {0, 0, 0};
    for (std::size_t c = 0; c < count; ++c) {
        const float* value = map.PointValue(points[c]);
        for (int i = 0; i < 3; ++i) {
            sum[i] += value != nullptr && std::isfinite(value[i]) ? value[i] : 1.0;
        }
    }
    const double n = count == 0 ? 1.0 : double(count);
    return Rgb{Channel(sum[0] / n), Channel(sum[1] / n), Channel(sum[2] / n)};
}

// Group texts in their order: numbers by value, then other texts as bytes, so the colours
// depend only on which groups the scene holds.
struct GroupOrder {
    static bool Number(const std::string& text, unsigned long& value) {
        if (text.empty() || text.size() > 9 ||
            !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return false;
        }
        value = std::stoul(text);
        return true;
    }
    bool operator()(const std::string& a, const std::string& b) const {
        unsigned long x = 0, y = 0;
        const bool textA = !Number(a, x), textB = !Number(b, y);
        return std::tie(textA, x, a) < std::tie(textB, y, b);
    }
};

// Colour number i of the groups' sequence: hue, saturation and brightness each step by an
// irrational fraction (the R3 low-discrepancy sequence), so the colours never repeat in a cycle
// and neighbouring numbers lie far apart.
Rgb GroupColour(std::size_t i) {
    const double n = double(i);
    const double hue = std::fmod(0.5 + n * 0.8191725133961645, 1.0) * 6.0;
    const double saturation = 0.35 + 0.45 * std::fmod(0.5 + n * 0.6710436067037893, 1.0);
    const double value = 0.65 + 0.3 * std::fmod(0.5 + n * 0.5497004779019703, 1.0);
    const int sector = int(hue) % 6;
    const double f = hue - std::floor(hue);
    const double p = value * (1 - saturation), q = value * (1 - saturation * f),
                 t = value * (1 - saturation * (1 - f));
    const double rgb[6][3] = {{value, t, p}, {q, value, p}, {p, value, t},
                              {p, q, value}, {t, p, value}, {value, p, q}};
    return Rgb{Channel(rgb[sector][0]), Channel(rgb[sector][1]), Channel(rgb[sector][2])};
}

std::uint32_t Packed(Rgb colour) {
    return std::uint32_t(colour.r) << 16 | std::uint32_t(colour.g) << 8 | colour.b;
}

// Colours every polygon gathered by its "PART" tag.
void ColourByGroups(const Scene& scene, PreviewGeometry& geometry) {
    std::map<std::string, std::size_t, GroupOrder> groups;
    auto eachPolygon = [&](auto visit) {
        EachMesh(scene, [&](const Item&, const Mesh& mesh) {
            for (std::size_t polygon = 0; polygon < mesh.PolygonCount(); ++polygon) {
                visit(mesh.PolygonTag(polygon, Code4("PART")));
            }
        });
    };
    // Files from ZBrush put a polygon in no group as group 65504.
    auto inGroup = [](const std::string* group) { return group != nullptr && *group != "65504"; };
    eachPolygon([&](const std::string* group) {
        if (inGroup(group)) {
            groups.emplace(*group, 0);
        }
    });
    if (groups.empty()) {
        return;
    }
    // Groups take the colours of the sequence in their order; a colour that an earlier group or
    // the surface has already is passed over, so every group's colour is its own (up to tens of
    // thousands of groups, when the 8-bit colours run short and a few tries end the search).
    std::vector<Rgb> colours;
    std::set<std::uint32_t> used = {Packed(kPreviewSurface)};
    std::size_t next = 0;
    for (auto& group : groups) {
        Rgb colour = GroupColour(next++);
        for (int tries = 0; tries < 64 && !used.insert(Packed(colour)).second; ++tries) {
            colour = GroupColour(next++);
        }
        group.second = colours.size();
        colours.push_back(colour);
    }
    geometry.colours.reserve(geometry.PolygonCount());
    eachPolygon([&](const std::string* group) {
        geometry.colours.push_back(inGroup(group) ? colours[groups.at(*group)] : kPreviewSurface);
    });
    geometry.colouredBy = "polygroups";
}

} // namespace

std::string GatherSceneGeometry(const Scene& scene, PreviewGeometry& geometry,
                                PreviewColouring colouring) {
    geometry = PreviewGeometry();
    std::size_t meshes = 0;
    std::string firstLabel;
    EachMesh(scene, [&](const Item& item, const Mesh& mesh) {
        if (meshes++ == 0) {
            firstLabel = Quoted(item.Name().empty() ? item.Ident() : item.Name());
        }
        if (mesh.PolygonCount() == 0) {
            return;
        }
        const std::size_t paint =
            colouring == PreviewColouring::Polypaint ? PolypaintMap(mesh) : Mesh::kNone;
        if (paint != Mesh::kNone && geometry.colours.empty()) {
            // Polygons of meshes gathered before have the surface colour.
            geometry.colours.assign(geometry.PolygonCount(), kPreviewSurface);
            geometry.colouredBy = "polypaint";
        }
        const std::uint32_t base = std::uint32_t(geometry.PointCount());
        // p' = matrix * p + position, the matrix given row by row.
        const Transform& move = item.WorldTransform();
        for (std::size_t point = 0; point < mesh.PointCount(); ++point) {
            const double* p = mesh.Position(point);
            for (std::size_t row = 0; row < 3; ++row) {
                const double* m = &move.matrix[row * 3];
                geometry.positions.push_back(m[0] * p[0] + m[1] * p[1] + m[2] * p[2] +
                                             move.position[row]);
            }
        }
        for (std::size_t polygon = 0; polygon < mesh.PolygonCount(); ++polygon) {
            const std::uint32_t* points = mesh.PolygonPoints(polygon);
            const std::size_t count = mesh.PolygonSize(polygon);
            for (std::size_t corner = 0; corner < count; ++corner) {
                geometry.corners.push_back(base + points[corner]);
            }
            geometry.polygonStarts.push_back(geometry.corners.size());
            if (paint != Mesh::kNone) {
                geometry.colours.push_back(PolygonPaint(mesh, mesh.Map(paint), polygon));
            } else if (!geometry.colours.empty()) {
                geometry.colours.push_back(kPreviewSurface);
            }
        }
    });
    if (colouring == PreviewColouring::Groups) {
        ColourByGroups(scene, geometry);
    }
    if (meshes == 0) {
        return "the scene holds no mesh item";
    }
    if (geometry.PolygonCount() == 0) {
        return meshes == 1 ? "the mesh " + firstLabel + " has no polygons"
                           : "none of the " + std::to_string(meshes) + " mesh items has polygons";
    }
    return "";
}

std::string CheckGeometry(const PreviewGeometry& geometry) {
    if (geometry.positions.size() % 3 != 0) {
        return "the point positions are not three numbers per point";
    }
    if (geometry.polygonStarts.empty() || geometry.polygonStarts.front() != 0 ||
        geometry.polygonStarts.back() != geometry.corners.size()) {
        return "the polygon starts do not cover the corners";
    }
    // Starts that only grow, from 0 to the number of corners, keep every polygon inside them.
    for (std::size_t polygon = 0; polygon < geometry.PolygonCount(); ++polygon) {
        if (geometry.polygonStarts[polygon + 1] < geometry.polygonStarts[polygon]) {
            return "polygon " + std::to_string(polygon) + " ends before it starts";
        }
    }
    const std::size_t points = geometry.PointCount();
    for (std::size_t polygon = 0; polygon < geometry.PolygonCount(); ++polygon) {
        const std::size_t first = geometry.polygonStarts[polygon];
        const std::size_t end = geometry.polygonStarts[polygon + 1];
        for (std::size_t corner = first; corner < end; ++corner) {
            if (geometry.corners[corner] >= points) {
                return "polygon " + std::to_string(polygon) + " refers to point " +
                       std::to_string(geometry.corners[corner]) + ", but there are only " +
                       std::to_string(points) + " points";
            }
        }
    }
    if (geometry.PolygonCount() == 0) {
        return "it has no polygons";
    }
    if (!geometry.colours.empty() && geometry.colours.size() != geometry.PolygonCount()) {
        return "it has " + std::to_string(geometry.colours.size()) + " polygon colours for " +
               std::to_string(geometry.PolygonCount()) + " polygons";
    }
    return "";
}

} // namespace hqhost
