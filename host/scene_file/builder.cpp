/*
 * Fills a Scene from the values of a JSON scene file while they are being read, and stops at the
 * first error. A stack of frames follows the nesting: Opens decides whether an object or array
 * gets a frame of its own or is gathered whole, Take receives a gathered value, and Close finishes
 * the innermost frame. Long mesh lists go straight into the mesh; other members wait in their
 * frame's record. Parents, links and other references between items are resolved when the item
 * list ends, the selection, channel links and log when the file ends. Positions in the list serve
 * as scene indexes, so the scene must start without items.
 */
#include "host/scene_file/builder.h"

#include "common/io/quoted.h"
#include "host/model/channel_value_text.h"
#include "host/model/four_cc.h"
#include "host/scene_file/geometry_builder.h"

#include <utility>

namespace hqhost::scene_file {

namespace {

// The one action that Texture looks up by name; the other that counts there is action 0.
const char* kEdit = "edit";

// Turns a file value into the kind its channel declares. Fail does not return, which is why a
// failing case needs no break and the function can end without a return. An integer channel given
// 3000000000 fails, since the largest 32-bit value is 2147483647.
ChannelValue ChannelValueOf(const ChannelDecl& decl, SceneValue value, const Place& place) {
    switch (decl.kind) {
    case ChannelKind::Integer:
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
        // Text() is only a view, so the channel gets a string of its own.
        return std::string(value.Text());
    case ChannelKind::Object:
        // No value is accepted for this kind, whatever its type; the break leads to the message
        // below.
        break;
    }
    Fail(place, Quoted(decl.name) +
                    " is an object channel; its object is the item's geometry, given "
                    "under \"mesh\" or \"surfaces\"");
}

} // namespace

// A null logs is allowed: the log of the file is then checked but stored nowhere. Two allocators
// are kept apart by lifetime: records_ for values that wait for the end of their object, scratch_
// for values that are built into the mesh and dropped at once.
Builder::Builder(Scene& scene, LogBook* logs)
    : ValueGatherer(records_), scene_(scene), types_(scene.Types()), logs_(logs),
      scratch_(scratchBuffer_, sizeof scratchBuffer_) {}

// The key stays with the innermost frame until the next one replaces it. Opens reads it to choose
// a part, Take to name the member it stores, and CheckKey to refuse it.
void Builder::Named(std::string_view key) {
    frames_.back().key = key;
}

// mesh is null for the top, the item list and an item; from a mesh downwards every frame carries
// the same pointer.
void Builder::Push(Part part, const Place& place, Mesh* mesh) {
    frames_.emplace_back(part, place, mesh);
}

// The parts read as they come are those whose checks need nothing that comes later in the
// writer's order: a mesh once its item's type is known, polygons after points, maps after both,
// a map's values after its type, name and dimension.
bool Builder::Opens(bool object) {
    // For {"items": [{"type": "mesh", "mesh": {"points": [[0, 0, 0]]}}]} the frames become Top,
    // Items, Item, Mesh and Points. The text "mesh" is gathered into the item's record, which lets
    // the mesh object open a frame; the inner [0, 0, 0] falls to the default case, is gathered,
    // and reaches AddPoint through Take.
    if (frames_.empty()) {
        if (object) {
            Push(Part::Top, Place::Top(), nullptr);
        }
        return object;
    }
    // Push extends frames_, so this reference must not be used after it. Each branch changes the
    // frame before its Push or within the arguments, and reaches the new frame through
    // frames_.back().
    Frame& frame = frames_.back();
    const std::string_view key = frame.key;
    switch (frame.part) {
    case Part::Top:
        // Only a list is read as it comes. An "items" of any other type is gathered like an
        // ordinary member and refused in Finish.
        if (!object && key == "items") {
            itemsRead_ = true;
            Push(Part::Items, itemsPlace_, nullptr);
            return true;
        }
        return false;
    case Part::Items:
        if (object) {
            created_ = false;
            Push(Part::Item, ItemPlace(frame.count++), nullptr);
        }
        return object;
    case Part::Item:
        // Without a "type" in the record so far, the item cannot be created yet; its mesh is then
        // gathered whole and built in Details.
        if (object && key == "mesh" && Find(SceneValue(frame.record), "type")) {
            // The item joins items_ only when it closes, so the size is still its own index: 0
            // while the first item is open.
            const std::size_t i = items_.size();
            CreateItem(i, SceneValue(frame.record));
            Mesh* mesh = scene_.At(int(i)).GetMesh();
            if (!mesh) {
                NotFor(i, "mesh", "mesh items (\"mesh\")");
            }
            Push(Part::Mesh, Place(frame.place, "mesh"), mesh);
            return true;
        }
        return false;
    case Part::Mesh:
        if (object) {
            return false;
        }
        if (key == "points") {
            frame.pointsRead = true;
            Push(Part::Points, Place(frame.place, "points"), frame.mesh);
            return true;
        }
        // The flags ask for lists that were read as they came, not just present. With the order
        // polygons, points, maps, the polygons are gathered because no points are there yet, the
        // points are read directly, and the maps are gathered because polygonsRead is still false.
        // BuildMesh gets both gathered lists when the mesh closes.
        if (key == "polygons" && frame.pointsRead) {
            frame.polygonsRead = true;
            Push(Part::Polygons, Place(frame.place, "polygons"), frame.mesh);
            return true;
        }
        if (key == "maps" && frame.pointsRead && frame.polygonsRead) {
            Push(Part::Maps, Place(frame.place, "maps"), frame.mesh);
            return true;
        }
        return false;
    case Part::Maps:
        if (object) {
            Push(Part::Map, At(frame.place, frame.count++), frame.mesh);
        }
        return object;
    case Part::Map: {
        const SceneValue record(frame.record);
        // "points" of a map must be an object and "polygons" an array; the first test refuses the
        // crossed forms. Whatever fails here is gathered and left to BuildMapValues at the end of
        // the map.
        if (object != (key == "points") || (key != "points" && key != "polygons") ||
            !Find(record, "type") || !Find(record, "name") || !Find(record, "dimension")) {
            return false;
        }
        // Copied by value, since the frame it comes from must not be read once Push has run.
        const MapStart map = Started(frame);
        Push(object ? Part::MapPoints : Part::MapPolygons,
             Place(frame.place, object ? "points" : "polygons"), frame.mesh);
        frames_.back().map = map;
        return true;
    }
    default:
        return false;
    }
}

// A map is added to its mesh when its first values start, or at its end when it has none.
const MapStart& Builder::Started(Frame& frame) {
    // A map can open both "points" and "polygons", and Close asks once more; the flag makes all of
    // them use the one map that was added first.
    if (!frame.started) {
        frame.map = StartMap(*frame.mesh, SceneValue(frame.record), frame.place);
        frame.started = true;
    }
    return frame.map;
}

// Chooses the allocator for the value about to be gathered. The four parts named here must be the
// ones whose values Take builds at once: a member kept in a record would be lost at the next
// scratch_.Clear() if it were allocated there.
JsonAllocator& Builder::Into() {
    const Part part = frames_.empty() ? Part::Top : frames_.back().part;
    return part == Part::Points || part == Part::Polygons || part == Part::MapPoints ||
                   part == Part::MapPolygons
               ? scratch_
               : records_;
}

// A key of an object read as it comes, checked once its value is read: text that is not JSON
// inside the value is told first.
void Builder::CheckKey(const Frame& frame) const {
    // Keys that open a frame are matched by name in Opens and need no check here. The keys under a
    // map's "points" are no fixed set; Take hands them to SetPointValue instead.
    const std::string_view key = frame.key;
    switch (frame.part) {
    case Part::Top:
        RequireKnown(key, frame.place, {"items", "selection", "channelLinks", "log"});
        break;
    case Part::Item:
        RequireKnown(key, frame.place,
                     {"index", "type", "ident", "name", "parent", "children", "channels", "tags",
                      "links", "texture", "transform", "source", "mesh", "surfaces"});
        break;
    case Part::Mesh:
        RequireKnown(key, frame.place, {"points", "polygons", "maps"});
        break;
    case Part::Map:
        RequireKnown(key, frame.place, {"type", "name", "dimension", "points", "polygons"});
        break;
    default:
        break;
    }
}

// A gathered value, whole: a member kept for its object's end, or an element built at once.
void Builder::Take(JsonValue value) {
    if (frames_.empty()) {
        RequireObject(SceneValue(value), Place::Top()); // the top is not an object
    }
    Frame& frame = frames_.back();
    const SceneValue given(value);
    switch (frame.part) {
    case Part::Items:
    case Part::Maps:
        // Objects in these two lists open frames of their own, so what arrives here is something
        // else and is refused. The count is not advanced, so the place names the offending element
        // itself.
        RequireObject(given, At(frame.place, frame.count));
        break;
    case Part::Points:
        // The count is advanced in the same step that forms the place, so the third point is
        // reported as element 2 and the next one as 3.
        AddPoint(*frame.mesh, given, At(frame.place, frame.count++));
        break;
    case Part::Polygons:
        AddPolygon(*frame.mesh, given, At(frame.place, frame.count++));
        break;
    case Part::MapPoints:
        // The point is named by the key, not by its position in the object, so no count is kept
        // here.
        SetPointValue(*frame.mesh, frame.map, frame.key, given, Place(frame.place, frame.key));
        break;
    case Part::MapPolygons:
        SetPolygonValue(*frame.mesh, frame.map, given, At(frame.place, frame.count++));
        break;
    default:
        CheckKey(frame);
        // The key is copied into records_, while AddMember moves the value and leaves it null.
        // given must therefore not be read after this call.
        frame.record.AddMember(
            JsonValue(frame.key.data(), rapidjson::SizeType(frame.key.size()), records_), value,
            records_);
        return;
    }
    // Frees the value just built, so that the memory in use does not grow with the number of
    // points or polygons. Nothing may keep a view into the value beyond this line.
    scratch_.Clear();
}

// The end of an object or array read as it came.
void Builder::Close() {
    // The frame is used up to the end of its case and removed last, after its record has been read
    // or moved out.
    Frame& frame = frames_.back();
    switch (frame.part) {
    case Part::Top:
        Finish(frame.record);
        break;
    case Part::Items:
        // All items exist from here on, so a reference may point forwards as well as backwards.
        // Parents sizes its tables by count_, which therefore has to be set first.
        count_ = items_.size();
        Parents();
        for (std::size_t i = 0; i < count_; ++i) {
            Details(i);
        }
        break;
    case Part::Item: {
        const std::size_t i = items_.size();
        // With created_ set, the type has been used and the item exists, but its "index" may have
        // come after the mesh: {"type": "mesh", "mesh": {}, "index": 5} at position 2 passes the
        // check in CreateItem and is refused here.
        if (created_) {
            CheckIndex(i, SceneValue(frame.record)); // an index after the mesh
        } else {
            CreateItem(i, SceneValue(frame.record));
        }
        // The ident and name are read before the record is moved into items_, where Parents and
        // Details look for the remaining members.
        NameItem(i, SceneValue(frame.record));
        items_.push_back(std::move(frame.record));
        break;
    }
    case Part::Mesh:
        // The record holds just the lists that Opens did not read directly; the others are in the
        // mesh already.
        BuildMesh(*frame.mesh, SceneValue(frame.record), frame.place);
        break;
    case Part::Map:
        // Started adds the map now if neither of its lists was read directly, so a map without
        // values still reaches the mesh.
        BuildMapValues(*frame.mesh, Started(frame), SceneValue(frame.record), frame.place);
        break;
    default:
        break;
    }
    frames_.pop_back();
}

// Runs when the top object closes, so "selection", "channelLinks" and "log" may stand before
// "items" in the text and still refer to items that exist.
void Builder::Finish(const JsonValue& top) {
    const SceneValue file(top);
    if (!itemsRead_) {
        // An "items" list never gets into the record, so one found here is of another type and
        // RequireArray refuses it.
        const SceneValue items = Find(file, "items");
        if (!items) {
            Fail(Place::Top(), "a scene file needs \"items\", the list of its items");
        }
        RequireArray(items, itemsPlace_);
    }
    if (const SceneValue selection = Find(file, "selection")) {
        Selection(selection);
    }
    if (const SceneValue links = Find(file, "channelLinks")) {
        ChannelLinks(links);
    }
    if (const SceneValue log = Find(file, "log")) {
        // The log is checked whole before its first entry is added, so that a refused file adds
        // none; it comes last, after every other check.
        LogBook* const logs = logs_;
        // Both passes take the same path through Log and Entry and differ only where logs_ is
        // tested. A new check in those methods must stay outside these tests, or the first pass
        // will miss it.
        logs_ = nullptr;
        Log(log);
        logs_ = logs;
        if (logs_) {
            Log(log);
        }
    }
}

// "index" is optional and carries no information of its own: it must repeat the position, so 4 is
// accepted only for the fifth item.
void Builder::CheckIndex(std::size_t i, SceneValue item) const {
    const Place place = ItemPlace(i);
    if (const SceneValue index = Find(item, "index")) {
        std::uint64_t given = Whole(index, Key(place, "index"), "an item index");
        if (given != i) {
            Fail(Key(place, "index"),
                 "index " + std::to_string(given) + " at position " + std::to_string(i) +
                     "; items are listed in creation order, so it must be " + std::to_string(i));
        }
    }
}

// An item is made when its mesh starts, or at its end; its ident and name are set at its end.
void Builder::CreateItem(std::size_t i, SceneValue item) {
    const Place place = ItemPlace(i);
    CheckIndex(i, item);
    const SceneValue typeName = Find(item, "type");
    if (!typeName) {
        Fail(place, "an item needs a \"type\"");
    }
    // A negative result means that no type has this name.
    int type = types_.Find(String(typeName, Key(place, "type")));
    if (type < 0) {
        Fail(Key(place, "type"), "unknown item type " + Describe(typeName));
    }
    scene_.CreateItem(type);
    // One flag for each item, added together with the item so that both share their index.
    // NameItem relies on this when it uses back().
    explicitIdent_.push_back(false);
    created_ = true;
}

void Builder::NameItem(std::size_t i, SceneValue item) {
    const Place place = ItemPlace(i);
    const int made = int(i);
    if (const SceneValue ident = Find(item, "ident")) {
        const std::string text(String(ident, Key(place, "ident")));
        if (text.empty()) {
            Fail(Key(place, "ident"), "an ident cannot be empty");
        }
        // Three outcomes: nobody has the ident, this item has it already, or another item holds
        // it. Only the last is an error, and explicitIdent_ decides whether the message adds that
        // the holder was given the ident on creation rather than by the file.
        int holder = scene_.FindIdent(text);
        if (holder != Scene::kNone && holder != made) {
            Fail(Key(place, "ident"),
                 "ident " + Describe(ident) + " is already the ident of item " +
                     std::to_string(holder) +
                     (explicitIdent_[std::size_t(holder)]
                          ? ""
                          : ", which got it when made without an ident of its own"));
        }
        scene_.SetIdent(made, text);
        explicitIdent_.back() = true;
    }
    if (const SceneValue name = Find(item, "name")) {
        scene_.SetName(made, String(name, Key(place, "name")));
    }
}

// Reads the type name from the scene, so the item must have been created before this is called.
// Like Fail, it does not return.
void Builder::NotFor(std::size_t i, const char* key, const char* applies) const {
    const std::string& typeName = types_.Type(scene_.At(int(i)).Type()).name;
    Fail(Key(ItemPlace(i), key), "item " + std::to_string(i) + " is a " + Quoted(typeName) + "; " +
                                     Quoted(key) + " applies to " + applies + " only");
}

// "parent" and "children" say the same thing from both ends; either may be given, and when
// both are they must agree. "children" also gives the order.
void Builder::Parents() {
    // Two tables for each direction, because a missing key and an empty answer differ. "parent":
    // null sets parentGiven but leaves parentOf at kNone, and so contradicts any list that names
    // the item; without the key, a list alone decides.
    std::vector<int> parentOf(count_, Scene::kNone);
    std::vector<bool> parentGiven(count_, false);
    for (std::size_t i = 0; i < count_; ++i) {
        const SceneValue parent = Find(ItemJson(i), "parent");
        if (!parent) {
            continue;
        }
        parentGiven[i] = true;
        if (!parent.IsNull()) {
            parentOf[i] = int(ItemIndex(parent, Key(ItemPlace(i), "parent")));
        }
    }
    std::vector<int> listedBy(count_, Scene::kNone);
    std::vector<bool> hasList(count_, false);
    // Lists are attached first and in their own order, which fixes the order of the children.
    // Parents known only from "parent" follow below, in item order.
    for (std::size_t p = 0; p < count_; ++p) {
        const SceneValue children = Find(ItemJson(p), "children");
        if (!children) {
            continue;
        }
        hasList[p] = true;
        const Place item = ItemPlace(p);
        const Place place = Key(item, "children");
        RequireArray(children, place);
        for (std::size_t k = 0; k < children.Size(); ++k) {
            const Place entry = At(place, k);
            std::size_t c = ItemIndex(children[k], entry);
            // An item can have one place in all the lists together. The message tells a repeat
            // within one list from a second parent.
            if (listedBy[c] != Scene::kNone) {
                Fail(entry, listedBy[c] == int(p) ? "item " + std::to_string(c) + " is listed twice"
                                                  : "item " + std::to_string(c) +
                                                        " is also listed as a child of item " +
                                                        std::to_string(listedBy[c]));
            }
            if (parentGiven[c] && parentOf[c] != int(p)) {
                Fail(entry,
                     "item " + std::to_string(c) + " is listed here, but its parent is " +
                         (parentOf[c] == Scene::kNone ? std::string("null")
                                                      : "item " + std::to_string(parentOf[c])));
            }
            listedBy[c] = int(p);
            Attach(c, int(p), entry);
        }
    }
    for (std::size_t i = 0; i < count_; ++i) {
        int p = parentOf[i];
        if (p == Scene::kNone) {
            continue;
        }
        const Place item = ItemPlace(i);
        const Place place = Key(item, "parent");
        // Where the parent has a list, that list is complete. With item 0 listing [2, 1], a
        // "parent" of 0 in item 1 is only confirmed, since the loop above attached it already,
        // while the same in item 3 is an error.
        if (hasList[std::size_t(p)]) {
            if (listedBy[i] != p) {
                Fail(place, "the parent is item " + std::to_string(p) +
                                ", but its children do not list item " + std::to_string(i));
            }
            continue;
        }
        Attach(i, p, place);
    }
}

// The first test gives an item that names itself a message of its own. Longer circles are found by
// SetParent: if 0 names 1 as parent and 1 names 0, the first attachment succeeds and the second is
// refused.
void Builder::Attach(std::size_t child, int parent, const Place& place) {
    if (int(child) == parent) {
        Fail(place, "item " + std::to_string(child) + " cannot be its own parent");
    }
    if (!scene_.SetParent(int(child), parent)) {
        Fail(place, "item " + std::to_string(child) + " cannot be a child of item " +
                        std::to_string(parent) + ", which lies inside its own subtree");
    }
}

// Applies what is left in an item's record. "channels" and "links" must come before "texture",
// which compares its shorthand with what those two have written.
void Builder::Details(std::size_t i) {
    SceneValue item = ItemJson(i);
    const Place place = ItemPlace(i);
    int index = int(i);
    const Item& made = scene_.At(index);
    auto notFor = [&](const char* key, const char* applies) { NotFor(i, key, applies); };
    if (const SceneValue channels = Find(item, "channels")) {
        Channels(index, channels, Key(place, "channels"));
    }
    if (const SceneValue tags = Find(item, "tags")) {
        const Place at = Key(place, "tags");
        RequireObject(tags, at);
        for (const auto& tag : Members(tags)) {
            const Place tagPlace = Key(at, tag.Key());
            std::uint32_t code = Code(tag.Key(), tagPlace);
            scene_.SetTag(index, code, String(tag.Value(), tagPlace));
        }
    }
    if (const SceneValue links = Find(item, "links")) {
        Links(index, links, Key(place, "links"));
    }
    if (const SceneValue texture = Find(item, "texture")) {
        if (!scene_.IsA(index, types_.Find("textureLayer"))) {
            notFor("texture", "texture layers");
        }
        Texture(index, texture, Key(place, "texture"));
    }
    if (const SceneValue transform = Find(item, "transform")) {
        if (!made.IsLocator()) {
            notFor("transform", "locators");
        }
        TransformOf(index, transform, Key(place, "transform"));
    }
    if (const SceneValue source = Find(item, "source")) {
        if (!scene_.IsA(index, types_.Find("meshInst"))) {
            notFor("source", "mesh instances (\"meshInst\")");
        }
        // A null source is passed on as kNone, so it sets the instance to have no source rather
        // than being skipped.
        int from = Scene::kNone;
        if (!source.IsNull()) {
            from = int(ItemIndex(source, Key(place, "source")));
        }
        if (from == index) {
            Fail(Key(place, "source"), "a mesh instance cannot be its own source");
        }
        scene_.SetSource(index, from);
    }
    // A mesh is in the record only if it came before "type" or is not an object; one read directly
    // was finished when its frame closed.
    if (const SceneValue mesh = Find(item, "mesh")) {
        if (!scene_.At(index).GetMesh()) {
            notFor("mesh", "mesh items (\"mesh\")");
        }
        BuildMesh(*scene_.At(index).GetMesh(), mesh, Key(place, "mesh"));
    }
    // Opens never opens a frame for "surfaces", so they are always gathered whole and built here.
    if (const SceneValue surfaces = Find(item, "surfaces")) {
        if (!scene_.At(index).Surface()) {
            notFor("surfaces", "triangle surface items (\"triSurf\")");
        }
        BuildSurfaces(*scene_.At(index).Surface(), surfaces, Key(place, "surfaces"));
    }
}

// The object has two levels, action and then channel, as in {"setup": {"effect": "a"}}. The
// channel is looked up in the item's own type, and its declaration decides which values are
// accepted.
void Builder::Channels(int item, SceneValue channels, const Place& place) {
    RequireObject(channels, place);
    const ItemType& type = types_.Type(scene_.At(item).Type());
    for (const auto& action : Members(channels)) {
        const Place actionPlace = Key(place, action.Key());
        if (action.Key().empty()) {
            Fail(actionPlace, "an action needs a name, such as \"setup\"");
        }
        RequireObject(action.Value(), actionPlace);
        int a = scene_.Action(action.Key());
        for (const auto& channel : Members(action.Value())) {
            const Place at = Key(actionPlace, channel.Key());
            int c = type.FindChannel(std::string(channel.Key()));
            if (c < 0) {
                Fail(at,
                     "type " + Quoted(type.name) + " has no channel " + QuotedText(channel.Key()));
            }
            scene_.Write(item, a, c,
                         ChannelValueOf(type.channels[std::size_t(c)], channel.Value(), at));
        }
    }
}

void Builder::Links(int item, SceneValue links, const Place& place) {
    RequireObject(links, place);
    for (const auto& graph : Members(links)) {
        const Place at = Key(place, graph.Key());
        if (graph.Key().empty()) {
            Fail(at, "a graph needs a name, such as \"shadeLoc\"");
        }
        RequireArray(graph.Value(), at);
        // The graph is asked for before its links are read, so one with an empty list is still
        // added.
        int g = scene_.AddGraph(graph.Key());
        for (std::size_t k = 0; k < graph.Value().Size(); ++k) {
            scene_.AddLink(g, item, int(ItemIndex(graph.Value()[k], At(at, k))));
        }
    }
}

// "texture" is a view of the "effect" channel and the image clip linked in "shadeLoc"; when
// "channels" or "links" say the same, they must agree.
void Builder::Texture(int item, SceneValue texture, const Place& place) {
    RequireObject(texture, place, {"effect", "image"});
    if (const SceneValue effect = Find(texture, "effect")) {
        const Place at = Key(place, "effect");
        const std::string_view text = String(effect, at);
        int channel = types_.Type(scene_.At(item).Type()).FindChannel("effect");
        if (channel < 0) {
            Fail(at, "this layer's type has no \"effect\" channel");
        }
        // Only "setup" and "edit" decide what the layer evaluates to; a value in another
        // action does not stand in the shorthand's way.
        bool written = false;
        int edit = scene_.FindAction(kEdit);
        for (const ActionValues& action : scene_.At(item).Written()) {
            if (action.action == 0 || action.action == edit) {
                written = written || !std::holds_alternative<std::monostate>(
                                         action.values[std::size_t(channel)]);
            }
        }
        ChannelValue now = scene_.Evaluate(item, channel);
        // Null when the channel evaluates to something other than a text, which counts as
        // different from the effect given.
        const std::string* reads = std::get_if<std::string>(&now);
        // An effect that the layer already reads (its default, or what "channels" wrote) is
        // left as it is, so the shorthand never adds a value of its own to a dump.
        if (!reads || *reads != text) {
            // If "channels" wrote "a" in "setup" and the shorthand says "b", the file contradicts
            // itself and is refused. If nothing was written and "a" is only the default, "b" is
            // set.
            if (written) {
                Fail(at, "effect " + Describe(effect) +
                             " differs from the \"effect\" channel, which reads " +
                             ChannelValueText(now));
            }
            scene_.SetEffect(item, text);
        }
    }
    if (const SceneValue image = Find(texture, "image")) {
        const Place at = Key(place, "image");
        // Read after Links has run, so this already includes a clip that the item's own "links"
        // named.
        int linked = scene_.Image(item);
        if (image.IsNull()) {
            if (linked != Scene::kNone) {
                Fail(at, "image null, but the layer links to image clip " + std::to_string(linked) +
                             " in \"shadeLoc\"");
            }
            // A null image that agrees with the scene needs no change, and nothing follows it in
            // this method.
            return;
        }
        int clip = int(ItemIndex(image, at));
        if (!scene_.IsA(clip, types_.Find("videoStill"))) {
            Fail(at, "item " + std::to_string(clip) + " is a " +
                         Quoted(types_.Type(scene_.At(clip).Type()).name) +
                         ", not an image clip (\"videoStill\")");
        }
        if (scene_.FindGraph("shadeLoc") == Scene::kNone) {
            Fail(at, "the scene has no \"shadeLoc\" graph to link the image in");
        }
        if (linked != Scene::kNone && linked != clip) {
            Fail(at, "image " + std::to_string(clip) + " differs from image clip " +
                         std::to_string(linked) + " that the layer links to in \"shadeLoc\"");
        }
        // With the same clip linked already there is nothing to do; setting it only when none is
        // linked keeps the shorthand from repeating the link.
        if (linked == Scene::kNone) {
            scene_.SetImage(item, clip);
        }
    }
}

// Starts from the transform the item has now, so a file that gives only "matrix" or only
// "position" leaves the other part as it was.
void Builder::TransformOf(int item, SceneValue value, const Place& place) {
    RequireObject(value, place, {"matrix", "position"});
    Transform transform = scene_.At(item).WorldTransform();
    if (const SceneValue matrix = Find(value, "matrix")) {
        const Place at = Key(place, "matrix");
        RequireArray(matrix, at);
        if (matrix.Size() != 3) {
            Fail(at, "expected 3 rows, got " + std::to_string(matrix.Size()));
        }
        for (std::size_t row = 0; row < 3; ++row) {
            const Place rowPlace = At(at, row);
            RequireArray(matrix[row], rowPlace);
            if (matrix[row].Size() != 3) {
                Fail(rowPlace, "expected 3 numbers, got " + std::to_string(matrix[row].Size()));
            }
            for (std::size_t column = 0; column < 3; ++column) {
                // The matrix is stored row by row: row 1, column 2 goes to element 1 * 3 + 2 = 5.
                transform.matrix[row * 3 + column] =
                    Number(matrix[row][column], At(rowPlace, column));
            }
        }
    }
    if (const SceneValue position = Find(value, "position")) {
        const Place at = Key(place, "position");
        RequireArray(position, at);
        if (position.Size() != 3) {
            Fail(at, "expected 3 numbers, got " + std::to_string(position.Size()));
        }
        for (std::size_t k = 0; k < 3; ++k) {
            transform.position[k] = Number(position[k], At(at, k));
        }
    }
    scene_.SetTransform(item, transform);
}

void Builder::Selection(SceneValue value) {
    const Place place = Key(Place::Top(), "selection");
    RequireObject(value, place, {"items", "vmaps"});
    // The namespace is needed because inside the class the plain name means the method Selection.
    hqhost::Selection selection;
    if (const SceneValue items = Find(value, "items")) {
        const Place at = Key(place, "items");
        RequireArray(items, at);
        for (std::size_t k = 0; k < items.Size(); ++k) {
            selection.items.push_back(int(ItemIndex(items[k], At(at, k))));
        }
    }
    if (const SceneValue vmaps = Find(value, "vmaps")) {
        const Place at = Key(place, "vmaps");
        RequireArray(vmaps, at);
        for (std::size_t k = 0; k < vmaps.Size(); ++k) {
            const Place entry = At(at, k);
            SceneValue map = vmaps[k];
            RequireObject(map, entry, {"type", "name"});
            const SceneValue type = Find(map, "type");
            const SceneValue name = Find(map, "name");
            if (!type || !name) {
                Fail(entry, "a picked map needs a \"type\" and a \"name\"");
            }
            selection.vmaps.push_back(
                {Code(type, Key(entry, "type")), std::string(String(name, Key(entry, "name")))});
        }
    }
    // The selection is put together apart and replaces the scene's in one step, after all its
    // entries have passed. Without a "selection" in the file this method is not called, and the
    // scene keeps the one it has.
    scene_.GetSelection() = std::move(selection);
}

void Builder::ChannelLinks(SceneValue value) {
    const Place links = Key(Place::Top(), "channelLinks");
    RequireArray(value, links);
    for (std::size_t k = 0; k < value.Size(); ++k) {
        const Place place = At(links, k);
        SceneValue one = value[k];
        RequireObject(one, place, {"graph", "from", "fromChannel", "to", "toChannel"});
        // All five keys are required up front, so the calls of Find below cannot return a missing
        // value.
        for (const char* key : {"graph", "from", "fromChannel", "to", "toChannel"}) {
            if (!Find(one, key)) {
                Fail(place, "a channel link needs \"graph\", \"from\", \"fromChannel\", "
                            "\"to\" and \"toChannel\"");
            }
        }
        ChannelLink link;
        const std::string graph(String(one.Find("graph"), Key(place, "graph")));
        if (graph.empty()) {
            Fail(Key(place, "graph"), "a graph needs a name");
        }
        link.graph = scene_.AddGraph(graph);
        // The item must be resolved before its channel, because ChannelOf looks the name up in the
        // type of that item. The same holds for the other end of the link.
        link.fromItem = int(ItemIndex(one.Find("from"), Key(place, "from")));
        link.fromChannel =
            ChannelOf(link.fromItem, one.Find("fromChannel"), Key(place, "fromChannel"));
        link.toItem = int(ItemIndex(one.Find("to"), Key(place, "to")));
        link.toChannel = ChannelOf(link.toItem, one.Find("toChannel"), Key(place, "toChannel"));
        scene_.AddChannelLink(link);
    }
}

// Gives the channel's index within the type of the item; equal names in two types may have
// different indexes. item must be a valid scene index.
int Builder::ChannelOf(int item, SceneValue name, const Place& place) const {
    const ItemType& type = types_.Type(scene_.At(item).Type());
    int channel = type.FindChannel(std::string(String(name, place)));
    if (channel < 0) {
        Fail(place, "item " + std::to_string(item) + " (" + Quoted(type.name) +
                        ") has no channel " + Describe(name));
    }
    return channel;
}

void Builder::Log(SceneValue value) {
    const Place log = Key(Place::Top(), "log");
    RequireArray(value, log);
    for (std::size_t k = 0; k < value.Size(); ++k) {
        const Place place = At(log, k);
        SceneValue entry = value[k];
        RequireObject(entry, place, {"subsystem", "type", "text", "children"});
        // Used when the entry names no subsystem.
        std::string subsystem = "io-status";
        if (const SceneValue given = Find(entry, "subsystem")) {
            subsystem = String(given, Key(place, "subsystem"));
        }
        // The entry is made with all its children before it joins a log, and only entries at the
        // top are added to one; children hang from their parent.
        std::size_t made = Entry(entry, place);
        if (logs_) {
            logs_->AddToLog(logs_->AddLog(subsystem), made);
        }
    }
}

// Makes the entry with its children; LogBook::kNone when there is no log book to fill.
std::size_t Builder::Entry(SceneValue entry, const Place& place) {
    // An entry without a "type" counts as "info". The two words stand for 1 and 2, and any other
    // whole number that fits 32 bits is passed on unchanged.
    int type = 1;
    if (const SceneValue given = Find(entry, "type")) {
        const Place at = Key(place, "type");
        if (given.IsString() && given.Text() == "info") {
            type = 1;
        } else if (given.IsString() && given.Text() == "error") {
            type = 2;
        } else if (std::int32_t number = 0; Int32(given, number)) {
            type = number;
        } else {
            Fail(at, "expected \"info\", \"error\" or a whole number, got " + Describe(given));
        }
    }
    const SceneValue text = Find(entry, "text");
    if (!text) {
        Fail(place, "a log entry needs a \"text\"");
    }
    std::size_t made = LogBook::kNone;
    if (logs_) {
        made = logs_->NewEntry(type, String(text, Key(place, "text")));
    } else {
        // The text is read for its check alone, so that the pass without a log book refuses the
        // same entries as the one that fills it.
        String(text, Key(place, "text"));
    }
    if (const SceneValue children = Find(entry, "children")) {
        const Place at = Key(place, "children");
        RequireArray(children, at);
        for (std::size_t k = 0; k < children.Size(); ++k) {
            const Place childPlace = At(at, k);
            SceneValue child = children[k];
            // "subsystem" is among the accepted keys here only so that the test below can refuse
            // it with a message that says where it belongs.
            RequireObject(child, childPlace, {"subsystem", "type", "text", "children"});
            if (Find(child, "subsystem")) {
                Fail(Key(childPlace, "subsystem"),
                     "a child entry belongs to its parent's log; \"subsystem\" applies to "
                     "entries at the top only");
            }
            // Entry calls itself for each child, so its depth follows the nesting of "children" in
            // the file. The parent was made above, so made is valid when AddChild joins the two.
            std::size_t childMade = Entry(child, childPlace);
            if (logs_) {
                logs_->AddChild(made, childMade);
            }
        }
    }
    return made;
}

} // namespace hqhost::scene_file
