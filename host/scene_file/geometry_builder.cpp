/*
 * Turns the parsed JSON of a mesh or a triangle group into model geometry, checking shape, ranges
 * and references before each addition. A mesh grows in a fixed order: points, then polygons that
 * refer to points by position, then vertex maps whose values refer to both. StartMap adds an empty
 * map and returns a MapStart, which the value setters need to find the map again and to know how
 * many floats each value has. Each function carries a Place alongside its value, extended by key
 * or position on the way down, so that a failure can name the spot.
 */
#include "host/scene_file/geometry_builder.h"

#include "common/io/counted.h"
#include "common/io/quoted.h"
#include "host/model/four_cc.h"
#include "host/model/vertex_map.h"

#include <limits>
#include <utility>

namespace hqhost::scene_file {

// Adds one polygon and then its tags. The points it names must already be in the mesh, since each
// position is checked against the current PointCount. The vertices and the flag are checked before
// the mesh is touched, but a bad tag throws after the polygon has been added.
void AddPolygon(Mesh& mesh, SceneValue value, const Place& place) {
    RequireObject(value, place, {"type", "vertices", "tags", "flag"});
    // A polygon without a "type" is a FACE.
    std::uint32_t type = Code4("FACE");
    if (const SceneValue given = Find(value, "type")) {
        type = Code(given, Key(place, "type"));
    }
    const SceneValue vertices = Find(value, "vertices");
    if (!vertices) {
        Fail(place, "a polygon needs \"vertices\", the points it runs through");
    }
    const Place at = Key(place, "vertices");
    RequireArray(vertices, at);
    // One or two vertices are accepted; only an empty list is refused.
    if (vertices.Size() == 0) {
        Fail(at, "a polygon needs at least one vertex");
    }
    // Most polygons have a few corners: their list stays on the stack.
    std::uint32_t few[16];
    std::vector<std::uint32_t> many;
    std::uint32_t* points = few;
    // 16 vertices still fit in few; 17 move the list to many. From here on points leads to
    // whichever is in use, and many must outlive the call to AddPolygon below.
    if (vertices.Size() > std::size(few)) {
        many.resize(vertices.Size());
        points = many.data();
    }
    for (std::size_t k = 0; k < vertices.Size(); ++k) {
        points[k] = std::uint32_t(
            Index(vertices[k], At(at, k), mesh.PointCount(), "point", "the mesh has"));
    }
    bool flag = false;
    if (const SceneValue given = Find(value, "flag")) {
        if (!given.IsBool()) {
            Fail(Key(place, "flag"), "expected true or false, got " + Describe(given));
        }
        flag = given.Bool();
    }
    // Tags are set by the polygon's position, which is known only once it has been added.
    std::size_t polygon = mesh.AddPolygon(type, points, vertices.Size(), flag);
    if (const SceneValue tags = Find(value, "tags")) {
        const Place tagsPlace = Key(place, "tags");
        RequireObject(tags, tagsPlace);
        for (const auto& tag : Members(tags)) {
            const Place tagPlace = Key(tagsPlace, tag.Key());
            // The tag's code is the member's key and its text is the member's value, so the key
            // goes through the same conversion as a "type".
            std::uint32_t code = Code(tag.Key(), tagPlace);
            mesh.SetPolygonTag(polygon, code, String(tag.Value(), tagPlace));
        }
    }
}

namespace {

// A point key of a map's "points": the point's position written in decimal, "0", "17".
std::size_t PointKey(std::string_view key, const Place& place, std::size_t count) {
    // 19 digits reach at most 9999999999999999999, which fits 64 bits, so a key that passes cannot
    // overflow index. A leading zero is refused except in "0" itself: each point then has one
    // spelling, and "7" and "07" cannot both name point 7 past the reader's check for equal keys.
    bool digits = !key.empty() && key.size() <= 19 && (key.size() == 1 || key[0] != '0');
    std::uint64_t index = 0;
    for (char c : key) {
        // Once false, digits stays false. The sum below may then hold a meaningless, wrapped
        // number, which is harmless because the key is refused before index is used. For "17" the
        // steps give 1, then 1 * 10 + 7 = 17.
        digits = digits && c >= '0' && c <= '9';
        index = index * 10 + std::uint64_t(c - '0');
    }
    if (!digits) {
        Fail(place,
             "a point key is a point's position in decimal, such as \"0\"; got " + QuotedText(key));
    }
    if (index >= count) {
        Fail(place, "point " + std::string(key) + " does not exist, the mesh has " +
                        Counted(count, "point", "points"));
    }
    return std::size_t(index);
}

} // namespace

// Checks a map's heading and adds the map without values. "points" and "polygons" are allowed here
// but not read; BuildMapValues or the single-value setters fill them in. The returned dimension
// must go with the map to those calls, as it sets how many floats they read.
MapStart StartMap(Mesh& mesh, SceneValue value, const Place& place) {
    RequireObject(value, place, {"type", "name", "dimension", "points", "polygons"});
    const SceneValue typeCode = Find(value, "type");
    const SceneValue name = Find(value, "name");
    if (!typeCode || !name) {
        Fail(place, "a vertex map needs a \"type\" and a \"name\"");
    }
    std::uint32_t type = Code(typeCode, Key(place, "type"));
    const std::string text(String(name, Key(place, "name")));
    // The type decides the dimension unless the value gives its own.
    std::uint32_t dimension = DefaultMapDimension(type);
    if (const SceneValue given = Find(value, "dimension")) {
        std::uint64_t d = Whole(given, Key(place, "dimension"), "a dimension");
        // The value setters read into arrays of kMaxMapDimension floats on the stack, so a larger
        // given dimension would write past their end. The test is on the 64-bit number, before it
        // is narrowed.
        if (d > kMaxMapDimension) {
            Fail(Key(place, "dimension"), "dimension " + std::to_string(d) + " is more than the " +
                                              std::to_string(kMaxMapDimension) + " allowed");
        }
        dimension = std::uint32_t(d);
    }
    // Type and name together identify a map: two maps may share a name if their types differ. The
    // look-up comes before AddMap, so a repeated map is refused without being added.
    std::size_t existing = mesh.FindMap(type, text);
    if (existing != Mesh::kNone) {
        Fail(place, "map " + std::to_string(existing) + " already has type " +
                        Quoted(Code4Text(type)) + " and name " + QuotedText(text));
    }
    return {mesh.AddMap(type, text, dimension), dimension};
}

// Sets the value of one point. Both the key and the floats are checked before the map changes, so
// a refused entry leaves the point as it was.
void SetPointValue(Mesh& mesh, const MapStart& map, std::string_view key, SceneValue value,
                   const Place& place) {
    float read[kMaxMapDimension];
    std::size_t p = PointKey(key, place, mesh.PointCount());
    Floats(value, place, map.dimension, read);
    mesh.Map(map.map).SetPointValue(p, read);
}

// Sets a value that holds for a point only within one polygon, where SetPointValue gives it for
// the point itself. Polygons and points must all be in the mesh by now.
void SetPolygonValue(Mesh& mesh, const MapStart& map, SceneValue corner, const Place& entry) {
    RequireObject(corner, entry, {"polygon", "point", "value"});
    const SceneValue polygon = Find(corner, "polygon");
    const SceneValue point = Find(corner, "point");
    const SceneValue given = Find(corner, "value");
    if (!polygon || !point || !given) {
        Fail(entry, "a polygon value needs \"polygon\", \"point\" and \"value\"");
    }
    std::size_t poly =
        Index(polygon, Key(entry, "polygon"), mesh.PolygonCount(), "polygon", "the mesh has");
    std::size_t pt = Index(point, Key(entry, "point"), mesh.PointCount(), "point", "the mesh has");
    // Both positions exist, but the point must also belong to the polygon. With a polygon through
    // points 0, 1 and 2, point 3 of the same mesh is refused here.
    if (mesh.CornerOf(poly, pt) == Mesh::kNone) {
        Fail(Key(entry, "point"),
             "point " + std::to_string(pt) + " is not a corner of polygon " + std::to_string(poly));
    }
    float read[kMaxMapDimension];
    Floats(given, Key(entry, "value"), map.dimension, read);
    mesh.SetPolygonValue(map.map, poly, pt, read);
}

// Fills a started map from the same value that StartMap took, which has already checked that it is
// an object with known keys. Either list may be missing. "points" is an object keyed by point
// position, while "polygons" is an array, as its entries need two positions each.
void BuildMapValues(Mesh& mesh, const MapStart& map, SceneValue value, const Place& place) {
    if (const SceneValue points = Find(value, "points")) {
        const Place at = Key(place, "points");
        RequireObject(points, at);
        for (const auto& point : Members(points)) {
            SetPointValue(mesh, map, point.Key(), point.Value(), Key(at, point.Key()));
        }
    }
    if (const SceneValue polygons = Find(value, "polygons")) {
        const Place at = Key(place, "polygons");
        RequireArray(polygons, at);
        for (std::size_t k = 0; k < polygons.Size(); ++k) {
            SetPolygonValue(mesh, map, polygons[k], At(at, k));
        }
    }
}

namespace {

// Reads one feature of a surface, with its floats laid end to end in point order. pointCount must
// be the surface's final count, because the list has to hold exactly one array per point.
TriangleFeature Feature(SceneValue value, const Place& place, std::uint32_t pointCount) {
    RequireObject(value, place, {"type", "name", "dimension", "values"});
    const SceneValue type = Find(value, "type");
    const SceneValue dimension = Find(value, "dimension");
    if (!type || !dimension) {
        Fail(place, "a feature needs a \"type\" and a \"dimension\"");
    }
    TriangleFeature feature;
    feature.type = Code(type, Key(place, "type"));
    if (const SceneValue name = Find(value, "name")) {
        feature.name = std::string(String(name, Key(place, "name")));
    }
    std::uint64_t d = Whole(dimension, Key(place, "dimension"), "a dimension");
    if (d > kMaxMapDimension) {
        Fail(Key(place, "dimension"), "dimension " + std::to_string(d) + " is more than the " +
                                          std::to_string(kMaxMapDimension) + " allowed");
    }
    feature.dimension = std::uint32_t(d);
    const Place at = Key(place, "values");
    const SceneValue values = Find(value, "values");
    if (!values) {
        Fail(place, "a feature needs \"values\", one array per point of its surface");
    }
    RequireArray(values, at);
    // Comparing with the list actually present also comes before the resize, so a huge point count
    // with a short list fails without reserving room for it.
    if (values.Size() != pointCount) {
        Fail(at, "expected values for " + Counted(pointCount, "point", "points") +
                     " (the surface's), got " + std::to_string(values.Size()));
    }
    // Widened before multiplying, so that the product is not cut to 32 bits where size_t is wider.
    // With 4 points of dimension 2 there are 8 floats, and point 3 writes at offset 3 * 2 = 6.
    feature.values.resize(std::size_t(pointCount) * feature.dimension);
    for (std::size_t p = 0; p < values.Size(); ++p) {
        Floats(values[p], At(at, p), feature.dimension,
               feature.values.data() + p * feature.dimension);
    }
    return feature;
}

} // namespace

// Adds one point, whose position in the mesh follows from the order of the calls. All three
// coordinates are read first, so a bad one adds nothing.
void AddPoint(Mesh& mesh, SceneValue point, const Place& place) {
    RequireArray(point, place);
    if (point.Size() != 3) {
        Fail(place, "a point has 3 coordinates, got " + std::to_string(point.Size()));
    }
    double position[3];
    for (std::size_t k = 0; k < 3; ++k) {
        position[k] = Number(point[k], At(place, k));
    }
    mesh.AddPoint(position);
}

// Builds a whole mesh from value, each part optional. The parts are taken in the order of their
// dependence, not the order of their keys in the text: polygons are checked against the points,
// and map values against both.
void BuildMesh(Mesh& mesh, SceneValue value, const Place& place) {
    RequireObject(value, place, {"points", "polygons", "maps"});
    if (const SceneValue points = Find(value, "points")) {
        const Place at = Key(place, "points");
        RequireArray(points, at);
        for (std::size_t p = 0; p < points.Size(); ++p) {
            AddPoint(mesh, points[p], At(at, p));
        }
    }
    if (const SceneValue polygons = Find(value, "polygons")) {
        const Place at = Key(place, "polygons");
        RequireArray(polygons, at);
        for (std::size_t p = 0; p < polygons.Size(); ++p) {
            AddPolygon(mesh, polygons[p], At(at, p));
        }
    }
    if (const SceneValue maps = Find(value, "maps")) {
        const Place at = Key(place, "maps");
        RequireArray(maps, at);
        for (std::size_t m = 0; m < maps.Size(); ++m) {
            const Place mapPlace = At(at, m);
            // StartMap runs first, as its result is an argument, so the map exists before its
            // values are set.
            BuildMapValues(mesh, StartMap(mesh, maps[m], mapPlace), maps[m], mapPlace);
        }
    }
}

// Appends the surfaces to the group. Each is built aside and moved in when whole, so a failure
// leaves the surfaces before it in the group but no half-read one.
void BuildSurfaces(TriangleGroup& group, SceneValue value, const Place& place) {
    RequireArray(value, place);
    for (std::size_t s = 0; s < value.Size(); ++s) {
        const Place at = At(place, s);
        SceneValue one = value[s];
        RequireObject(one, at, {"points", "triangles", "features"});
        TriangleSurface surface;
        if (const SceneValue points = Find(one, "points")) {
            // Here "points" is a count, not a list of coordinates. It is read before the triangles
            // and features, which are both checked against it.
            std::uint64_t count = Whole(points, Key(at, "points"), "a point count");
            // Without this test a count of 4294967296 would narrow to 0.
            if (count > std::numeric_limits<std::uint32_t>::max()) {
                Fail(Key(at, "points"), "a surface holds at most 4294967295 points");
            }
            surface.pointCount = std::uint32_t(count);
        }
        if (const SceneValue triangles = Find(one, "triangles")) {
            const Place list = Key(at, "triangles");
            RequireArray(triangles, list);
            for (std::size_t t = 0; t < triangles.Size(); ++t) {
                const Place tri = At(list, t);
                RequireArray(triangles[t], tri);
                if (triangles[t].Size() != 3) {
                    Fail(tri,
                         "a triangle has 3 points, got " + std::to_string(triangles[t].Size()));
                }
                for (std::size_t k = 0; k < 3; ++k) {
                    // Corners lie flat, three to a triangle: triangle t takes entries 3t to 3t +
                    // 2. The positions count within this surface, not across the group.
                    surface.triangles.push_back(
                        std::uint32_t(Index(triangles[t][k], At(tri, k), surface.pointCount,
                                            "point", "the surface has")));
                }
            }
        }
        if (const SceneValue features = Find(one, "features")) {
            const Place list = Key(at, "features");
            RequireArray(features, list);
            for (std::size_t f = 0; f < features.Size(); ++f) {
                surface.features.push_back(Feature(features[f], At(list, f), surface.pointCount));
            }
        }
        group.surfaces.push_back(std::move(surface));
    }
}

} // namespace hqhost::scene_file
