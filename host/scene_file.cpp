#include "host/scene_file.h"

#include "host/model/four_cc.h"
#include "host/model/vertex_map.h"
#include "host/scene_json_reader.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace hqhost {

namespace {

using Json = SceneJson;

// A map's values are stored per point as dimension floats; a bound keeps a file from asking for
// a map of absurd width.
constexpr std::uint32_t kMaxMapDimension = 64;

// Where a line of the text form is broken: containers that fit in this many columns stay on one
// line.
constexpr std::size_t kLineWidth = 100;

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
    if (std::isnan(value) || std::isinf(value))
        return DoubleValue(double(value));
    char text[32];
    std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    double shortest = double(value);
    std::from_chars(text, end.ptr, shortest);
    return shortest;
}

Json IndexOrNull(int index) {
    return index < 0 ? Json(nullptr) : Json(index);
}

// Dump.

const char* kSetup = "setup";
const char* kEdit = "edit";

Json ChannelValueJson(const ChannelValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value))
        return *i;
    if (const auto* d = std::get_if<double>(&value))
        return DoubleValue(*d);
    if (const auto* s = std::get_if<std::string>(&value))
        return *s;
    return nullptr;
}

bool HasValueChannels(const ItemType& type) {
    for (const ChannelDecl& decl : type.channels)
        if (decl.kind != ChannelKind::Object)
            return true;
    return false;
}

Json DumpChannels(const Scene& scene, const Item& item) {
    const ItemType& type = scene.Types().Type(item.Type());
    Json channels = Json::object();
    // "setup" and "edit" always appear, so a reader sees at once that nothing was written.
    channels[kSetup] = Json::object();
    channels[kEdit] = Json::object();
    for (const ActionValues& action : item.Written()) {
        Json& values = channels[scene.ActionName(action.action)];
        if (values.is_null())
            values = Json::object();
        for (std::size_t c = 0; c < action.values.size(); ++c)
            if (!std::holds_alternative<std::monostate>(action.values[c]))
                values[type.channels[c].name] = ChannelValueJson(action.values[c]);
    }
    return channels;
}

Json DumpTags(const std::vector<std::pair<std::uint32_t, std::string>>& tags) {
    Json out = Json::object();
    for (const auto& tag : tags)
        out[Code4Text(tag.first)] = tag.second;
    return out;
}

Json DumpLinks(const Scene& scene, const Item& item) {
    Json links = Json::object();
    for (const auto& graph : item.AllLinks())
        if (!graph.second.empty())
            links[scene.GraphName(graph.first)] = graph.second;
    return links;
}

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
    return {{"matrix", std::move(matrix)}, {"position", std::move(position)}};
}

Json FloatArray(const float* values, std::size_t count) {
    Json out = Json::array();
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(FloatValue(values[i]));
    return out;
}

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

