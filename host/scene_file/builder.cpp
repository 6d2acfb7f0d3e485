/*
 * Turns the stream of events from a JSON reader into a scene, checking each value as it comes.
 * BuildScene makes an empty scene, lets ReadJson drive a Builder over it, and moves the result to
 * the caller once reading ends without an exception. The Builder keeps a stack of frames, one for
 * each part being read: Opens decides whether an object or array is entered or gathered whole,
 * Take uses or stores a finished value, and Close completes a part. Gathered parts are replayed
 * through the same Take and Close, so both routes share their checks. The free functions do the
 * work for one piece of geometry each. Work that refers to other items waits until the item list
 * has ended.
 */
#include "host/scene_file/builder.h"

#include "common/io/counted.h"
#include "common/io/quoted.h"
#include "host/model/channel_value_text.h"
#include "host/model/four_cc.h"
#include "host/model/mesh.h"
#include "host/model/triangle_group.h"
#include "host/model/vertex_map.h"
#include "host/scene_file/text_writer.h"
#include "host/scene_file/values.h"

#include <charconv>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hqhost::scene_file {

namespace {

// The geometry of an item: a mesh's points, polygons and maps, a triangle group's surfaces, whole
// or a part at a time as they are read. Each throws SceneFileError at the first problem, with the
// geometry partly built.

void AddPoint(Mesh& mesh, const JsonValue& point, const Place& place) {
    // The position is read into a local first, so a point with a bad coordinate is never added to
    // the mesh.
    double position[3];
    Numbers3(point, place, "a point has 3 coordinates, got ", position);
    mesh.AddPoint(position);
}

// Everything but the tags is read before the mesh is changed. Vertices are checked against the
// points the mesh has at this moment, so the points must be in before the first polygon.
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
    // Declared outside the branch because points may refer to its storage until the polygon is
    // added. A polygon of 16 corners still uses few; one of 17 is the first to use many.
    std::vector<std::uint32_t> many;
    std::uint32_t* points = few;
    if (vertices->Size() > std::size(few)) {
        many.resize(vertices->Size());
        points = many.data();
    }
    // In a mesh of 4 points the vertices may be 0 to 3; the place passed along makes the message
    // name the exact corner.
    for (rapidjson::SizeType k = 0; k < vertices->Size(); ++k) {
        points[k] = std::uint32_t(Index((*vertices)[k], Place(at, std::size_t(k)),
                                        mesh.PointCount(), "point", "the mesh has"));
    }
    bool flag = false;
    if (const JsonValue* given = Find(value, "flag")) {
        if (!given->IsBool()) {
            Fail(Place(place, "flag"), "expected true or false, got " + Describe(*given));
        }
        flag = given->GetBool();
    }
    // The polygon has to exist before its tags can be set, since SetPolygonTag addresses it by the
    // position returned here.
    std::size_t polygon = mesh.AddPolygon(type, points, vertices->Size(), flag);
    if (const JsonValue* tags = Find(value, "tags")) {
        Tags(*tags, Place(place, "tags"), [&](std::uint32_t code, std::string_view text) {
            mesh.SetPolygonTag(polygon, code, text);
        });
    }
}

// A vertex map added to a mesh from the "type", "name" and "dimension" of its object; its values
// follow, from the object or one at a time.
struct MapStart {
    // The map's position in the mesh, looked up again for each value rather than held as a
    // reference.
    std::size_t map;
    // How many floats one value of this map has; each value read later is measured against it.
    std::uint32_t dimension;
};

// The map's keys are checked as they are read.
MapStart StartMap(Mesh& mesh, const JsonValue& value, const Place& place) {
    // Has to come first: the results of Find for these two keys are dereferenced below without a
    // null check.
    RequireKeys(value, place, {"type", "name"}, "a vertex map needs a \"type\" and a \"name\"");
    std::uint32_t type = Code(*Find(value, "type"), Place(place, "type"));
    const std::string text(String(*Find(value, "name"), Place(place, "name")));
    // The type decides the dimension unless the object gives one, so a map without "dimension" is
    // complete.
    std::uint32_t dimension = DefaultMapDimension(type);
    if (const JsonValue* given = Find(value, "dimension")) {
        dimension = Dimension(*given, Place(place, "dimension"));
    }
    // Type and name together identify a map within its mesh. Two maps may share a name when their
    // types differ, or a type when their names differ.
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
    // Parsing into an unsigned type refuses a minus sign, and an empty key is an error too. A key
    // such as "17x" parses as 17 but stops before the end of the text, which the second test below
    // catches.
    std::uint64_t p = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), p);
    // Without a leading zero, and in at most 19 digits, which always fit 64 bits.
    if (error != std::errc() || end != key.data() + key.size() || key.size() > 19 ||
        (key.size() > 1 && key[0] == '0')) {
        // Refusing "017" leaves one spelling for each point, so the same point cannot hide behind
        // two different keys.
        Fail(place,
             "a point key is a point's position in decimal, such as \"0\"; got " + JsonQuoted(key));
    }
    // Compared while p still has 64 bits, before the conversion to size_t below.
    if (p >= mesh.PointCount()) {
        Fail(place, "point " + std::string(key) + " does not exist, the mesh has " +
                        Counted(mesh.PointCount(), "point", "points"));
    }
    // Room for the largest dimension; map.dimension must not exceed it, and just that many entries
    // are meant for the map.
    float read[kMaxMapDimension];
    Floats(value, place, map.dimension, read);
    mesh.Map(map.map).SetPointValue(std::size_t(p), read);
}

