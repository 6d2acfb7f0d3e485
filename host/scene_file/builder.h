#pragma once

#include "host/scene_file/geometry_builder.h"
#include "host/scene_file/reader.h"
#include "host/scene_file/values.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace hqhost::scene_file {

// Builds a scene from a scene file's events as the reader gives them, in one pass. The bulky parts
// of a mesh (its points, polygons and map values) go into the mesh an element at a time; the
// other values of an item, and of a mesh or map whose keys come in another order than the writer's,
// are gathered until their object ends. When the items are all in: their parents and details,
// then the selection, the channel links and the log. Throws SceneFileError at the first problem,
// with the scene partly built and the log book untouched.
class Builder : public ValueGatherer {
public:
    Builder(Scene& scene, LogBook* logs);

private:
    // The objects and arrays read as they come, from the top down to a map's values.
    enum class Part { Top, Items, Item, Mesh, Points, Polygons, Maps, Map, MapPoints, MapPolygons };
    struct Frame {
        Frame(Part in, const Place& at, Mesh* into) : part(in), place(at), mesh(into) {}
        Part part;
        Place place;
        Mesh* mesh;
        JsonValue record{rapidjson::kObjectType};      // the gathered members of an object
        std::string key;                               // of the member being read
        std::size_t count = 0;                         // elements so far
        bool pointsRead = false, polygonsRead = false; // of a mesh
        bool started = false;                          // a map, once it is in its mesh
        MapStart map{};
    };

    bool Opens(bool object) override;
    void Named(std::string_view key) override { frames_.back().key = key; }
    void Close() override;
    JsonAllocator& Into() override;
    void Take(JsonValue value) override;
    void Keep(Frame& frame, JsonValue value) {
        frame.record.AddMember(
            JsonValue(frame.key.data(), rapidjson::SizeType(frame.key.size()), records_), value,
            records_);
    }
    bool Push(Part part, const Place& place, Mesh* mesh) {
        frames_.emplace_back(part, place, mesh);
        return true;
    }
    const MapStart& Started(Frame& frame);

    Place ItemPlace(std::size_t i) const { return Place(itemsPlace_, i); }
    std::size_t ItemIndex(const JsonValue& value, const Place& place) const {
        return Index(value, place, count_, "item", "the file lists");
    }

    void CreateItem(std::size_t i, const JsonValue& item);
    void CheckIndex(std::size_t i, const JsonValue& item) const;
    void NameItem(std::size_t i, const JsonValue& item);
    [[noreturn]] void NotFor(std::size_t i, const char* key, const char* which) const;
    // The value of a key of item i that applies to some items only, which it must be one of.
    const JsonValue* Only(std::size_t i, const char* key, bool applies, const char* which) const;
    void Finish(const JsonValue& top);
    void Parents();
    void Attach(std::size_t child, int parent, const Place& place);
    void Details(std::size_t i);
    void Channels(int item, const JsonValue& channels, const Place& place);
    void Links(int item, const JsonValue& links, const Place& place);
    void Texture(int item, const JsonValue& texture, const Place& place);
    void TransformOf(int item, const JsonValue& value, const Place& place);
    void Selection(const JsonValue& value);
    void ChannelLinks(const JsonValue& value);
    int ChannelOf(int item, const JsonValue& name, const Place& place) const;
    void Log(const JsonValue& value);
    // Makes the entry with its children; LogBook::kNone when there is no log book to fill. An
    // entry at the top of a log tells its subsystem, a child (subsystem null) has none.
    std::size_t Entry(const JsonValue& entry, const Place& place, std::string* subsystem);

    Scene& scene_;
    const ItemTypes& types_;
    LogBook* logs_;
    // Gathered values that last (the items', the top's) and those of one element of a bulky part,
    // cleared after each; the latter starts in a buffer of its own, so that clearing frees nothing.
    JsonAllocator records_;
    char scratchBuffer_[16384];
    JsonAllocator scratch_;
    std::deque<Frame> frames_;
    std::vector<JsonValue> items_;
    const Place itemsPlace_{Place::Top(), "items"};
    bool itemsRead_ = false;
    bool created_ = false; // the item being read is in the scene
    std::size_t count_ = 0;
    std::vector<bool> explicitIdent_;
};

} // namespace hqhost::scene_file
