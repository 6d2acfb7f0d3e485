/*
 * Builds the whole scene as a JSON tree in memory and returns it: DumpScene calls one function for
 * each part, and each returns a finished subtree that its caller puts in place. The functions
 * share no state, so the order of calls matters only for the order of the keys. The key names and
 * the forms of the values are the ones the Dumper in host/scene_file/writer.cpp streams, so a
 * change to either has to be made in both if they are to agree.
 */
#include "host/scene_file.h"

#include "host/scene_file_values.h"

#include "host/model/four_cc.h"
#include "host/model/vertex_map.h"

#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace hqhost {

namespace {

using scene_file::ChannelValueJson;
using scene_file::Json;

// Numbers. JSON has no NaN or infinities; they travel as strings. Doubles are written in the
// shortest form that reads back as the same double (the library's own), which keeps -0.0.

Json DoubleValue(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    return value;
}

// A float as the double of its shortest decimal form: 0.1f is written 0.1, not
// 0.10000000149011612, and reading that back as a float gives 0.1f again.
Json FloatValue(float value) {
    // These go the way of the doubles, as text; the conversion below is for finite values only.
    if (std::isnan(value) || std::isinf(value))
        return DoubleValue(double(value));
    char text[32];
    std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    // Preset with the plain widening, which stays in place if from_chars stores nothing. For 0.1f
    // the text is 0.1, and parsing that as a double replaces the widened 0.10000000149011612.
    double shortest = double(value);
    std::from_chars(text, end.ptr, shortest);
    return shortest;
}

// Zero is a valid index, so only negative ones become null.
Json IndexOrNull(int index) {
    return index < 0 ? Json(nullptr) : Json(index);
}

const char* kSetup = "setup";
const char* kEdit = "edit";

// False for a type without channels or with Object channels only; DumpItem then leaves the
// "channels" key out.
bool HasValueChannels(const ItemType& type) {
    for (const ChannelDecl& decl : type.channels)
        if (decl.kind != ChannelKind::Object)
            return true;
    return false;
}

// Creating setup and edit first also fixes their place: the object keeps the order of insertion,
// so other actions follow them in the order they were written.
Json DumpChannels(const Scene& scene, const Item& item) {
    const ItemType& type = scene.Types().Type(item.Type());
    Json channels = Json::object();
    // "setup" and "edit" always appear, so a reader sees at once that nothing was written.
    channels[kSetup] = Json::object();
    channels[kEdit] = Json::object();
    for (const ActionValues& action : item.Written()) {
        // A name not seen before is inserted as null and turned into an object on the next line,
        // so an action without set values still appears. The reference is taken anew for each
        // action because inserting the next key may move the elements.
        Json& values = channels[scene.ActionName(action.action)];
        if (values.is_null())
            values = Json::object();
        // The index c serves both lists, so an action must not hold more values than its type has
        // channels. A monostate marks a channel that was not written, and its key is left out.
        for (std::size_t c = 0; c < action.values.size(); ++c)
            if (!std::holds_alternative<std::monostate>(action.values[c]))
                values[type.channels[c].name] = ChannelValueJson(action.values[c]);
    }
    return channels;
}

// Assigning by key means that a code occurring twice appears once, with the text of its last
// occurrence.
Json DumpTags(const std::vector<std::pair<std::uint32_t, std::string>>& tags) {
    Json out = Json::object();
    for (const auto& tag : tags)
        out[Code4Text(tag.first)] = tag.second;
    return out;
}

// Graphs without targets are dropped here, so the result can be an empty object; DumpItem tests
// for that before adding the key.
Json DumpLinks(const Scene& scene, const Item& item) {
    Json links = Json::object();
    for (const auto& graph : item.AllLinks())
        if (!graph.second.empty())
            links[scene.GraphName(graph.first)] = graph.second;
    return links;
}

// The matrix becomes three arrays of three, read from nine values stored row by row: element 5 is
// row 1, column 2.
Json DumpTransform(const Transform& transform) {
    Json matrix = Json::array();
    for (int row = 0; row < 3; ++row) {
        Json line = Json::array();
        for (int column = 0; column < 3; ++column)
            line.push_back(DoubleValue(transform.matrix[std::size_t(row * 3 + column)]));
        matrix.push_back(std::move(line));
    }
    Json position = Json::array();
    for (double p : transform.position)
        position.push_back(DoubleValue(p));
    // A braced list in which each element is a pair starting with a string becomes an object in
    // this library, which is how this and the similar lists below turn into objects and not
    // arrays.
    return {{"matrix", std::move(matrix)}, {"position", std::move(position)}};
}

Json FloatArray(const float* values, std::size_t count) {
    Json out = Json::array();
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(FloatValue(values[i]));
    return out;
}

// Only existing values are stored: points in an object keyed by the point's number as text,
// polygon values as a list of records naming polygon and point.
Json DumpMap(const Mesh& mesh, std::size_t index) {
    const VertexMap& map = mesh.Map(index);
    Json points = Json::object();
    // The keys come in increasing order and never twice, so they are appended: the ordered
    // object's operator[] searches every key before it, which made a million-point map take
    // minutes.
    auto& pointValues = points.get_ref<Json::object_t&>();
    for (std::size_t p = 0; p < mesh.PointCount(); ++p)
        if (const float* value = map.PointValue(p))
            pointValues.emplace_back(std::to_string(p), FloatArray(value, map.Dimension()));
    Json polygons = Json::array();
    for (std::size_t polygon = 0; polygon < mesh.PolygonCount(); ++polygon) {
        const std::uint32_t* corners = mesh.PolygonPoints(polygon);
        std::size_t size = mesh.PolygonSize(polygon);
        for (std::size_t k = 0; k < size; ++k) {
            // A polygon's value at a point lives on the point's first corner; later corners of
            // the same point are not reachable and are not written twice.
            bool repeated = false;
            // With the corners 4, 7, 4 the third is found to repeat the first and is skipped.
            for (std::size_t earlier = 0; earlier < k && !repeated; ++earlier)
                repeated = corners[earlier] == corners[k];
            if (repeated)
                continue;
            const float* value = map.CornerValue(mesh.CornerOf(polygon, corners[k]));
            if (value)
                polygons.push_back({{"polygon", polygon},
                                    {"point", corners[k]},
                                    {"value", FloatArray(value, map.Dimension())}});
        }
    }
    return {{"type", Code4Text(map.Type())},
            {"name", map.Name()},
            {"dimension", map.Dimension()},
            {"points", std::move(points)},
            {"polygons", std::move(polygons)}};
}

// The arrays keep the scene's order, because the vertices and the map values refer to points and
// polygons by position.
Json DumpMesh(const Mesh& mesh) {
    Json points = Json::array();
    for (std::size_t p = 0; p < mesh.PointCount(); ++p) {
        const double* position = mesh.Position(p);
        // Three single values, not pairs, so this braced list becomes an array, even when a
        // coordinate is a text such as "NaN".
        points.push_back(
            {DoubleValue(position[0]), DoubleValue(position[1]), DoubleValue(position[2])});
    }
    Json polygons = Json::array();
    for (std::size_t p = 0; p < mesh.PolygonCount(); ++p) {
        const std::uint32_t* corners = mesh.PolygonPoints(p);
        Json polygon = {
            {"type", Code4Text(mesh.PolygonType(p))},
            {"vertices", std::vector<std::uint32_t>(corners, corners + mesh.PolygonSize(p))}};
        std::vector<std::uint32_t> codes = mesh.PolygonTagCodes(p);
        if (!codes.empty()) {
            Json tags = Json::object();
            // Each code comes from this polygon's own list, and the dereference relies on
            // PolygonTag finding it there.
            for (std::uint32_t code : codes)
                tags[Code4Text(code)] = *mesh.PolygonTag(p, code);
            polygon["tags"] = std::move(tags);
        }
        if (mesh.PolygonFlag(p))
            polygon["flag"] = true;
        polygons.push_back(std::move(polygon));
    }
    Json maps = Json::array();
    for (std::size_t m = 0; m < mesh.MapCount(); ++m)
        maps.push_back(DumpMap(mesh, m));
    return {{"points", std::move(points)},
            {"polygons", std::move(polygons)},
            {"maps", std::move(maps)}};
}

Json DumpSurfaces(const TriangleGroup& group) {
    Json surfaces = Json::array();
    for (const TriangleSurface& surface : group.surfaces) {
        Json triangles = Json::array();
        // Steps by whole triangles: seven indices give two, and the seventh is left out. Adding to
        // t, instead of subtracting from the unsigned size, keeps the test right for an empty
        // list.
        for (std::size_t t = 0; t + 2 < surface.triangles.size(); t += 3)
            triangles.push_back(
                {surface.triangles[t], surface.triangles[t + 1], surface.triangles[t + 2]});
        Json features = Json::array();
        for (const TriangleFeature& feature : surface.features) {
            Json values = Json::array();
            for (std::size_t p = 0; p < surface.pointCount; ++p) {
                // With dimension 3 and 8 floats, points 0 and 1 are written; point 2 would end at
                // 9, so the loop stops there.
                std::size_t first = p * feature.dimension;
                // A feature shorter than its surface is written as far as it goes.
                if (first + feature.dimension > feature.values.size())
                    break;
                values.push_back(FloatArray(feature.values.data() + first, feature.dimension));
            }
            features.push_back({{"type", Code4Text(feature.type)},
                                {"name", feature.name},
                                {"dimension", feature.dimension},
                                {"values", std::move(values)}});
        }
        surfaces.push_back({{"points", surface.pointCount},
                            {"triangles", std::move(triangles)},
                            {"features", std::move(features)}});
    }
    return surfaces;
}

// The first six keys are always present. The others depend on the item's type or on whether it has
// such data, so a reader has to accept their absence.
Json DumpItem(const Scene& scene, int index) {
    const Item& item = scene.At(index);
    const ItemTypes& types = scene.Types();
    const ItemType& type = types.Type(item.Type());
    Json out = {{"index", index},
                {"type", type.name},
                {"ident", item.Ident()},
                {"name", item.Name()},
                {"parent", IndexOrNull(item.Parent())},
                {"children", item.Children()}};
    if (HasValueChannels(type))
        out["channels"] = DumpChannels(scene, item);
    if (!item.Tags().empty())
        out["tags"] = DumpTags(item.Tags());
    Json links = DumpLinks(scene, item);
    if (!links.empty())
        out["links"] = std::move(links);
    if (scene.IsA(index, types.Find("textureLayer"))) {
        // The text pointer refers into this local value, so the value has to live until the
        // texture object is built. A result that is not a string gives an empty effect.
        ChannelValue effect = scene.Evaluate(index, type.FindChannel("effect"));
        const std::string* text = std::get_if<std::string>(&effect);
        out["texture"] = {{"effect", text ? *text : std::string()},
                          {"image", IndexOrNull(scene.Image(index))}};
    }
    if (item.IsLocator())
        out["transform"] = DumpTransform(item.WorldTransform());
    if (scene.IsA(index, types.Find("meshInst")))
        out["source"] = IndexOrNull(item.Source());
    if (const Mesh* mesh = item.GetMesh())
        out["mesh"] = DumpMesh(*mesh);
    if (const TriangleGroup* group = item.Surface())
        out["surfaces"] = DumpSurfaces(*group);
    return out;
}

Json DumpChannelLinks(const Scene& scene) {
    Json links = Json::array();
    for (const ChannelLink& link : scene.ChannelLinks()) {
        // Looks the name up through the item's type, since a channel index has a meaning only
        // within that type. The deduced return type makes this a copy of the name.
        auto channelName = [&scene](int item, int channel) {
            return scene.Types().Type(scene.At(item).Type()).channels[std::size_t(channel)].name;
        };
        links.push_back({{"graph", scene.GraphName(link.graph)},
                         {"from", link.fromItem},
                         {"fromChannel", channelName(link.fromItem, link.fromChannel)},
                         {"to", link.toItem},
                         {"toChannel", channelName(link.toItem, link.toChannel)}});
    }
    return links;
}

// Types other than 1 and 2 keep their number, so no information is lost.
Json EntryType(int type) {
    if (type == 1)
        return "info";
    if (type == 2)
        return "error";
    return type;
}

// Children are dumped by recursion with a null subsystem, so only top-level entries carry that
// key. The child indices must not lead back to an entry still being dumped, or the recursion would
// not end.
Json DumpEntry(const LogBook& book, std::size_t index, const std::string* subsystem) {
    const LogBook::Entry& entry = book.EntryAt(index);
    Json out = Json::object();
    if (subsystem)
        out["subsystem"] = *subsystem;
    out["type"] = EntryType(entry.type);
    out["text"] = entry.text;
    if (!entry.children.empty()) {
        Json children = Json::array();
        for (std::size_t child : entry.children)
            children.push_back(DumpEntry(book, child, nullptr));
        out["children"] = std::move(children);
    }
    return out;
}

// Flattens all logs into one array; the subsystem on each entry is what still tells them apart.
Json DumpLog(const LogBook& book) {
    Json log = Json::array();
    for (std::size_t l = 0; l < book.LogCount(); ++l) {
        const LogBook::Log& one = book.LogAt(l);
        for (std::size_t entry : one.entries)
            log.push_back(DumpEntry(book, entry, &one.subsystem));
    }
    return log;
}

} // namespace