// Sets a value on one corner, that is, one point as seen from one polygon. The polygons must be in
// the mesh already, since the corner is looked up there.
void SetPolygonValue(Mesh& mesh, const MapStart& map, const JsonValue& corner, const Place& entry) {
    RequireObject(corner, entry, {"polygon", "point", "value"});
    RequireKeys(corner, entry, {"polygon", "point", "value"},
                "a polygon value needs \"polygon\", \"point\" and \"value\"");
    std::size_t poly = Index(*Find(corner, "polygon"), Place(entry, "polygon"), mesh.PolygonCount(),
                             "polygon", "the mesh has");
    std::size_t pt = Index(*Find(corner, "point"), Place(entry, "point"), mesh.PointCount(),
                           "point", "the mesh has");
    // Both positions can exist and still not belong together: if polygon 0 runs through points 0,
    // 1 and 2, the pair of polygon 0 and point 3 is refused here.
    if (mesh.CornerOf(poly, pt) == Mesh::kNone) {
        Fail(Place(entry, "point"),
             "point " + std::to_string(pt) + " is not a corner of polygon " + std::to_string(poly));
    }
    float read[kMaxMapDimension];
    Floats(*Find(corner, "value"), Place(entry, "value"), map.dimension, read);
    mesh.SetPolygonValue(map.map, poly, pt, read);
}

// Reads one feature with its values laid end to end. With 4 points and dimension 2 there are 8
// floats, and those of point 3 are at 6 and 7. The caller must know the surface's point count by
// now.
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
    const JsonValue* values = Find(value, "values");
    if (!values) {
        Fail(place, "a feature needs \"values\", one array per point of its surface");
    }
    const Place at(place, "values");
    RequireArray(*values, at);
    // Compared before the resize, so the storage asked for is backed by arrays that are really in
    // the file and not by a claimed point count alone.
    if (values->Size() != pointCount) {
        Fail(at, "expected values for " + Counted(pointCount, "point", "points") +
                     " (the surface's), got " + std::to_string(values->Size()));
    }
    // The point count is widened before multiplying; as a 32-bit product, 3000000000 points of
    // dimension 2 would wrap around.
    feature.values.resize(std::size_t(pointCount) * feature.dimension);
    // The vector has its final size here, so this pointer stays valid while it advances by one
    // point's values at a time.
    float* out = feature.values.data();
    EachElement(*values, at, [&](const JsonValue& one, const Place& point) {
        Floats(one, point, feature.dimension, out);
        out += feature.dimension;
    });
    return feature;
}

