/*
 * Turns parsed JSON values into meshes and triangle surfaces, checking shapes, indices and sizes
 * on the way in. BuildMesh drives the mesh functions over a whole value, and a caller that reads
 * piecemeal can call the same functions one element at a time. Either way the mesh itself is the
 * shared state: indices are checked against the points and polygons it holds so far, so points go
 * in before polygons, and both before map values. A map is opened first, and the MapStart it
 * yields goes along with every value set in it. Surfaces are assembled apart from their group and
 * follow the same order, point count first.
 */
#include "host/scene_file/geometry_builder.h"

#include "common/io/counted.h"
#include "common/io/quoted.h"
#include "host/model/four_cc.h"
#include "host/model/vertex_map.h"
#include "host/scene_file/text_writer.h"

#include <limits>
#include <utility>

namespace hqhost::scene_file {

void AddPoint(Mesh& mesh, const JsonValue& point, const Place& place) {
    double position[3];
    // All three coordinates are read before the mesh is touched, so a bad one adds no point.
    Numbers3(point, place, "a point has 3 coordinates, got ", position);
    mesh.AddPoint(position);
}

// Vertices and flag are checked before the mesh changes, so a problem there adds no polygon. Tags
// need the new polygon's index and come last: a problem in them leaves the polygon in the mesh.
// Without a "type" the polygon is a FACE.
void AddPolygon(Mesh& mesh, const JsonValue& value, const Place& place) {
    RequireObject(value, place, {"type", "vertices", "tags", "flag"});
    std::uint32_t type = Code4("FACE");
    if (const JsonValue* given = Find(value, "type")) {
        type = Code(*given, Place(place, "type"));
    }
    const JsonValue* vertices = Find(value, "vertices");
    if (!vertices) {
        Fail(place, "a polygon needs \"vertices\", the points it runs through");
    }
    const Place at(place, "vertices");
    RequireArray(*vertices, at);
    if (vertices->Size() == 0) {
        Fail(at, "a polygon needs at least one vertex");
    }
    // Most polygons have a few corners: their list stays on the stack.
    std::uint32_t few[16];
    std::vector<std::uint32_t> many;
    std::uint32_t* points = few;
    // 16 corners still fit in few, 17 go to many. Both are declared outside this block because
    // points refers to one of them until AddPolygon has read the list.
    if (vertices->Size() > std::size(few)) {
        many.resize(vertices->Size());
        points = many.data();
    }
    for (rapidjson::SizeType k = 0; k < vertices->Size(); ++k) {
        points[k] = std::uint32_t(Index((*vertices)[k], Place(at, std::size_t(k)),
                                        mesh.PointCount(), "point", "the mesh has"));
    }
    bool flag = false;
    if (const JsonValue* given = Find(value, "flag")) {
        // GetBool may only be called on a boolean, so 0, 1 and null are refused here.
        if (!given->IsBool()) {
            Fail(Place(place, "flag"), "expected true or false, got " + Describe(*given));
        }
        flag = given->GetBool();
    }
    std::size_t polygon = mesh.AddPolygon(type, points, vertices->Size(), flag);
    if (const JsonValue* tags = Find(value, "tags")) {
        Tags(*tags, Place(place, "tags"), [&](std::uint32_t code, std::string_view text) {
            mesh.SetPolygonTag(polygon, code, text);
        });
    }
}

// Adds the map without its values. "points" and "polygons" are accepted but not read, since
// BuildMapValues takes them from the same object. The dimension is returned with the index because
// every later value must have that many numbers.
MapStart StartMap(Mesh& mesh, const JsonValue& value, const Place& place) {
    RequireObject(value, place, {"type", "name", "dimension", "points", "polygons"});
    RequireKeys(value, place, {"type", "name"}, "a vertex map needs a \"type\" and a \"name\"");
    std::uint32_t type = Code(*Find(value, "type"), Place(place, "type"));
    const std::string text(String(*Find(value, "name"), Place(place, "name")));
    std::uint32_t dimension = DefaultMapDimension(type);
    if (const JsonValue* given = Find(value, "dimension")) {
        dimension = Dimension(*given, Place(place, "dimension"));
    }
    // Type and name together identify a map: two maps may share a name if their types differ. A
    // different dimension does not make a second map.
    std::size_t existing = mesh.FindMap(type, text);
    if (existing != Mesh::kNone) {
        Fail(place, "map " + std::to_string(existing) + " already has type " +
                        Quoted(Code4Text(type)) + " and name " + JsonQuoted(text));
    }
    return {mesh.AddMap(type, text, dimension), dimension};
}

// A point key is the point's position written in decimal, "0", "17".
void SetPointValue(Mesh& mesh, const MapStart& map, std::string_view key, const JsonValue& value,
                   const Place& place) {
    // 19 digits is the longest key whose every value fits in 64 bits. A leading zero is refused
    // because "07" and "7" would name the same point, and the reader, which compares keys as text,
    // would not see the repetition.
    bool digits = !key.empty() && key.size() <= 19 && (key.size() == 1 || key[0] != '0');
    std::uint64_t p = 0;
    for (char c : key) {
        digits = digits && c >= '0' && c <= '9';
        // For a key already found bad this may wrap around, which is harmless in unsigned
        // arithmetic: p is not used until digits has been checked.
        p = p * 10 + std::uint64_t(c - '0');
    }
    if (!digits) {
        Fail(place,
             "a point key is a point's position in decimal, such as \"0\"; got " + JsonQuoted(key));
    }
    if (p >= mesh.PointCount()) {
        Fail(place, "point " + std::string(key) + " does not exist, the mesh has " +
                        Counted(mesh.PointCount(), "point", "points"));
    }
    // Floats fills map.dimension places, so the dimension must not exceed kMaxMapDimension.
    float read[kMaxMapDimension];
    Floats(value, place, map.dimension, read);
    mesh.Map(map.map).SetPointValue(std::size_t(p), read);
}

void SetPolygonValue(Mesh& mesh, const MapStart& map, const JsonValue& corner, const Place& entry) {
    RequireObject(corner, entry, {"polygon", "point", "value"});
    RequireKeys(corner, entry, {"polygon", "point", "value"},
                "a polygon value needs \"polygon\", \"point\" and \"value\"");
    std::size_t poly = Index(*Find(corner, "polygon"), Place(entry, "polygon"), mesh.PolygonCount(),
                             "polygon", "the mesh has");
    std::size_t pt = Index(*Find(corner, "point"), Place(entry, "point"), mesh.PointCount(),
                           "point", "the mesh has");
    // Both indices can exist and still not belong together: a polygon through points 4, 7 and 9
    // takes a value for 7, but not for 5.
    if (mesh.CornerOf(poly, pt) == Mesh::kNone) {
        Fail(Place(entry, "point"),
             "point " + std::to_string(pt) + " is not a corner of polygon " + std::to_string(poly));
    }
    float read[kMaxMapDimension];
    Floats(*Find(corner, "value"), Place(entry, "value"), map.dimension, read);
    mesh.SetPolygonValue(map.map, poly, pt, read);
}

void BuildMapValues(Mesh& mesh, const MapStart& map, const JsonValue& value, const Place& place) {
    if (const JsonValue* points = Find(value, "points")) {
        EachMember(*points, Place(place, "points"),
                   [&](std::string_view key, const JsonValue& one, const Place& at) {
                       SetPointValue(mesh, map, key, one, at);
                   });
    }
    if (const JsonValue* polygons = Find(value, "polygons")) {
        EachElement(
            *polygons, Place(place, "polygons"),
            [&](const JsonValue& one, const Place& at) { SetPolygonValue(mesh, map, one, at); });
    }
}

// The members are looked up by name, so their order in the text does not matter, but the order
// here does: polygons are checked against the point count, and map values against points and
// polygons.
void BuildMesh(Mesh& mesh, const JsonValue& value, const Place& place) {
    RequireObject(value, place, {"points", "polygons", "maps"});
    if (const JsonValue* points = Find(value, "points")) {
        EachElement(*points, Place(place, "points"),
                    [&](const JsonValue& one, const Place& at) { AddPoint(mesh, one, at); });
    }
    if (const JsonValue* polygons = Find(value, "polygons")) {
        EachElement(*polygons, Place(place, "polygons"),
                    [&](const JsonValue& one, const Place& at) { AddPolygon(mesh, one, at); });
    }
    if (const JsonValue* maps = Find(value, "maps")) {
        EachElement(*maps, Place(place, "maps"), [&](const JsonValue& one, const Place& at) {
            BuildMapValues(mesh, StartMap(mesh, one, at), one, at);
        });
    }
}

namespace {

TriangleFeature Feature(const JsonValue& value, const Place& place, std::uint32_t pointCount) {
    RequireObject(value, place, {"type", "name", "dimension", "values"});
    RequireKeys(value, place, {"type", "dimension"},
                "a feature needs a \"type\" and a \"dimension\"");
    TriangleFeature feature;
    feature.type = Code(*Find(value, "type"), Place(place, "type"));
    if (const JsonValue* name = Find(value, "name")) {
        feature.name = std::string(String(*name, Place(place, "name")));
    }
    feature.dimension = Dimension(*Find(value, "dimension"), Place(place, "dimension"));
    // Required even when the surface has no points; the array is then empty.
    const JsonValue* values = Find(value, "values");
    if (!values) {
        Fail(place, "a feature needs \"values\", one array per point of its surface");
    }
    const Place at(place, "values");
    RequireArray(*values, at);
    // This check keeps the writes through out within feature.values. It also comes before the
    // resize, so a large point count allocates nothing unless as many values are present.
    if (values->Size() != pointCount) {
        Fail(at, "expected values for " + Counted(pointCount, "point", "points") +
                     " (the surface's), got " + std::to_string(values->Size()));
    }
    // One flat array, point after point: with dimension 2 and 3 points it holds 6 floats, and the
    // second point's are at 2 and 3. Widening pointCount first keeps the product out of 32 bits
    // where size_t is larger.
    feature.values.resize(std::size_t(pointCount) * feature.dimension);
    float* out = feature.values.data();
    EachElement(*values, at, [&](const JsonValue& one, const Place& point) {
        Floats(one, point, feature.dimension, out);
        out += feature.dimension;
    });
    return feature;
}

} // namespace

// A surface joins the group only once it is complete, so a failure leaves the surfaces before it
// in the group but no partial one. "points" is a count here, not a list, and is read first because
// triangles and features are checked against it.
void BuildSurfaces(TriangleGroup& group, const JsonValue& value, const Place& place) {
    EachElement(value, place, [&](const JsonValue& one, const Place& at) {
        RequireObject(one, at, {"points", "triangles", "features"});
        TriangleSurface surface;
        if (const JsonValue* points = Find(one, "points")) {
            std::uint64_t count = Whole(*points, Place(at, "points"), "a point count");
            // Compared while still 64 bits wide: 4294967296 would become 0 in the cast below.
            if (count > std::numeric_limits<std::uint32_t>::max()) {
                Fail(Place(at, "points"), "a surface holds at most 4294967295 points");
            }
            surface.pointCount = std::uint32_t(count);
        }
        if (const JsonValue* triangles = Find(one, "triangles")) {
            EachElement(*triangles, Place(at, "triangles"),
                        [&](const JsonValue& triangle, const Place& tri) {
                            RequireSize(triangle, tri, 3, "a triangle has 3 points, got ");
                            for (rapidjson::SizeType k = 0; k < 3; ++k) {
                                // Corners are stored flat, so triangle t has its three at 3t, 3t +
                                // 1 and 3t + 2.
                                surface.triangles.push_back(std::uint32_t(
                                    Index(triangle[k], Place(tri, std::size_t(k)),
                                          surface.pointCount, "point", "the surface has")));
                            }
                        });
        }
        if (const JsonValue* features = Find(one, "features")) {
            EachElement(*features, Place(at, "features"),
                        [&](const JsonValue& feature, const Place& list) {
                            surface.features.push_back(Feature(feature, list, surface.pointCount));
                        });
        }
        group.surfaces.push_back(std::move(surface));
    });
}

} // namespace hqhost::scene_file
