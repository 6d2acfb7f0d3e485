/*
 * Turns the geometry part of a parsed scene file into model objects: a mesh with points, polygons
 * and vertex maps, or a group of triangle surfaces with features. Each step takes a JSON value
 * plus the text of its place in the file, checks shape and ranges, then hands plain numbers to the
 * model. Indices are checked against what has already been built, so points must exist before
 * polygons, and both before maps. The first problem throws through Fail, and whatever was added to
 * the mesh or group before that stays in it.
 */
#include "host/scene_file_builder.h"

#include "host/model/four_cc.h"
#include "host/model/vertex_map.h"

#include <limits>
#include <utility>

namespace hqhost::scene_file {

namespace {

// Adds one polygon to the mesh. Its vertices are checked against the points the mesh holds at this
// moment, so BuildMesh calls this after the last point is in. All the corners are validated before
// AddPolygon runs, but tags are read afterwards, so a bad tag throws with the polygon already
// added.
void Polygon(Mesh& mesh, const Json& value, const std::string& place) {
    RequireObject(value, place, {"type", "vertices", "tags", "flag"});
    // A polygon without a "type" is a FACE.
    std::uint32_t type = Code4("FACE");
    if (const Json* given = Find(value, "type"))
        type = Code(*given, Key(place, "type"));
    const Json* vertices = Find(value, "vertices");
    if (!vertices)
        Fail(place, "a polygon needs \"vertices\", the points it runs through");
    std::string at = Key(place, "vertices");
    RequireArray(*vertices, at);
    if (vertices->empty())
        Fail(at, "a polygon needs at least one vertex");
    std::vector<std::uint32_t> points;
    points.reserve(vertices->size());
    for (std::size_t k = 0; k < vertices->size(); ++k)
        points.push_back(std::uint32_t(
            Index((*vertices)[k], At(at, k), mesh.PointCount(), "point", "the mesh has")));
    bool flag = false;
    if (const Json* given = Find(value, "flag")) {
        if (!given->is_boolean())
            Fail(Key(place, "flag"), "expected true or false, got " + Describe(*given));
        flag = given->get<bool>();
    }
    // The returned position is what ties the tags below to this polygon.
    std::size_t polygon = mesh.AddPolygon(type, points.data(), points.size(), flag);
    if (const Json* tags = Find(value, "tags")) {
        std::string tagsPlace = Key(place, "tags");
        RequireObject(*tags, tagsPlace);
        for (const auto& tag : tags->items()) {
            std::string tagPlace = Key(tagsPlace, tag.key());
            std::uint32_t code = Code(tag.key(), tagPlace);
            mesh.SetPolygonTag(polygon, code, String(tag.value(), tagPlace));
        }
    }
}

// A point key of a map's "points": the point's position written in decimal, "0", "17".
std::size_t PointKey(const std::string& key, const std::string& place, std::size_t count) {
    // Nineteen digits at most keeps std::stoull from overflowing, as the largest 64-bit value has
    // twenty. Leading zeros are refused so that a point has one spelling: "7" passes and "07" does
    // not, while "0" passes by its length of one.
    bool digits = !key.empty() && key.size() <= 19 && (key.size() == 1 || key[0] != '0');
    for (char c : key)
        digits = digits && c >= '0' && c <= '9';
    if (!digits)
        Fail(place, "a point key is a point's position in decimal, such as \"0\"; got " +
                        ScalarText(Json(key)));
    std::uint64_t index = std::stoull(key);
    if (index >= count)
        Fail(place, "point " + key + " does not exist, the mesh has " + Count(count, "point"));
    return std::size_t(index);
}

// Adds one vertex map and fills it. Values under "points" belong to a point as a whole and are
// keyed by its position; values under "polygons" belong to a point as seen from one polygon, so
// each entry names both. Points and corners the file leaves out are simply not set here.
void MapOf(Mesh& mesh, const Json& value, const std::string& place) {
    RequireObject(value, place, {"type", "name", "dimension", "points", "polygons"});
    const Json* typeCode = Find(value, "type");
    const Json* name = Find(value, "name");
    if (!typeCode || !name)
        Fail(place, "a vertex map needs a \"type\" and a \"name\"");
    std::uint32_t type = Code(*typeCode, Key(place, "type"));
    const std::string& text = String(*name, Key(place, "name"));
    // The type supplies the width unless the file gives its own. Whatever is settled here is the
    // exact length required of each value array below.
    std::uint32_t dimension = DefaultMapDimension(type);
    if (const Json* given = Find(value, "dimension")) {
        std::uint64_t d = Whole(*given, Key(place, "dimension"), "a dimension");
        // Compared while still 64 bits wide: 4294967297 cut to 32 bits first would become 1 and
        // pass. Zero is accepted, and then each value has to be an empty array.
        if (d > kMaxMapDimension)
            Fail(Key(place, "dimension"), "dimension " + std::to_string(d) + " is more than the " +
                                              std::to_string(kMaxMapDimension) + " allowed");
        dimension = std::uint32_t(d);
    }
    // Type and name together identify a map, so two maps may share a name if their types differ.
    // The check has to come before AddMap, or the new map would find itself.
    std::size_t existing = mesh.FindMap(type, text);
    if (existing != Mesh::kNone)
        Fail(place, "map " + std::to_string(existing) + " already has type \"" + Code4Text(type) +
                        "\" and name " + ScalarText(Json(text)));
    std::size_t map = mesh.AddMap(type, text, dimension);
    VertexMap& values = mesh.Map(map);
    if (const Json* points = Find(value, "points")) {
        std::string at = Key(place, "points");
        RequireObject(*points, at);
        for (const auto& point : points->items()) {
            std::string pointPlace = Key(at, point.key());
            std::size_t p = PointKey(point.key(), pointPlace, mesh.PointCount());
            // The vector from Floats is a temporary that lives until the end of this statement, so
            // the pointer is good for the call and no longer.
            values.SetPointValue(p, Floats(point.value(), pointPlace, dimension).data());
        }
    }
    if (const Json* polygons = Find(value, "polygons")) {
        std::string at = Key(place, "polygons");
        RequireArray(*polygons, at);
        for (std::size_t k = 0; k < polygons->size(); ++k) {
            std::string entry = At(at, k);
            const Json& corner = (*polygons)[k];
            RequireObject(corner, entry, {"polygon", "point", "value"});
            const Json* polygon = Find(corner, "polygon");
            const Json* point = Find(corner, "point");
            const Json* given = Find(corner, "value");
            if (!polygon || !point || !given)
                Fail(entry, "a polygon value needs \"polygon\", \"point\" and \"value\"");
            std::size_t poly = Index(*polygon, Key(entry, "polygon"), mesh.PolygonCount(),
                                     "polygon", "the mesh has");
            std::size_t pt =
                Index(*point, Key(entry, "point"), mesh.PointCount(), "point", "the mesh has");
            // Both indices can be in range and still not belong together: with polygon 0 running
            // through points 0, 1 and 2, an entry for polygon 0 and point 3 stops here even if the
            // mesh has point 3.
            if (mesh.CornerOf(poly, pt) == Mesh::kNone)
                Fail(Key(entry, "point"), "point " + std::to_string(pt) +
                                              " is not a corner of polygon " +
                                              std::to_string(poly));
            mesh.SetPolygonValue(map, poly, pt,
                                 Floats(*given, Key(entry, "value"), dimension).data());
        }
    }
}

// Reads one feature of a surface. Unlike a map's sparse "points", the values are dense: one array
// for each of the pointCount points, in point order, with none left out. The name is optional;
// type, dimension and values are required, even for a surface without points, where "values" must
// be an empty array.
TriangleFeature Feature(const Json& value, const std::string& place, std::uint32_t pointCount) {
    RequireObject(value, place, {"type", "name", "dimension", "values"});
    const Json* type = Find(value, "type");
    const Json* dimension = Find(value, "dimension");
    if (!type || !dimension)
        Fail(place, "a feature needs a \"type\" and a \"dimension\"");
    TriangleFeature feature;
    feature.type = Code(*type, Key(place, "type"));
    if (const Json* name = Find(value, "name"))
        feature.name = String(*name, Key(place, "name"));
    std::uint64_t d = Whole(*dimension, Key(place, "dimension"), "a dimension");
    if (d > kMaxMapDimension)
        Fail(Key(place, "dimension"), "dimension " + std::to_string(d) + " is more than the " +
                                          std::to_string(kMaxMapDimension) + " allowed");
    feature.dimension = std::uint32_t(d);
    std::string at = Key(place, "values");
    const Json* values = Find(value, "values");
    if (!values)
        Fail(place, "a feature needs \"values\", one array per point of its surface");
    RequireArray(*values, at);
    // The count must match exactly because the flattened values carry no point numbers; one
    // missing array would shift the values of the points after it.
    if (values->size() != pointCount)
        Fail(at, "expected values for " + Count(pointCount, "point") + " (the surface's), got " +
                     std::to_string(values->size()));
    for (std::size_t p = 0; p < values->size(); ++p) {
        std::vector<float> one = Floats((*values)[p], At(at, p), feature.dimension);
        // Values are laid end to end, so point p starts at p * dimension. With 2 points of
        // dimension 3 there are 6 floats, and point 1 begins at float 3.
        feature.values.insert(feature.values.end(), one.begin(), one.end());
    }
    return feature;
}

} // namespace

// Fills the mesh in order of dependency, whatever order the keys have in the file: polygons refer
// to points, and maps refer to both. Each of the three lists may be absent. Indices in the file
// count from the start of the mesh, so they match the file's own lists when the mesh comes in
// empty.
void BuildMesh(Mesh& mesh, const Json& value, const std::string& place) {
    RequireObject(value, place, {"points", "polygons", "maps"});
    if (const Json* points = Find(value, "points")) {
        std::string at = Key(place, "points");
        RequireArray(*points, at);
        for (std::size_t p = 0; p < points->size(); ++p) {
            std::string pointPlace = At(at, p);
            const Json& point = (*points)[p];
            RequireArray(point, pointPlace);
            if (point.size() != 3)
                Fail(pointPlace, "a point has 3 coordinates, got " + std::to_string(point.size()));
            // Coordinates stay doubles, so the range check that Float makes for map values does
            // not apply to them.
            double position[3];
            for (std::size_t k = 0; k < 3; ++k)
                position[k] = Number(point[k], At(pointPlace, k));
            mesh.AddPoint(position);
        }
    }
    if (const Json* polygons = Find(value, "polygons")) {
        std::string at = Key(place, "polygons");
        RequireArray(*polygons, at);
        for (std::size_t p = 0; p < polygons->size(); ++p)
            Polygon(mesh, (*polygons)[p], At(at, p));
    }
    if (const Json* maps = Find(value, "maps")) {
        std::string at = Key(place, "maps");
        RequireArray(*maps, at);
        for (std::size_t m = 0; m < maps->size(); ++m)
            MapOf(mesh, (*maps)[m], At(at, m));
    }
}

// Appends one surface to the group for each array element. A surface is put together in a local
// object and joins the group when its triangles and features have passed, so a failure leaves out
// the broken surface but keeps those before it.
void BuildSurfaces(TriangleGroup& group, const Json& value, const std::string& place) {
    RequireArray(value, place);
    for (std::size_t s = 0; s < value.size(); ++s) {
        std::string at = At(place, s);
        const Json& one = value[s];
        RequireObject(one, at, {"points", "triangles", "features"});
        TriangleSurface surface;
        if (const Json* points = Find(one, "points")) {
            std::uint64_t count = Whole(*points, Key(at, "points"), "a point count");
            // The count is stored in 32 bits, so anything larger is refused before the cast could
            // wrap it. It is read ahead of triangles and features because both are checked against
            // it.
            if (count > std::numeric_limits<std::uint32_t>::max())
                Fail(Key(at, "points"), "a surface holds at most 4294967295 points");
            surface.pointCount = std::uint32_t(count);
        }
        if (const Json* triangles = Find(one, "triangles")) {
            std::string list = Key(at, "triangles");
            RequireArray(*triangles, list);
            for (std::size_t t = 0; t < triangles->size(); ++t) {
                std::string tri = At(list, t);
                RequireArray((*triangles)[t], tri);
                if ((*triangles)[t].size() != 3)
                    Fail(tri,
                         "a triangle has 3 points, got " + std::to_string((*triangles)[t].size()));
                // Corners go into one flat list, three per triangle, so triangle t occupies
                // positions 3t to 3t + 2. Each index is below a 32-bit count, so the cast loses
                // nothing.
                for (std::size_t k = 0; k < 3; ++k)
                    surface.triangles.push_back(
                        std::uint32_t(Index((*triangles)[t][k], At(tri, k), surface.pointCount,
                                            "point", "the surface has")));
            }
        }
        if (const Json* features = Find(one, "features")) {
            std::string list = Key(at, "features");
            RequireArray(*features, list);
            for (std::size_t f = 0; f < features->size(); ++f)
                surface.features.push_back(
                    Feature((*features)[f], At(list, f), surface.pointCount));
        }
        group.surfaces.push_back(std::move(surface));
    }
}

} // namespace hqhost::scene_file