// Each surface is put together in a local and joins the group when it is complete. Looking members
// up by key lets "points" be handled first wherever it stands in the object, which the checks of
// triangles and features depend on.
void BuildSurfaces(TriangleGroup& group, const JsonValue& value, const Place& place) {
    EachElement(value, place, [&](const JsonValue& one, const Place& at) {
        RequireObject(one, at, {"points", "triangles", "features"});
        TriangleSurface surface;
        if (const JsonValue* points = Find(one, "points")) {
            std::uint64_t count = Whole(*points, Place(at, "points"), "a point count");
            // Checked in 64 bits, because 4294967296 would become 0 when narrowed to the 32-bit
            // count.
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
                                // The corners go into one flat list, so triangle n takes entries
                                // 3n to 3n + 2.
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

// The channel's declared kind decides what is accepted, not the kind of JSON value found. A text
// channel therefore refuses a number instead of turning it into text.
ChannelValue ChannelValueOf(const ChannelDecl& decl, const JsonValue& value, const Place& place) {
    switch (decl.kind) {
    case ChannelKind::Integer:
        // A fraction or a number outside 32 bits, such as 2147483648, leaves the condition false
        // and goes on to the failure below.
        if (std::int32_t number = 0; Int32(value, number)) {
            return number;
        }
        Fail(place, "the integer channel " + Quoted(decl.name) +
                        " takes a whole number that fits 32 bits, got " + Describe(value));
    case ChannelKind::Float:
        return Number(value, place);
    case ChannelKind::String:
        if (!value.IsString()) {
            Fail(place,
                 "the text channel " + Quoted(decl.name) + " takes a text, got " + Describe(value));
        }
        return std::string(Text(value));
    // No JSON value can stand for an object channel, so this leads to the failure after the
    // switch, whatever the value is.
    case ChannelKind::Object:
        break;
    }
    Fail(place, Quoted(decl.name) +
                    " is an object channel; its object is the item's geometry, given "
                    "under \"mesh\" or \"surfaces\"");
}

// Builds a scene from a scene file's events as the reader gives them, in one pass. The bulky parts
// of a mesh (its points, polygons and map values) go into the mesh an element at a time; the
// other values of an item, and of a mesh or map whose keys come in another order than the writer's,
// are gathered until their object ends (then built by the same steps). When the items are all in:
// their parents and details, then the selection, the channel links and the log. Throws
// SceneFileError at the first problem, with the scene partly built and the log book untouched.
class Builder : public JsonListener {
public:
    // The scene must hold no items, because positions in the file are used as item indices. It
    // must outlive the builder, as must logs when given; with null logs the log entries are still
    // checked. The scratch allocator is handed the buffer inside this object as its first storage.
    Builder(Scene& scene, LogBook* logs)
        : scene_(scene), types_(scene.Types()), logs_(logs),
          scratch_(scratchBuffer_, sizeof scratchBuffer_) {}

private:
    // The objects and arrays read as they come, from the top down to a map's values.
    enum class Part { Top, Items, Item, Mesh, Points, Polygons, Maps, Map, MapPoints, MapPolygons };
    // One part that has been entered and not yet closed. What its members and elements need is
    // found here, so nothing has to search further up the stack.
    struct Frame {
        Frame(Part in, const Place& at, Mesh* into) : part(in), place(at), mesh(into) {}
        Part part;
        Place place;
        // Null for the top, the item list and an item; set when a mesh is entered and handed down
        // to the parts inside it.
        Mesh* mesh;
        JsonValue record{rapidjson::kObjectType};      // the gathered members of an object
        std::string key;                               // of the member being read
        // Also the position of the next element. Entered and gathered elements share this counter,
        // so error messages number them alike.
        std::size_t count = 0;                         // elements so far
        bool pointsRead = false, polygonsRead = false; // of a mesh
        bool started = false;                          // a map, once it is in its mesh
        // Push copies this into the parts inside the map, so it must be filled in before they are
        // entered.
        MapStart map{};
    };

    // Copied, because the key is looked at again when the value opens and once more when it is
    // complete. In a map's "points" the key is the point itself.
    void Named(std::string_view key) override { frames_.back().key = key; }
    // The key is copied into records_ as well, since frame.key is overwritten by the next member.
    // The value is moved in, so its storage must also come from records_; Into sees to that for
    // the parts that keep their members.
    void Keep(Frame& frame, JsonValue value) {
        frame.record.AddMember(
            JsonValue(frame.key.data(), rapidjson::SizeType(frame.key.size()), records_), value,
            records_);
    }
    // A part read as it comes, in the mesh and map of the part it is in unless given a mesh.
    bool Push(Part part, const Place& place, Mesh* mesh = nullptr) {
        // This pointer is used again after emplace_back, which works because adding at the end of
        // a deque leaves references to its elements valid.
        const Frame* in = frames_.empty() ? nullptr : &frames_.back();
        frames_.emplace_back(part, place, mesh || !in ? mesh : in->mesh);
        frames_.back().map = in ? in->map : MapStart{};
        // The constant result lets Opens enter a part and report it in a single expression.
        return true;
    }

    Place ItemPlace(std::size_t i) const { return Place(itemsPlace_, i); }
    // The upper limit is the number of items read so far, so this may be called only after the
    // list has ended. Called earlier, it would refuse a reference to an item further on.
    std::size_t ItemIndex(const JsonValue& value, const Place& place) const {
        return Index(value, place, items_.size(), "item", "the file lists");
    }

    // The parts read as they come are those whose checks need nothing that comes later in the
    // writer's order: a mesh once its item's type is known, polygons after points, maps after both,
    // a map's values after its type, name and dimension.
    bool Opens(bool object) override {
        // A top value that is an array is not entered; it arrives in Take whole and is refused
        // there.
        if (frames_.empty()) {
            return object && Push(Part::Top, Place::Top());
        }
        Frame& frame = frames_.back();
        const std::string_view key = frame.key;
        switch (frame.part) {
        case Part::Top:
            if (!object && key == "items") {
                // Tells Finish that the list was built as it came and will not be among the
                // gathered members. An "items" that is not an array is gathered instead and
                // refused by Finish.
                itemsRead_ = true;
                return Push(Part::Items, itemsPlace_);
            }
            return false;
        case Part::Items:
            // The counter moves only when an object is entered. Anything else reaches Take with
            // its position still unused, so the message gives the right number.
            return object && Push(Part::Item, ItemPlace(frame.count++));
        case Part::Item:
            // Without a type yet, the mesh is gathered and stays in the item's record until
            // Details builds it.
            if (object && key == "mesh" && Find(frame.record, "type")) {
                // The record of this item is not in items_ yet, so the size is its own index: 2
                // while the third item is being read.
                const std::size_t i = items_.size();
                CreateItem(i, frame.record);
                // The frames keep this pointer until the mesh is closed. No other item is created
                // in between.
                Mesh* mesh = scene_.At(int(i)).GetMesh();
                // Refused before any of the geometry is read.
                if (!mesh) {
                    NotFor(i, "mesh", "mesh items (\"mesh\")");
                }
                return Push(Part::Mesh, Place(frame.place, "mesh"), mesh);
            }
            return false;
        case Part::Mesh:
            // A mesh has arrays as members. An object is gathered, and GatheredPart refuses it
            // when the mesh ends.
            if (object) {
                return false;
            }
            if (key == "points") {
                frame.pointsRead = true;
                return Push(Part::Points, Place(frame.place, "points"));
            }
            // Polygons that come before the points are gathered. In the order polygons, points,
            // maps, the points are entered at once while polygons and maps both wait for Close,
            // since maps need polygonsRead.
            if (key == "polygons" && frame.pointsRead) {
                frame.polygonsRead = true;
                return Push(Part::Polygons, Place(frame.place, "polygons"));
            }
            return key == "maps" && frame.polygonsRead &&
                   Push(Part::Maps, Place(frame.place, "maps"));
        case Part::Maps:
            return object && Push(Part::Map, Place(frame.place, frame.count++));
        case Part::Map: {
            // "points" must be an object and "polygons" an array to be entered. "dimension" may be
            // left out, but while it has not been seen it could still follow, so the values are
            // then gathered until the map ends.
            if (object != (key == "points") || (key != "points" && key != "polygons") ||
                !Find(frame.record, "type") || !Find(frame.record, "name") ||
                !Find(frame.record, "dimension")) {
                return false;
            }
            // Must come before Push, which copies frame.map into the new frame; the values would
            // otherwise be set through an empty MapStart.
            Started(frame);
            return Push(object ? Part::MapPoints : Part::MapPolygons,
                        Place(frame.place, object ? "points" : "polygons"));
        }
        // The elements of points, polygons and map values are gathered whole, one by one.
        default:
            return false;
        }
    }

    // A map is added to its mesh when its first values start, or at its end when it has none.
    const MapStart& Started(Frame& frame) {
        // A map with both "points" and "polygons" comes through here several times. Without this
        // test the second call would find the map just added and report it as a duplicate.
        if (!frame.started) {
            frame.map = StartMap(*frame.mesh, frame.record, frame.place);
            frame.started = true;
        }
        return frame.map;
    }

    // Tells where the next gathered value gets its storage. Elements of the bulky parts are used
    // up within Take and share storage that is cleared each time; the rest must last until its
    // object or the whole file ends.
    JsonAllocator& Into() override {
        const Part part = frames_.empty() ? Part::Top : frames_.back().part;
        return part == Part::Points || part == Part::Polygons || part == Part::MapPoints ||
                       part == Part::MapPolygons
                   ? scratch_
                   : records_;
    }

    // A gathered value, whole: a member kept for its object's end, or an element built at once. The
    // key of a member is checked once its value is read: text that is not JSON inside the value is
    // told first.
    void Take(JsonValue value) override {
        // This check has to throw here, because frames_ has no last element to refer to below.
        if (frames_.empty()) {
            RequireObject(value, Place::Top()); // the top is not an object
        }
        Frame& frame = frames_.back();
        switch (frame.part) {
        case Part::Items:
        // An item object is entered as it comes, so an element of "items" that arrives here is not
        // an object. Gathered refuses it with the same check that a map needs.
        case Part::Maps:
            // Only a map gathered whole comes here as an object.
            return Gathered(Part::Map, Place(frame.place, frame.count++), value);
        case Part::Points:
            AddPoint(*frame.mesh, value, Place(frame.place, frame.count++));
            break;
        case Part::Polygons:
            AddPolygon(*frame.mesh, value, Place(frame.place, frame.count++));
            break;
        case Part::MapPoints:
            // Point values are located by their key rather than by a counter, so their order in
            // the file does not matter.
            SetPointValue(*frame.mesh, frame.map, frame.key, value, Place(frame.place, frame.key));
            break;
        case Part::MapPolygons:
            SetPolygonValue(*frame.mesh, frame.map, value, Place(frame.place, frame.count++));
            break;
        case Part::Top:
            RequireKnown(frame.key, frame.place, {"items", "selection", "channelLinks", "log"});
            // Returning skips the clearing at the end, which is meant for elements in the scratch
            // storage alone.
            return Keep(frame, std::move(value));
        case Part::Item:
            RequireKnown(frame.key, frame.place,
                         {"index", "type", "ident", "name", "parent", "children", "channels",
                          "tags", "links", "texture", "transform", "source", "mesh", "surfaces"});
            return Keep(frame, std::move(value));
        case Part::Mesh:
            RequireKnown(frame.key, frame.place, {"points", "polygons", "maps"});
            return Keep(frame, std::move(value));
        case Part::Map:
            RequireKnown(frame.key, frame.place,
                         {"type", "name", "dimension", "points", "polygons"});
            return Keep(frame, std::move(value));
        }
        // Reached by the elements of the four bulky parts, which have been put into the mesh by
        // now.
        scratch_.Clear();
    }

    // The end of an object or array read as it came.
    void Close() override {
        Frame& frame = frames_.back();
        switch (frame.part) {
        // The other members may stand before or after "items" in the file. Waiting for the end of
        // the top object means that they can refer to items either way.
        case Part::Top:
            Finish(frame.record);
            break;
        case Part::Items:
            // Parents and details may name items further down the list, so both wait for its end.
            // After this loop the geometry of every item is complete.
            Parents();
            for (std::size_t i = 0; i < items_.size(); ++i) {
                Details(i);
            }
            break;
        case Part::Item: {
            const std::size_t i = items_.size();
            // For the third item i is 2: the scene holds 3 items if a mesh has already created
            // this one, and 2 if it is still to be made.
            if (scene_.ItemCount() > i) {
                CheckIndex(i, frame.record); // made when its mesh started; an index after the mesh
            } else {
                CreateItem(i, frame.record);
            }
            // Has to run before the record is moved away in the next statement.
            NameItem(i, frame.record);
            // From here on, record i in items_ describes item i of the scene.
            items_.push_back(std::move(frame.record));
            break;
        }
        case Part::Mesh:
            // Points go first because polygons are checked against them, and maps last because
            // they are checked against both. A part that was built as it came is not in the
            // record, and its call does nothing.
            GatheredPart(frame, "points", Part::Points);
            GatheredPart(frame, "polygons", Part::Polygons);
            GatheredPart(frame, "maps", Part::Maps);
            break;
        case Part::Map:
            // Adds a map that has no values at all, and fills in frame.map before the gathered
            // values need it.
            Started(frame);
            GatheredPart(frame, "points", Part::MapPoints);
            GatheredPart(frame, "polygons", Part::MapPolygons);
            break;
        default:
            break;
        }
        // Each gathered part above has removed its own frame, so the last one is this part's
        // again. The reference taken at the top is dead after this.
        frames_.pop_back();
    }

    // What was gathered of a mesh or a map is built at its end, in the writer's order, by the same
    // steps as what is read as it comes: its members or elements are taken one at a time.
    void GatheredPart(Frame& frame, const char* key, Part part) {
        // A missing member is no error: a mesh without polygons or a map without values is
        // accepted.
        if (JsonValue* value = Find(frame.record, key)) {
            Gathered(part, Place(frame.place, key), *value);
        }
    }
    // Replays a value that was gathered whole as if it were being read now: its frame is pushed,
    // each member or element goes through Take, and Close finishes it. A mesh gathered with its
    // maps comes back here through Take and Close for each level. The elements are moved out, so
    // value is used up.
    void Gathered(Part part, const Place& place, JsonValue& value, Mesh* mesh = nullptr) {
        if (part == Part::Mesh || part == Part::Map || part == Part::MapPoints) {
            RequireObject(value, place);
        } else {
            RequireArray(value, place);
        }
        // Details passes a mesh because the frame open at that time is the item list, which has
        // none to hand down. The other callers leave it null and take over the mesh of the
        // enclosing part.
        Push(part, place, mesh);
        if (value.IsObject()) {
            for (auto& member : value.GetObject()) {
                // Stands in for the Named call that the reader would make.
                frames_.back().key = Text(member.name);
                Take(std::move(member.value));
            }
        } else {
            for (JsonValue& element : value.GetArray()) {
                Take(std::move(element));
            }
        }
        Close();
    }

    void Finish(const JsonValue& top) {
        // Either "items" is missing, or it was not an array and so was never entered. In the
        // second case the check below gives the message.
        if (!itemsRead_) {
            const JsonValue* items = Find(top, "items");
            if (!items) {
                Fail(Place::Top(), "a scene file needs \"items\", the list of its items");
            }
            RequireArray(*items, itemsPlace_);
        }
        // The order here is fixed, whatever order the file has.
        if (const JsonValue* selection = Find(top, "selection")) {
            Selection(*selection);
        }
        if (const JsonValue* links = Find(top, "channelLinks")) {
            ChannelLinks(*links);
        }
        if (const JsonValue* log = Find(top, "log")) {
            // The log is checked whole before its first entry is added, so that a refused file adds
            // none; it comes last, after every other check.
            for (LogBook* const book : {static_cast<LogBook*>(nullptr), logs_}) {
                // The first round runs with null, so Log checks everything and adds nothing. The
                // list holds a copy of the caller's pointer made before this assignment, so the
                // second round still gets it. When the caller gave none, both rounds only check.
                logs_ = book;
                Log(*log);
            }
        }
    }

    // The index may be left out. When given, it can only confirm the position.
    void CheckIndex(std::size_t i, const JsonValue& item) const {
        const Place place = ItemPlace(i);
        if (const JsonValue* index = Find(item, "index")) {
            const Place at(place, "index");
            std::uint64_t given = Whole(*index, at, "an item index");
            if (given != i) {
                Fail(at, "index " + std::to_string(given) + " at position " + std::to_string(i) +
                             "; items are listed in creation order, so it must be " +
                             std::to_string(i));
            }
        }
    }

    // An item is made when its mesh starts, or at its end; its ident and name are set at its end.
    void CreateItem(std::size_t i, const JsonValue& item) {
        const Place place = ItemPlace(i);
        CheckIndex(i, item);
        const JsonValue* typeName = Find(item, "type");
        if (!typeName) {
            Fail(place, "an item needs a \"type\"");
        }
        // A negative result means that no such type exists.
        int type = types_.Find(String(*typeName, Place(place, "type")));
        if (type < 0) {
            Fail(Place(place, "type"), "unknown item type " + Describe(*typeName));
        }
        // The new item is expected to get index i, which holds because the scene began empty and
        // items are made in file order.
        scene_.CreateItem(type);
    }

    // Runs when the item exists but its record is not in items_ yet.
    void NameItem(std::size_t i, const JsonValue& item) {
        const Place place = ItemPlace(i);
        const int made = int(i);
        if (const JsonValue* ident = Find(item, "ident")) {
            const Place at(place, "ident");
            const std::string text(String(*ident, at));
            if (text.empty()) {
                Fail(at, "an ident cannot be empty");
            }
            // Another holder is an item before this one, whose record is kept.
            int holder = scene_.FindIdent(text);
            // Finding the item itself is fine: it can already hold this text as the ident it got
            // when it was made. Any other holder comes earlier in the file, so the lookup in
            // items_ below stays in range.
            if (holder != Scene::kNone && holder != made) {
                Fail(at, "ident " + Describe(*ident) + " is already the ident of item " +
                             std::to_string(holder) +
                             (Find(items_[std::size_t(holder)], "ident")
                                  ? ""
                                  : ", which got it when made without an ident of its own"));
            }
            scene_.SetIdent(made, text);
        }
        if (const JsonValue* name = Find(item, "name")) {
            scene_.SetName(made, String(*name, Place(place, "name")));
        }
    }

    // Takes the type from the scene and not from the record, so the item must have been created.
    void NotFor(std::size_t i, const char* key, const char* which) const {
        const std::string& typeName = types_.Type(scene_.At(int(i)).Type()).name;
        Fail(Place(ItemPlace(i), key), "item " + std::to_string(i) + " is a " + Quoted(typeName) +
                                           "; " + Quoted(key) + " applies to " + which + " only");
    }

    // Finds a member that only some item types may have. Null means it was not given, which suits
    // any type; given for the wrong type, it is an error.
    JsonValue* Only(std::size_t i, const char* key, bool applies, const char* which) {
        JsonValue* value = Find(items_[i], key);
        if (value && !applies) {
            NotFor(i, key, which);
        }
        return value;
    }

    // "parent" and "children" say the same thing from both ends; either may be given, and when
    // both are they must agree. "children" also gives the order.
    void Parents() {
        const std::size_t count = items_.size();
        // What "parent" says of each item: another item, kNone for null, or nothing.
        std::vector<std::optional<int>> parentOf(count);
        // The work takes three passes: first note what each "parent" says, then attach along the
        // "children" lists, then attach or check what is left. The second pass can so compare
        // against a parent given further down the file.
        for (std::size_t i = 0; i < count; ++i) {
            if (const JsonValue* parent = Find(items_[i], "parent")) {
                // An explicit null is recorded as kNone, so that listing this item as a child
                // contradicts it. A missing "parent" stays empty and agrees with any list.
                parentOf[i] = parent->IsNull()
                                  ? Scene::kNone
                                  : int(ItemIndex(*parent, Place(ItemPlace(i), "parent")));
            }
        }
        // The item whose list has claimed each item so far, kNone while nobody has. It exposes an
        // item listed twice.
        std::vector<int> listedBy(count, Scene::kNone);
        for (std::size_t p = 0; p < count; ++p) {
            const JsonValue* children = Find(items_[p], "children");
            if (!children) {
                continue;
            }
            const Place item = ItemPlace(p);
            EachElement(*children, Place(item, "children"),
                        [&](const JsonValue& child, const Place& entry) {
                            std::size_t c = ItemIndex(child, entry);
                            // If items 1 and 4 both list item 2, the entry under 4 fails and names
                            // item 1.
                            if (listedBy[c] != Scene::kNone) {
                                Fail(entry, listedBy[c] == int(p)
                                                ? "item " + std::to_string(c) + " is listed twice"
                                                : "item " + std::to_string(c) +
                                                      " is also listed as a child of item " +
                                                      std::to_string(listedBy[c]));
                            }
                            if (parentOf[c] && *parentOf[c] != int(p)) {
                                Fail(entry, "item " + std::to_string(c) +
                                                " is listed here, but its parent is " +
                                                (*parentOf[c] == Scene::kNone
                                                     ? std::string("null")
                                                     : "item " + std::to_string(*parentOf[c])));
                            }
                            listedBy[c] = int(p);
                            // Attaching during the walk makes the children follow the order of the
                            // list.
                            Attach(c, int(p), entry);
                        });
        }
        for (std::size_t i = 0; i < count; ++i) {
            // An item that gave no parent but appears in a list was attached in the pass above, so
            // there is nothing left to do for it.
            if (!parentOf[i] || *parentOf[i] == Scene::kNone) {
                continue;
            }
            const int p = *parentOf[i];
            const Place item = ItemPlace(i);
            const Place place(item, "parent");
            // A parent without "children" gets its children in file order: if items 3 and 5 both
            // name item 1, 3 is attached before 5. Once "children" is given, even as an empty
            // list, it must name each of them.
            if (!Find(items_[std::size_t(p)], "children")) {
                Attach(i, p, place);
            } else if (listedBy[i] != p) {
                Fail(place, "the parent is item " + std::to_string(p) +
                                ", but its children do not list item " + std::to_string(i));
            }
        }
    }

    void Attach(std::size_t child, int parent, const Place& place) {
        if (int(child) == parent) {
            Fail(place, "item " + std::to_string(child) + " cannot be its own parent");
        }
        // A cycle is caught at the link that would close it. With item 0 already under item 1,
        // placing 1 under 0 is refused.
        if (!scene_.SetParent(int(child), parent)) {
            Fail(place, "item " + std::to_string(child) + " cannot be a child of item " +
                            std::to_string(parent) + ", which lies inside its own subtree");
        }
    }

    // Applies the rest of an item's record. Channels and links come before the texture, which is
    // compared with what they wrote.
    void Details(std::size_t i) {
        const JsonValue& item = items_[i];
        const Place place = ItemPlace(i);
        const int index = int(i);
        // No item is created while details are applied, so the reference holds for the whole
        // function.
        Item& made = scene_.At(index);
        if (const JsonValue* channels = Find(item, "channels")) {
            Channels(index, *channels, Place(place, "channels"));
        }
        if (const JsonValue* tags = Find(item, "tags")) {
            Tags(*tags, Place(place, "tags"), [&](std::uint32_t code, std::string_view text) {
                scene_.SetTag(index, code, text);
            });
        }
        if (const JsonValue* links = Find(item, "links")) {
            Links(index, *links, Place(place, "links"));
        }
        if (const JsonValue* texture = Only(
                i, "texture", scene_.IsA(index, types_.Find("textureLayer")), "texture layers")) {
            Texture(index, *texture, Place(place, "texture"));
        }
        if (const JsonValue* transform = Only(i, "transform", made.IsLocator(), "locators")) {
            TransformOf(index, *transform, Place(place, "transform"));
        }
        if (const JsonValue* source = Only(i, "source", scene_.IsA(index, types_.Find("meshInst")),
                                           "mesh instances (\"meshInst\")")) {
            const Place at(place, "source");
            // Null says outright that the instance has no source. Otherwise the source may stand
            // anywhere in the list, even after this item.
            const int from = source->IsNull() ? Scene::kNone : int(ItemIndex(*source, at));
            if (from == index) {
                Fail(at, "a mesh instance cannot be its own source");
            }
            scene_.SetSource(index, from);
        }
        // Finds something only when "mesh" came before "type" in the file. A mesh read as it came
        // never entered the record.
        if (JsonValue* mesh = Only(i, "mesh", made.GetMesh(), "mesh items (\"mesh\")")) {
            Gathered(Part::Mesh, Place(place, "mesh"), *mesh, made.GetMesh());
        }
        if (const JsonValue* surfaces =
                Only(i, "surfaces", made.Surface(), "triangle surface items (\"triSurf\")")) {
            BuildSurfaces(*made.Surface(), *surfaces, Place(place, "surfaces"));
        }
    }

    // Two levels of keys: the action, then the channel within it. Channels are looked up in the
    // item's own type, so the same name can be accepted for one item and refused for another.
    void Channels(int item, const JsonValue& channels, const Place& place) {
        const ItemType& type = types_.Type(scene_.At(item).Type());
        EachMember(channels, place,
                   [&](std::string_view name, const JsonValue& action, const Place& actionPlace) {
                       if (name.empty()) {
                           Fail(actionPlace, "an action needs a name, such as \"setup\"");
                       }
                       RequireObject(action, actionPlace);
                       const int a = scene_.Action(name);
                       EachMember(
                           action, actionPlace,
                           [&](std::string_view key, const JsonValue& value, const Place& at) {
                               int c = type.FindChannel(std::string(key));
                               if (c < 0) {
                                   Fail(at, "type " + Quoted(type.name) + " has no channel " +
                                                JsonQuoted(key));
                               }
                               // The declaration at position c decides how the JSON value is read.
                               scene_.Write(
                                   item, a, c,
                                   ChannelValueOf(type.channels[std::size_t(c)], value, at));
                           });
                   });
    }

    void Links(int item, const JsonValue& links, const Place& place) {
        EachMember(links, place,
                   [&](std::string_view name, const JsonValue& graph, const Place& at) {
                       if (name.empty()) {
                           Fail(at, "a graph needs a name, such as \"shadeLoc\"");
                       }
                       RequireArray(graph, at);
                       // Done before the links are walked, so a graph with an empty array is still
                       // passed to AddGraph.
                       const int g = scene_.AddGraph(name);
                       EachElement(graph, at, [&](const JsonValue& to, const Place& link) {
                           // Links are added in the order of the array. The target may be any item
                           // of the file.
                           scene_.AddLink(g, item, int(ItemIndex(to, link)));
                       });
                   });
    }

    // "texture" is a view of the "effect" channel and the image clip linked in "shadeLoc"; when
    // "channels" or "links" say the same, they must agree.
    void Texture(int item, const JsonValue& texture, const Place& place) {
        RequireObject(texture, place, {"effect", "image"});
        if (const JsonValue* effect = Find(texture, "effect")) {
            const Place at(place, "effect");
            const std::string_view text = String(*effect, at);
            int channel = types_.Type(scene_.At(item).Type()).FindChannel("effect");
            if (channel < 0) {
                Fail(at, "this layer's type has no \"effect\" channel");
            }
            // Only "setup" and "edit" decide what the layer evaluates to; a value in another
            // action does not stand in the shorthand's way.
            bool written = false;
            int edit = scene_.FindAction("edit");
            // Looks for a value that was really written, as opposed to a default; std::monostate
            // marks a channel that the action leaves alone.
            for (const ActionValues& action : scene_.At(item).Written()) {
                if (action.action == 0 || action.action == edit) {
                    written = written || !std::holds_alternative<std::monostate>(
                                             action.values[std::size_t(channel)]);
                }
            }
            // Kept in a local because reads points into it. If the channel does not evaluate to a
            // text, reads is null and the effect counts as different.
            ChannelValue now = scene_.Evaluate(item, channel);
            const std::string* reads = std::get_if<std::string>(&now);
            // An effect that the layer already reads (its default, or what "channels" wrote) is
            // left as it is, so the shorthand never adds a value of its own to a dump.
            if (!reads || *reads != text) {
                // If "channels" wrote "a" in "setup", a texture effect "a" changes nothing and "b"
                // is an error. With nothing written there, "b" is set.
                if (written) {
                    Fail(at, "effect " + Describe(*effect) +
                                 " differs from the \"effect\" channel, which reads " +
                                 ChannelValueText(now));
                }
                scene_.SetEffect(item, text);
            }
        }
        if (const JsonValue* image = Find(texture, "image")) {
            const Place at(place, "image");
            // Reflects the links that Details has just added for this layer, though a later item's
            // links are not in yet.
            int linked = scene_.Image(item);
            // Null adds no link and removes none. It only states that there is none, and is
            // refused when there is.
            if (image->IsNull()) {
                if (linked != Scene::kNone) {
                    Fail(at, "image null, but the layer links to image clip " +
                                 std::to_string(linked) + " in \"shadeLoc\"");
                }
                return;
            }
            int clip = int(ItemIndex(*image, at));
            if (!scene_.IsA(clip, types_.Find("videoStill"))) {
                Fail(at, "item " + std::to_string(clip) + " is a " +
                             Quoted(types_.Type(scene_.At(clip).Type()).name) +
                             ", not an image clip (\"videoStill\")");
            }
            // SetImage below needs this graph to put the link in, so its absence is reported
            // against the file.
            if (scene_.FindGraph("shadeLoc") == Scene::kNone) {
                Fail(at, "the scene has no \"shadeLoc\" graph to link the image in");
            }
            if (linked != Scene::kNone && linked != clip) {
                Fail(at, "image " + std::to_string(clip) + " differs from image clip " +
                             std::to_string(linked) + " that the layer links to in \"shadeLoc\"");
            }
            // When the layer already links to this clip nothing is added, which keeps the link
            // from appearing twice.
            if (linked == Scene::kNone) {
                scene_.SetImage(item, clip);
            }
        }
    }

    void TransformOf(int item, const JsonValue& value, const Place& place) {
        RequireObject(value, place, {"matrix", "position"});
        // Starts from the transform the item has, so giving just one of "matrix" and "position"
        // leaves the other as it was.
        Transform transform = scene_.At(item).WorldTransform();
        if (const JsonValue* matrix = Find(value, "matrix")) {
            const Place at(place, "matrix");
            RequireSize(*matrix, at, 3, "expected 3 rows, got ");
            for (rapidjson::SizeType row = 0; row < 3; ++row) {
                // The matrix is stored row after row: row 2 fills entries 6 to 8.
                Numbers3((*matrix)[row], Place(at, std::size_t(row)), "expected 3 numbers, got ",
                         transform.matrix.data() + row * 3);
            }
        }
        if (const JsonValue* position = Find(value, "position")) {
            Numbers3(*position, Place(place, "position"), "expected 3 numbers, got ",
                     transform.position.data());
        }
        scene_.SetTransform(item, transform);
    }

    void Selection(const JsonValue& value) {
        const Place place(Place::Top(), "selection");
        RequireObject(value, place, {"items", "vmaps"});
        // Qualified because the member function of the same name hides the type inside this class.
        hqhost::Selection selection;
        if (const JsonValue* items = Find(value, "items")) {
            EachElement(*items, Place(place, "items"), [&](const JsonValue& item, const Place& at) {
                selection.items.push_back(int(ItemIndex(item, at)));
            });
        }
        if (const JsonValue* vmaps = Find(value, "vmaps")) {
            EachElement(*vmaps, Place(place, "vmaps"), [&](const JsonValue& map, const Place& at) {
                RequireObject(map, at, {"type", "name"});
                RequireKeys(map, at, {"type", "name"},
                            "a picked map needs a \"type\" and a \"name\"");
                selection.vmaps.push_back(
                    {Code(*Find(map, "type"), Place(at, "type")),
                     std::string(String(*Find(map, "name"), Place(at, "name")))});
            });
        }
        // Set in one step after all entries have been checked. Items and maps keep the order in
        // which the file lists them.
        scene_.GetSelection() = std::move(selection);
    }

    void ChannelLinks(const JsonValue& value) {
        EachElement(
            value, Place(Place::Top(), "channelLinks"),
            [&](const JsonValue& one, const Place& place) {
                RequireObject(one, place, {"graph", "from", "fromChannel", "to", "toChannel"});
                // All five keys are needed, because the results of Find below are dereferenced
                // unchecked.
                RequireKeys(one, place, {"graph", "from", "fromChannel", "to", "toChannel"},
                            "a channel link needs \"graph\", \"from\", \"fromChannel\", \"to\" and "
                            "\"toChannel\"");
                ChannelLink link;
                const Place graphPlace(place, "graph");
                const std::string graph(String(*Find(one, "graph"), graphPlace));
                if (graph.empty()) {
                    Fail(graphPlace, "a graph needs a name");
                }
                link.graph = scene_.AddGraph(graph);
                // The item has to be known before its channel, since ChannelOf searches the
                // channels of that item's type. The same holds for the other end of the link.
                link.fromItem = int(ItemIndex(*Find(one, "from"), Place(place, "from")));
                link.fromChannel = ChannelOf(link.fromItem, *Find(one, "fromChannel"),
                                             Place(place, "fromChannel"));
                link.toItem = int(ItemIndex(*Find(one, "to"), Place(place, "to")));
                link.toChannel =
                    ChannelOf(link.toItem, *Find(one, "toChannel"), Place(place, "toChannel"));
                scene_.AddChannelLink(link);
            });
    }

    // The position returned counts within the type of this item, so it must not be used with an
    // item of another type.
    int ChannelOf(int item, const JsonValue& name, const Place& place) const {
        const ItemType& type = types_.Type(scene_.At(item).Type());
        int channel = type.FindChannel(std::string(String(name, place)));
        if (channel < 0) {
            Fail(place, "item " + std::to_string(item) + " (" + Quoted(type.name) +
                            ") has no channel " + Describe(name));
        }
        return channel;
    }

    // Each entry at the top is built with all its children and then added to the log of its
    // subsystem, "io-status" when none is named. Without a log book the same walk only checks.
    void Log(const JsonValue& value) {
        EachElement(value, Place(Place::Top(), "log"),
                    [&](const JsonValue& entry, const Place& at) {
                        std::string subsystem = "io-status";
                        std::size_t made = Entry(entry, at, &subsystem);
                        if (logs_) {
                            logs_->AddToLog(logs_->AddLog(subsystem), made);
                        }
                    });
    }

    // Checks one entry and its children and returns its handle in the log book, or kNone when only
    // checking. A null subsystem marks a child entry, which may not name one.
    std::size_t Entry(const JsonValue& entry, const Place& place, std::string* subsystem) {
        RequireObject(entry, place, {"subsystem", "type", "text", "children"});
        if (const JsonValue* given = Find(entry, "subsystem")) {
            if (!subsystem) {
                Fail(Place(place, "subsystem"), "a child entry belongs to its parent's log; "
                                                "\"subsystem\" applies to entries at "
                                                "the top only");
            }
            *subsystem = String(*given, Place(place, "subsystem"));
        }
        int type = 1;
        if (const JsonValue* given = Find(entry, "type")) {
            if (given->IsString() && Text(*given) == "info") {
                type = 1;
            } else if (given->IsString() && Text(*given) == "error") {
                // A number is kept as it stands, so 1 and 2 mean the same as "info" and "error",
                // and other numbers pass through unchanged.
                type = 2;
            } else if (std::int32_t number = 0; Int32(*given, number)) {
                type = number;
            } else {
                Fail(Place(place, "type"),
                     "expected \"info\", \"error\" or a whole number, got " + Describe(*given));
            }
        }
        const JsonValue* text = Find(entry, "text");
        if (!text) {
            Fail(place, "a log entry needs a \"text\"");
        }
        const std::string_view words = String(*text, Place(place, "text"));
        // The entry is made before its children, because AddChild below needs its handle.
        const std::size_t made = logs_ ? logs_->NewEntry(type, words) : LogBook::kNone;
        if (const JsonValue* children = Find(entry, "children")) {
            EachElement(*children, Place(place, "children"),
                        [&](const JsonValue& child, const Place& at) {
                            std::size_t childMade = Entry(child, at, nullptr);
                            if (logs_) {
                                logs_->AddChild(made, childMade);
                            }
                        });
        }
        return made;
    }

    Scene& scene_;
    const ItemTypes& types_;
    // Set to null and back by Finish for the checking round, so Log and Entry must test it before
    // each use.
    LogBook* logs_;
    // Gathered values that last (the items', the top's) and those of one element of a bulky part,
    // cleared after each; the latter starts in a buffer of its own, so that clearing frees nothing.
    JsonAllocator records_;
    // Has to stay declared before scratch_, which works in it: members are destroyed in reverse
    // order, so the buffer outlives its user.
    char scratchBuffer_[16384];
    JsonAllocator scratch_;
    // A deque and not a vector, because frame references are held while further frames are pushed;
    // growing a vector would invalidate them.
    std::deque<Frame> frames_;
    // One record for each finished item, at the same index as in the scene. While an item is being
    // read, the size is that item's index.
    std::vector<JsonValue> items_;
    const Place itemsPlace_{Place::Top(), "items"};
    bool itemsRead_ = false;
};

} // namespace

void BuildScene(const TextSource& source, std::uint64_t size, SceneFileProgress* progress,
                Scene& scene, LogBook* logs) {
    // Refused before any of the source is read.
    if (scene.ItemCount() != 0) {
        throw SceneFileError("the scene to build into already holds " +
                             Counted(scene.ItemCount(), "item", "items") +
                             "; a scene file describes a whole scene");
    }
    // The build goes into a scene of its own with the same types, and with the "shadeLoc" graph
    // when the caller's scene has one, since Texture depends on that graph.
    Scene built(scene.Types(), scene.FindGraph("shadeLoc") != Scene::kNone);
    Builder builder(built, logs);
    ReadJson(source, size, progress, builder);
    // Reached only when ReadJson returns normally. An exception leaves the caller's scene as it
    // was, and the partly built one is discarded.
    scene = std::move(built);
}

} // namespace hqhost::scene_file