Json DumpMesh(const Mesh& mesh) {
    Json points = Json::array();
    for (std::size_t p = 0; p < mesh.PointCount(); ++p) {
        const double* position = mesh.Position(p);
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
        for (std::size_t t = 0; t + 2 < surface.triangles.size(); t += 3)
            triangles.push_back(
                {surface.triangles[t], surface.triangles[t + 1], surface.triangles[t + 2]});
        Json features = Json::array();
        for (const TriangleFeature& feature : surface.features) {
            Json values = Json::array();
            for (std::size_t p = 0; p < surface.pointCount; ++p) {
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

Json EntryType(int type) {
    if (type == 1)
        return "info";
    if (type == 2)
        return "error";
    return type;
}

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

Json DumpLog(const LogBook& book) {
    Json log = Json::array();
    for (std::size_t l = 0; l < book.LogCount(); ++l) {
        const LogBook::Log& one = book.LogAt(l);
        for (std::size_t entry : one.entries)
            log.push_back(DumpEntry(book, entry, &one.subsystem));
    }
    return log;
}

// Text form.

std::string ScalarText(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The one-line form of value appended to out; false as soon as out grows past limit.
bool OneLine(const Json& value, std::string& out, std::size_t limit) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& member : value.items()) {
            if (!first)
                out += ", ";
            first = false;
            out += ScalarText(Json(member.key()));
            out += ": ";
            if (out.size() > limit || !OneLine(member.value(), out, limit))
                return false;
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const Json& element : value) {
            if (!first)
                out += ", ";
            first = false;
            if (out.size() > limit || !OneLine(element, out, limit))
                return false;
        }
        out += ']';
    } else {
        out += ScalarText(value);
    }
    return out.size() <= limit;
}

void WriteText(const Json& value, std::size_t indent, std::size_t used, std::string& out) {
    if (value.is_structured()) {
        std::string line;
        std::size_t room = kLineWidth > indent + used ? kLineWidth - indent - used : 0;
        if (OneLine(value, line, room)) {
            out += line;
            return;
        }
        std::string inner(indent + 2, ' ');
        bool object = value.is_object();
        out += object ? "{\n" : "[\n";
        bool first = true;
        for (const auto& member : value.items()) {
            if (!first)
                out += ",\n";
            first = false;
            out += inner;
            std::size_t start = out.size();
            if (object) {
                out += ScalarText(Json(member.key()));
                out += ": ";
            }
            WriteText(member.value(), indent + 2, out.size() - start, out);
        }
        out += '\n';
        out += std::string(indent, ' ');
        out += object ? '}' : ']';
        return;
    }
    out += ScalarText(value);
}

// Build: reading values with errors that name their place.

[[noreturn]] void Fail(const std::string& place, const std::string& problem) {
    throw SceneFileError(place.empty() ? problem : place + ": " + problem);
}

bool SimpleKey(const std::string& key) {
    if (key.empty() || (key[0] >= '0' && key[0] <= '9'))
        return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    return true;
}

std::string Key(const std::string& place, const std::string& key) {
    if (SimpleKey(key))
        return place.empty() ? key : place + "." + key;
    return place + "[" + ScalarText(Json(key)) + "]";
}

std::string At(const std::string& place, std::size_t index) {
    return place + "[" + std::to_string(index) + "]";
}

// A short description of a value for messages.
std::string Describe(const Json& value) {
    switch (value.type()) {
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::string: {
        std::string text = value.get<std::string>();
        if (text.size() > 40)
            text = text.substr(0, 40) + "...";
        return ScalarText(Json(text));
    }
    default:
        return ScalarText(value);
    }
}

std::string Count(std::size_t count, const char* what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

const Json* Find(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

void RequireObject(const Json& value, const std::string& place) {
    if (!value.is_object())
        Fail(place, "expected an object, got " + Describe(value));
}

void RequireArray(const Json& value, const std::string& place) {
    if (!value.is_array())
        Fail(place, "expected an array, got " + Describe(value));
}

// An object whose keys all are among known.
void RequireObject(const Json& value, const std::string& place,
                   std::initializer_list<const char*> known) {
    RequireObject(value, place);
    for (const auto& member : value.items()) {
        bool found = false;
        for (const char* key : known)
            found = found || member.key() == key;
        if (found)
            continue;
        std::string list;
        for (const char* key : known)
            list += std::string(list.empty() ? "" : ", ") + key;
        Fail(place, "unknown key " + ScalarText(Json(member.key())) + " (expected " + list + ")");
    }
}

const std::string& String(const Json& value, const std::string& place) {
    if (!value.is_string())
        Fail(place, "expected a text, got " + Describe(value));
    return value.get_ref<const std::string&>();
}

std::uint32_t Code(const Json& value, const std::string& place) {
    std::uint32_t code = 0;
    if (!value.is_string() || !Code4FromText(value.get_ref<const std::string&>(), code))
        Fail(place, "expected a four-character code such as \"FACE\", got " + Describe(value));
    return code;
}

std::uint32_t Code(const std::string& key, const std::string& place) {
    std::uint32_t code = 0;
    if (!Code4FromText(key, code))
        Fail(place, "a code has four characters, such as \"MATR\"; got " + ScalarText(Json(key)));
    return code;
}

// A whole number from 0 (any size the file gives, saturated); what names it in messages.
std::uint64_t Whole(const Json& value, const std::string& place, const char* what) {
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>();
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0)
        return std::uint64_t(value.get<std::int64_t>());
    Fail(place,
         std::string("expected ") + what + " (a whole number from 0), got " + Describe(value));
}

// An index below count of one kind of element: "point 12 does not exist, the mesh has 4
// points".
std::size_t Index(const Json& value, const std::string& place, std::size_t count, const char* kind,
                  const char* holder) {
    std::string what = (kind[0] == 'i' ? "an " : "a ") + std::string(kind) + " index";
    std::uint64_t index = Whole(value, place, what.c_str());
    if (index >= count)
        Fail(place, std::string(kind) + " " + std::to_string(index) + " does not exist, " + holder +
                        " " + Count(count, kind));
    return std::size_t(index);
}

// A whole number that fits 32 bits with sign.
bool Int32(const Json& value, std::int32_t& out) {
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
            return false;
    } else if (!value.is_number_integer() ||
               value.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
               value.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    out = std::int32_t(value.get<std::int64_t>());
    return true;
}

double Number(const Json& value, const std::string& place) {
    if (const std::optional<double> number = SceneNumber(value))
        return *number;
    Fail(place,
         "expected a number, \"NaN\", \"Infinity\" or \"-Infinity\", got " + Describe(value));
}

float Float(const Json& value, const std::string& place) {
    double number = Number(value, place);
    // Doubles below FLT_MAX plus half its last step round to FLT_MAX; larger ones would be
    // infinite as floats, and the conversion itself is undefined.
    const double limit = double(FLT_MAX) + std::ldexp(1.0, 103);
    if (std::isfinite(number) && std::fabs(number) >= limit)
        Fail(place, Describe(value) + " is too large for a 32-bit float");
    return float(number);
}

std::vector<float> Floats(const Json& value, const std::string& place, std::size_t dimension) {
    RequireArray(value, place);
    if (value.size() != dimension)
        Fail(place, "expected " + Count(dimension, "value") + " (the dimension), got " +
                        std::to_string(value.size()));
    std::vector<float> out;
    out.reserve(dimension);
    for (std::size_t i = 0; i < value.size(); ++i)
        out.push_back(Float(value[i], At(place, i)));
    return out;
}

// Build: one pass over the file into a scene.

class Builder {
public:
    Builder(const Json& file, Scene& scene, LogBook* logs)
        : file_(file), scene_(scene), types_(scene.Types()), logs_(logs) {}

    void Run() {
        RequireObject(file_, "", {"items", "selection", "channelLinks", "log"});
        const Json* items = Find(file_, "items");
        if (!items)
            Fail("", "a scene file needs \"items\", the list of its items");
        items_ = items;
        RequireArray(*items, "items");
        count_ = items->size();
        for (std::size_t i = 0; i < count_; ++i)
            CreateItem(i);
        Parents();
        for (std::size_t i = 0; i < count_; ++i)
            Details(i);
        if (const Json* selection = Find(file_, "selection"))
            Selection(*selection);
        if (const Json* links = Find(file_, "channelLinks"))
            ChannelLinks(*links);
        if (const Json* log = Find(file_, "log"))
            Log(*log);
    }

private:
    static std::string ItemPlace(std::size_t i) { return At("items", i); }
    const Json& ItemJson(std::size_t i) const { return (*items_)[i]; }

    std::size_t ItemIndex(const Json& value, const std::string& place) const {
        return Index(value, place, count_, "item", "the file lists");
    }

    void CreateItem(std::size_t i) {
        std::string place = ItemPlace(i);
        const Json& item = ItemJson(i);
        RequireObject(item, place,
                      {"index", "type", "ident", "name", "parent", "children", "channels", "tags",
                       "links", "texture", "transform", "source", "mesh", "surfaces"});
        if (const Json* index = Find(item, "index")) {
            std::uint64_t given = Whole(*index, Key(place, "index"), "an item index");
            if (given != i)
                Fail(Key(place, "index"),
                     "index " + std::to_string(given) + " at position " + std::to_string(i) +
                         "; items are listed in creation order, so it must be " +
                         std::to_string(i));
        }
        const Json* typeName = Find(item, "type");
        if (!typeName)
            Fail(place, "an item needs a \"type\"");
        int type = types_.Find(String(*typeName, Key(place, "type")));
        if (type < 0)
            Fail(Key(place, "type"), "unknown item type " + Describe(*typeName));
        int made = scene_.CreateItem(type);
        explicitIdent_.push_back(false);
        if (const Json* ident = Find(item, "ident")) {
            const std::string& text = String(*ident, Key(place, "ident"));
            if (text.empty())
                Fail(Key(place, "ident"), "an ident cannot be empty");
            int holder = scene_.FindIdent(text);
            if (holder != Scene::kNone && holder != made)
                Fail(Key(place, "ident"),
                     "ident " + Describe(*ident) + " is already the ident of item " +
                         std::to_string(holder) +
                         (explicitIdent_[std::size_t(holder)]
                              ? ""
                              : ", which got it when made without an ident of its own"));
            scene_.SetIdent(made, text);
            explicitIdent_.back() = true;
        }
        if (const Json* name = Find(item, "name"))
            scene_.SetName(made, String(*name, Key(place, "name")));
    }

    // "parent" and "children" say the same thing from both ends; either may be given, and when
    // both are they must agree. "children" also gives the order.
    void Parents() {
        std::vector<int> parentOf(count_, Scene::kNone);
        std::vector<bool> parentGiven(count_, false);
        for (std::size_t i = 0; i < count_; ++i) {
            const Json* parent = Find(ItemJson(i), "parent");
            if (!parent)
                continue;
            parentGiven[i] = true;
            if (!parent->is_null())
                parentOf[i] = int(ItemIndex(*parent, Key(ItemPlace(i), "parent")));
        }
        std::vector<int> listedBy(count_, Scene::kNone);
        std::vector<bool> hasList(count_, false);
        for (std::size_t p = 0; p < count_; ++p) {
            const Json* children = Find(ItemJson(p), "children");
            if (!children)
                continue;
            hasList[p] = true;
            std::string place = Key(ItemPlace(p), "children");
            RequireArray(*children, place);
            for (std::size_t k = 0; k < children->size(); ++k) {
                std::string entry = At(place, k);
                std::size_t c = ItemIndex((*children)[k], entry);
                if (listedBy[c] != Scene::kNone)
                    Fail(entry, listedBy[c] == int(p)
                                    ? "item " + std::to_string(c) + " is listed twice"
                                    : "item " + std::to_string(c) +
                                          " is also listed as a child of item " +
                                          std::to_string(listedBy[c]));
                if (parentGiven[c] && parentOf[c] != int(p))
                    Fail(entry,
                         "item " + std::to_string(c) + " is listed here, but its parent is " +
                             (parentOf[c] == Scene::kNone ? std::string("null")
                                                          : "item " + std::to_string(parentOf[c])));
                listedBy[c] = int(p);
                Attach(c, int(p), entry);
            }
        }
        for (std::size_t i = 0; i < count_; ++i) {
            int p = parentOf[i];
            if (p == Scene::kNone)
                continue;
            std::string place = Key(ItemPlace(i), "parent");
            if (hasList[std::size_t(p)]) {
                if (listedBy[i] != p)
                    Fail(place, "the parent is item " + std::to_string(p) +
                                    ", but its children do not list item " + std::to_string(i));
                continue;
            }
            Attach(i, p, place);
        }
    }

    void Attach(std::size_t child, int parent, const std::string& place) {
        if (int(child) == parent)
            Fail(place, "item " + std::to_string(child) + " cannot be its own parent");
        if (!scene_.SetParent(int(child), parent))
            Fail(place, "item " + std::to_string(child) + " cannot be a child of item " +
                            std::to_string(parent) + ", which lies inside its own subtree");
    }

    void Details(std::size_t i) {
        const Json& item = ItemJson(i);
        std::string place = ItemPlace(i);
        int index = int(i);
        const Item& made = scene_.At(index);
        const std::string& typeName = types_.Type(made.Type()).name;
        auto notFor = [&](const char* key, const char* applies) {
            Fail(Key(place, key), "item " + std::to_string(i) + " is a \"" + typeName + "\"; \"" +
                                      key + "\" applies to " + applies + " only");
        };
        if (const Json* channels = Find(item, "channels"))
            Channels(index, *channels, Key(place, "channels"));
        if (const Json* tags = Find(item, "tags")) {
            std::string at = Key(place, "tags");
            RequireObject(*tags, at);
            for (const auto& tag : tags->items()) {
                std::string tagPlace = Key(at, tag.key());
                std::uint32_t code = Code(tag.key(), tagPlace);
                scene_.SetTag(index, code, String(tag.value(), tagPlace));
            }
        }
        if (const Json* links = Find(item, "links"))
            Links(index, *links, Key(place, "links"));
        if (const Json* texture = Find(item, "texture")) {
            if (!scene_.IsA(index, types_.Find("textureLayer")))
                notFor("texture", "texture layers");
            Texture(index, *texture, Key(place, "texture"));
        }
        if (const Json* transform = Find(item, "transform")) {
            if (!made.IsLocator())
                notFor("transform", "locators");
            TransformOf(index, *transform, Key(place, "transform"));
        }
        if (const Json* source = Find(item, "source")) {
            if (!scene_.IsA(index, types_.Find("meshInst")))
                notFor("source", "mesh instances (\"meshInst\")");
            int from = Scene::kNone;
            if (!source->is_null())
                from = int(ItemIndex(*source, Key(place, "source")));
            if (from == index)
                Fail(Key(place, "source"), "a mesh instance cannot be its own source");
            scene_.SetSource(index, from);
        }
        if (const Json* mesh = Find(item, "mesh")) {
            if (!scene_.At(index).GetMesh())
                notFor("mesh", "mesh items (\"mesh\")");
            MeshOf(*scene_.At(index).GetMesh(), *mesh, Key(place, "mesh"));
        }
        if (const Json* surfaces = Find(item, "surfaces")) {
            if (!scene_.At(index).Surface())
                notFor("surfaces", "triangle surface items (\"triSurf\")");
            Surfaces(*scene_.At(index).Surface(), *surfaces, Key(place, "surfaces"));
        }
    }

    void Channels(int item, const Json& channels, const std::string& place) {
        RequireObject(channels, place);
        const ItemType& type = types_.Type(scene_.At(item).Type());
        for (const auto& action : channels.items()) {
            std::string actionPlace = Key(place, action.key());
            if (action.key().empty())
                Fail(actionPlace, "an action needs a name, such as \"setup\"");
            RequireObject(action.value(), actionPlace);
            int a = scene_.Action(action.key());
            for (const auto& channel : action.value().items()) {
                std::string at = Key(actionPlace, channel.key());
                int c = type.FindChannel(channel.key());
                if (c < 0)
                    Fail(at, "type \"" + type.name + "\" has no channel " +
                                 ScalarText(Json(channel.key())));
                scene_.Write(item, a, c,
                             ChannelValueOf(type.channels[std::size_t(c)], channel.value(), at));
            }
        }
    }

    static ChannelValue ChannelValueOf(const ChannelDecl& decl, const Json& value,
                                       const std::string& place) {
        switch (decl.kind) {
        case ChannelKind::Integer:
            if (std::int32_t number = 0; Int32(value, number))
                return number;
            Fail(place, "the integer channel \"" + decl.name +
                            "\" takes a whole number that fits 32 bits, got " + Describe(value));
        case ChannelKind::Float:
            return Number(value, place);
        case ChannelKind::String:
            if (!value.is_string())
                Fail(place,
                     "the text channel \"" + decl.name + "\" takes a text, got " + Describe(value));
            return value.get<std::string>();
        case ChannelKind::Object:
            break;
        }
        Fail(place, "\"" + decl.name +
                        "\" is an object channel; its object is the item's geometry, given "
                        "under \"mesh\" or \"surfaces\"");
    }

    void Links(int item, const Json& links, const std::string& place) {
        RequireObject(links, place);
        for (const auto& graph : links.items()) {
            std::string at = Key(place, graph.key());
            if (graph.key().empty())
                Fail(at, "a graph needs a name, such as \"shadeLoc\"");
            RequireArray(graph.value(), at);
            int g = scene_.AddGraph(graph.key());
            for (std::size_t k = 0; k < graph.value().size(); ++k)
                scene_.AddLink(g, item, int(ItemIndex(graph.value()[k], At(at, k))));
        }
    }

    // "texture" is a view of the "effect" channel and the image clip linked in "shadeLoc"; when
    // "channels" or "links" say the same, they must agree.
    void Texture(int item, const Json& texture, const std::string& place) {
        RequireObject(texture, place, {"effect", "image"});
        if (const Json* effect = Find(texture, "effect")) {
            std::string at = Key(place, "effect");
            const std::string& text = String(*effect, at);
            int channel = types_.Type(scene_.At(item).Type()).FindChannel("effect");
            if (channel < 0)
                Fail(at, "this layer's type has no \"effect\" channel");
            // Only "setup" and "edit" decide what the layer evaluates to; a value in another
            // action does not stand in the shorthand's way.
            bool written = false;
            int edit = scene_.FindAction(kEdit);
            for (const ActionValues& action : scene_.At(item).Written())
                if (action.action == 0 || action.action == edit)
                    written = written || !std::holds_alternative<std::monostate>(
                                             action.values[std::size_t(channel)]);
            ChannelValue now = scene_.Evaluate(item, channel);
            const std::string* reads = std::get_if<std::string>(&now);
            // An effect that the layer already reads (its default, or what "channels" wrote) is
            // left as it is, so the shorthand never adds a value of its own to a dump.
            if (!reads || *reads != text) {
                if (written)
                    Fail(at, "effect " + Describe(*effect) +
                                 " differs from the \"effect\" channel, which reads " +
                                 ScalarText(ChannelValueJson(now)));
                scene_.SetEffect(item, text);
            }
        }
        if (const Json* image = Find(texture, "image")) {
            std::string at = Key(place, "image");
            int linked = scene_.Image(item);
            if (image->is_null()) {
                if (linked != Scene::kNone)
                    Fail(at, "image null, but the layer links to image clip " +
                                 std::to_string(linked) + " in \"shadeLoc\"");
                return;
            }
            int clip = int(ItemIndex(*image, at));
            if (!scene_.IsA(clip, types_.Find("videoStill")))
                Fail(at, "item " + std::to_string(clip) + " is a \"" +
                             types_.Type(scene_.At(clip).Type()).name +
                             "\", not an image clip (\"videoStill\")");
            if (scene_.FindGraph("shadeLoc") == Scene::kNone)
                Fail(at, "the scene has no \"shadeLoc\" graph to link the image in");
            if (linked != Scene::kNone && linked != clip)
                Fail(at, "image " + std::to_string(clip) + " differs from image clip " +
                             std::to_string(linked) + " that the layer links to in \"shadeLoc\"");
            if (linked == Scene::kNone)
                scene_.SetImage(item, clip);
        }
    }

    void TransformOf(int item, const Json& value, const std::string& place) {
        RequireObject(value, place, {"matrix", "position"});
        Transform transform = scene_.At(item).WorldTransform();
        if (const Json* matrix = Find(value, "matrix")) {
            std::string at = Key(place, "matrix");
            RequireArray(*matrix, at);
            if (matrix->size() != 3)
                Fail(at, "expected 3 rows, got " + std::to_string(matrix->size()));
            for (std::size_t row = 0; row < 3; ++row) {
                std::string rowPlace = At(at, row);
                RequireArray((*matrix)[row], rowPlace);
                if ((*matrix)[row].size() != 3)
                    Fail(rowPlace,
                         "expected 3 numbers, got " + std::to_string((*matrix)[row].size()));
                for (std::size_t column = 0; column < 3; ++column)
                    transform.matrix[row * 3 + column] =
                        Number((*matrix)[row][column], At(rowPlace, column));
            }
        }
        if (const Json* position = Find(value, "position")) {
            std::string at = Key(place, "position");
            RequireArray(*position, at);
            if (position->size() != 3)
                Fail(at, "expected 3 numbers, got " + std::to_string(position->size()));
            for (std::size_t k = 0; k < 3; ++k)
                transform.position[k] = Number((*position)[k], At(at, k));
        }
        scene_.SetTransform(item, transform);
    }

    static void MeshOf(Mesh& mesh, const Json& value, const std::string& place) {
        RequireObject(value, place, {"points", "polygons", "maps"});
        if (const Json* points = Find(value, "points")) {
            std::string at = Key(place, "points");
            RequireArray(*points, at);
            for (std::size_t p = 0; p < points->size(); ++p) {
                std::string pointPlace = At(at, p);
                const Json& point = (*points)[p];
                RequireArray(point, pointPlace);
                if (point.size() != 3)
                    Fail(pointPlace,
                         "a point has 3 coordinates, got " + std::to_string(point.size()));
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

    static void Polygon(Mesh& mesh, const Json& value, const std::string& place) {
        RequireObject(value, place, {"type", "vertices", "tags", "flag"});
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
    static std::size_t PointKey(const std::string& key, const std::string& place,
                                std::size_t count) {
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

    static void MapOf(Mesh& mesh, const Json& value, const std::string& place) {
        RequireObject(value, place, {"type", "name", "dimension", "points", "polygons"});
        const Json* typeCode = Find(value, "type");
        const Json* name = Find(value, "name");
        if (!typeCode || !name)
            Fail(place, "a vertex map needs a \"type\" and a \"name\"");
        std::uint32_t type = Code(*typeCode, Key(place, "type"));
        const std::string& text = String(*name, Key(place, "name"));
        std::uint32_t dimension = DefaultMapDimension(type);
        if (const Json* given = Find(value, "dimension")) {
            std::uint64_t d = Whole(*given, Key(place, "dimension"), "a dimension");
            if (d > kMaxMapDimension)
                Fail(Key(place, "dimension"), "dimension " + std::to_string(d) +
                                                  " is more than the " +
                                                  std::to_string(kMaxMapDimension) + " allowed");
            dimension = std::uint32_t(d);
        }
        std::size_t existing = mesh.FindMap(type, text);
        if (existing != Mesh::kNone)
            Fail(place, "map " + std::to_string(existing) + " already has type \"" +
                            Code4Text(type) + "\" and name " + ScalarText(Json(text)));
        std::size_t map = mesh.AddMap(type, text, dimension);
        VertexMap& values = mesh.Map(map);
        if (const Json* points = Find(value, "points")) {
            std::string at = Key(place, "points");
            RequireObject(*points, at);
            for (const auto& point : points->items()) {
                std::string pointPlace = Key(at, point.key());
                std::size_t p = PointKey(point.key(), pointPlace, mesh.PointCount());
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
                if (mesh.CornerOf(poly, pt) == Mesh::kNone)
                    Fail(Key(entry, "point"), "point " + std::to_string(pt) +
                                                  " is not a corner of polygon " +
                                                  std::to_string(poly));
                mesh.SetPolygonValue(map, poly, pt,
                                     Floats(*given, Key(entry, "value"), dimension).data());
            }
        }
    }

    static void Surfaces(TriangleGroup& group, const Json& value, const std::string& place) {
        RequireArray(value, place);
        for (std::size_t s = 0; s < value.size(); ++s) {
            std::string at = At(place, s);
            const Json& one = value[s];
            RequireObject(one, at, {"points", "triangles", "features"});
            TriangleSurface surface;
            if (const Json* points = Find(one, "points")) {
                std::uint64_t count = Whole(*points, Key(at, "points"), "a point count");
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
                        Fail(tri, "a triangle has 3 points, got " +
                                      std::to_string((*triangles)[t].size()));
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

    static TriangleFeature Feature(const Json& value, const std::string& place,
                                   std::uint32_t pointCount) {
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
        if (values->size() != pointCount)
            Fail(at, "expected values for " + Count(pointCount, "point") +
                         " (the surface's), got " + std::to_string(values->size()));
        for (std::size_t p = 0; p < values->size(); ++p) {
            std::vector<float> one = Floats((*values)[p], At(at, p), feature.dimension);
            feature.values.insert(feature.values.end(), one.begin(), one.end());
        }
        return feature;
    }

    void Selection(const Json& value) {
        const std::string place = "selection";
        RequireObject(value, place, {"items", "vmaps"});
        hqhost::Selection selection;
        if (const Json* items = Find(value, "items")) {
            std::string at = Key(place, "items");
            RequireArray(*items, at);
            for (std::size_t k = 0; k < items->size(); ++k)
                selection.items.push_back(int(ItemIndex((*items)[k], At(at, k))));
        }
        if (const Json* vmaps = Find(value, "vmaps")) {
            std::string at = Key(place, "vmaps");
            RequireArray(*vmaps, at);
            for (std::size_t k = 0; k < vmaps->size(); ++k) {
                std::string entry = At(at, k);
                const Json& map = (*vmaps)[k];
                RequireObject(map, entry, {"type", "name"});
                const Json* type = Find(map, "type");
                const Json* name = Find(map, "name");
                if (!type || !name)
                    Fail(entry, "a picked map needs a \"type\" and a \"name\"");
                selection.vmaps.push_back(
                    {Code(*type, Key(entry, "type")), String(*name, Key(entry, "name"))});
            }
        }
        scene_.GetSelection() = std::move(selection);
    }

    void ChannelLinks(const Json& value) {
        RequireArray(value, "channelLinks");
        for (std::size_t k = 0; k < value.size(); ++k) {
            std::string place = At("channelLinks", k);
            const Json& one = value[k];
            RequireObject(one, place, {"graph", "from", "fromChannel", "to", "toChannel"});
            for (const char* key : {"graph", "from", "fromChannel", "to", "toChannel"})
                if (!Find(one, key))
                    Fail(place, "a channel link needs \"graph\", \"from\", \"fromChannel\", "
                                "\"to\" and \"toChannel\"");
            ChannelLink link;
            const std::string& graph = String(one["graph"], Key(place, "graph"));
            if (graph.empty())
                Fail(Key(place, "graph"), "a graph needs a name");
            link.graph = scene_.AddGraph(graph);
            link.fromItem = int(ItemIndex(one["from"], Key(place, "from")));
            link.fromChannel =
                ChannelOf(link.fromItem, one["fromChannel"], Key(place, "fromChannel"));
            link.toItem = int(ItemIndex(one["to"], Key(place, "to")));
            link.toChannel = ChannelOf(link.toItem, one["toChannel"], Key(place, "toChannel"));
            scene_.AddChannelLink(link);
        }
    }

    int ChannelOf(int item, const Json& name, const std::string& place) const {
        const ItemType& type = types_.Type(scene_.At(item).Type());
        int channel = type.FindChannel(String(name, place));
        if (channel < 0)
            Fail(place, "item " + std::to_string(item) + " (\"" + type.name +
                            "\") has no channel " + Describe(name));
        return channel;
    }

    void Log(const Json& value) {
        RequireArray(value, "log");
        for (std::size_t k = 0; k < value.size(); ++k) {
            std::string place = At("log", k);
            const Json& entry = value[k];
            RequireObject(entry, place, {"subsystem", "type", "text", "children"});
            std::string subsystem = "io-status";
            if (const Json* given = Find(entry, "subsystem"))
                subsystem = String(*given, Key(place, "subsystem"));
            std::size_t made = Entry(entry, place);
            if (logs_)
                logs_->AddToLog(logs_->AddLog(subsystem), made);
        }
    }

    // Makes the entry with its children; LogBook::kNone when there is no log book to fill.
    std::size_t Entry(const Json& entry, const std::string& place) {
        int type = 1;
        if (const Json* given = Find(entry, "type")) {
            std::string at = Key(place, "type");
            if (given->is_string() && given->get_ref<const std::string&>() == "info")
                type = 1;
            else if (given->is_string() && given->get_ref<const std::string&>() == "error")
                type = 2;
            else if (std::int32_t number = 0; Int32(*given, number))
                type = number;
            else
                Fail(at, "expected \"info\", \"error\" or a whole number, got " + Describe(*given));
        }
        const Json* text = Find(entry, "text");
        if (!text)
            Fail(place, "a log entry needs a \"text\"");
        std::size_t made = LogBook::kNone;
        if (logs_)
            made = logs_->NewEntry(type, String(*text, Key(place, "text")));
        else
            String(*text, Key(place, "text"));
        if (const Json* children = Find(entry, "children")) {
            std::string at = Key(place, "children");
            RequireArray(*children, at);
            for (std::size_t k = 0; k < children->size(); ++k) {
                std::string childPlace = At(at, k);
                const Json& child = (*children)[k];
                RequireObject(child, childPlace, {"subsystem", "type", "text", "children"});
                if (Find(child, "subsystem"))
                    Fail(Key(childPlace, "subsystem"),
                         "a child entry belongs to its parent's log; \"subsystem\" applies to "
                         "entries at the top only");
                std::size_t childMade = Entry(child, childPlace);
                if (logs_)
                    logs_->AddChild(made, childMade);
            }
        }
        return made;
    }

    const Json& file_;
    Scene& scene_;
    const ItemTypes& types_;
    LogBook* logs_;
    const Json* items_ = nullptr;
    std::size_t count_ = 0;
    std::vector<bool> explicitIdent_;
};

} // namespace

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

std::string SceneFileText(const SceneJson& file) {
    std::string text;
    WriteText(file, 0, 0, text);
    text += '\n';
    return text;
}

std::string DumpSceneText(const Scene& scene, const LogBook* logs) {
    return SceneFileText(DumpScene(scene, logs));
}

void BuildScene(const SceneJson& file, Scene& scene, LogBook* logs) {
    if (scene.ItemCount() != 0)
        throw SceneFileError("the scene to build into already holds " +
                             Count(scene.ItemCount(), "item") +
                             "; a scene file describes a whole scene");
    // A first build into a scratch scene finds every error before the caller's scene or log is
    // touched; the second cannot fail, since it starts from the same empty state.
    {
        Scene scratch(scene.Types(), scene.FindGraph("shadeLoc") != Scene::kNone);
        LogBook scratchLogs;
        Builder(file, scratch, &scratchLogs).Run();
    }
    Builder(file, scene, logs).Run();
}

std::optional<double> SceneNumber(const SceneJson& value) {
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text == "NaN")
            return std::numeric_limits<double>::quiet_NaN();
        if (text == "Infinity")
            return std::numeric_limits<double>::infinity();
        if (text == "-Infinity")
            return -std::numeric_limits<double>::infinity();
    }
    return std::nullopt;
}

SceneJson ParseSceneText(std::string_view text) {
    return ReadSceneJson(text);
}

void BuildSceneFromText(std::string_view text, Scene& scene, LogBook* logs) {
    BuildScene(ParseSceneText(text), scene, logs);
}

void WriteSceneFile(const std::string& path, const Scene& scene, const LogBook* logs) {
    std::string text = DumpSceneText(scene, logs);
    std::string quoted = "\"" + path + "\": ";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw SceneFileError(quoted + "cannot be opened for writing");
    out.write(text.data(), std::streamsize(text.size()));
    out.close();
    if (out.fail()) {
        std::remove(path.c_str());
        throw SceneFileError(quoted + "could not be written completely");
    }
}

void ReadSceneFile(const std::string& path, Scene& scene, LogBook* logs) {
    std::string quoted = "\"" + path + "\": ";
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SceneFileError(quoted + "cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        throw SceneFileError(quoted + "could not be read");
    try {
        BuildSceneFromText(text.str(), scene, logs);
    } catch (const SceneFileError& error) {
        throw SceneFileError(quoted + error.what());
    }
}

} // namespace hqhost