namespace scene_file {

// Defined outside the unnamed namespace because a header declares it, which also lets DumpChannels
// above use it. An alternative other than integer, double or string becomes null; DumpChannels
// filters unset values before calling, so they do not show up as null there.
Json ChannelValueJson(const ChannelValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value))
        return *i;
    if (const auto* d = std::get_if<double>(&value))
        return DoubleValue(*d);
    if (const auto* s = std::get_if<std::string>(&value))
        return *s;
    return nullptr;
}

} // namespace scene_file

// The whole tree is in memory before the caller gets it, so its size grows with every point and
// map value. A null logs leaves the "log" key out, while an empty book gives an empty array.
SceneJson DumpScene(const Scene& scene, const LogBook* logs) {
    Json items = Json::array();
    for (std::size_t i = 0; i < scene.ItemCount(); ++i)
        items.push_back(DumpItem(scene, int(i)));
    Json vmaps = Json::array();
    for (const PickedMap& map : scene.GetSelection().vmaps)
        vmaps.push_back({{"type", Code4Text(map.type)}, {"name", map.name}});
    Json file = {{"items", std::move(items)},
                 {"selection", {{"items", scene.GetSelection().items}, {"vmaps", vmaps}}}};
    if (!scene.ChannelLinks().empty())
        file["channelLinks"] = DumpChannelLinks(scene);
    if (logs)
        file["log"] = DumpLog(*logs);
    return file;
}

} // namespace hqhost
