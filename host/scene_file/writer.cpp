/*
 * Walks a scene from its items through selection, channel links and logs, and passes it value by
 * value to a JsonTextWriter. WriteScene makes a Dumper for one run, and its Scene method drives
 * the rest. A helper for a nested part writes exactly one JSON value, so the caller writes the key
 * first, and each Begin needs its End on the same path. The Value overloads choose the JSON form
 * from the C++ type, which lets Member and Values serve all kinds of data. For progress, Elements
 * announces a total before the first byte, and the writing loops count towards it through Step.
 */
#include "host/scene_file/writer.h"

#include "host/model/four_cc.h"
#include "host/model/vertex_map.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace hqhost::scene_file {

namespace {

// Writes the dump of one scene. Numbers: JSON has no NaN or infinities; they travel as strings.
// Doubles are written in the shortest form that reads back as the same double, which keeps -0.0.
class Dumper {
public:
    Dumper(const Scene& scene, JsonTextWriter& sink, SceneFileProgress* progress)
        : scene_(scene), sink_(sink), progress_(progress) {}

    void Scene(const LogBook* logs) {
        // The total has to be announced before any Step can advance towards it.
        if (progress_) {
            progress_->Start(Elements());
        }
        sink_.BeginObject();
        sink_.Key("items");
        sink_.BeginArray();
        for (std::size_t i = 0; i < scene_.ItemCount(); ++i) {
            Item(int(i));
        }
        sink_.End();
        sink_.Key("selection");
        sink_.BeginObject();
        Member("items", scene_.GetSelection().items);
        sink_.Key("vmaps");
        sink_.BeginArray();
        for (const PickedMap& map : scene_.GetSelection().vmaps) {
            sink_.BeginObject();
            Named(map.type, map.name);
            sink_.End();
        }
        sink_.End();
        sink_.End();
        // Links and logs get a key only when there is something to write, whereas "items" and
        // "selection" are written even when empty.
        if (!scene_.ChannelLinks().empty()) {
            sink_.Key("channelLinks");
            ChannelLinks();
        }
        if (logs) {
            sink_.Key("log");
            Log(*logs);
        }
        sink_.End();
        // Hands over the remainder that did not fill a batch. Without a progress steps_ stays 0.
        if (progress_ && steps_ != 0) {
            progress_->Advance(steps_);
        }
    }

private:
    // The elements whose writing the progress counts: each point and polygon of a mesh once for
    // its geometry and once for each of its maps, each triangle and feature value of a surface.
    std::uint64_t Elements() const {
        std::uint64_t total = 0;
        for (std::size_t i = 0; i < scene_.ItemCount(); ++i) {
            const hqhost::Item& item = scene_.At(int(i));
            if (const hqhost::Mesh* mesh = item.GetMesh()) {
                // Mirrors the Step calls in Mesh and Map, and has to change with them. A mesh of 8
                // points and 6 polygons with 2 maps counts 14 * 3 = 42: 14 steps for its geometry
                // and 14 for each map.
                total += (mesh->PointCount() + mesh->PolygonCount()) * (1 + mesh->MapCount());
            }
            if (const TriangleGroup* group = item.Surface()) {
                for (const TriangleSurface& surface : group->surfaces) {
                    // Mirrors Surfaces: one step for each whole triangle and one for each point of
                    // each feature. It is an upper bound, since a feature that ends early takes
                    // fewer steps. The cast makes the multiplication 64 bits wide.
                    total += surface.triangles.size() / 3 +
                             std::uint64_t(surface.pointCount) * surface.features.size();
                }
            }
        }
        return total;
    }

    // One element written; the progress hears of them in batches, so that a mesh's values cost
    // no call each.
    void Step() {
        // The null test comes first, so without a progress nothing is counted.
        if (progress_ && ++steps_ == kStepBatch) {
            progress_->Advance(steps_);
            steps_ = 0;
        }
    }

    // Double takes finite numbers only, so the other three are sorted out first. They become the
    // same texts that Number in values.cpp reads back.
    void Value(double value) {
        if (std::isnan(value)) {
            sink_.String("NaN");
        } else if (std::isinf(value)) {
            sink_.String(value > 0 ? "Infinity" : "-Infinity");
        } else {
            sink_.Double(value);
        }
    }
    // Finite floats go to Float and not through double, which would write 0.1f with all the digits
    // of its double value. For NaN and the infinities the widening loses nothing the text shows.
    void Value(float value) {
        if (std::isfinite(value)) {
            sink_.Float(value);
        } else {
            Value(double(value));
        }
    }
    void Value(int value) { sink_.Integer(value); }
    void Value(std::uint32_t value) { sink_.Unsigned(value); }
    void Value(std::uint64_t value) { sink_.Unsigned(value); }
    // Takes std::string and character literals by conversion. An overload for bool would change
    // that: a char pointer converts to bool by a standard conversion, which is preferred to the
    // one to string_view.
    void Value(std::string_view text) { sink_.String(text); }
    // ActionValues skips this alternative before it visits, but std::visit must compile for each
    // alternative of the variant, so the overload has to exist.
    void Value(std::monostate) { sink_.Null(); }

    // With a count of 0 this writes an empty array and does not read values, so the pointer may
    // then be null.
    template <typename T> void Values(const T* values, std::size_t count) {
        sink_.BeginArray();
        for (std::size_t i = 0; i < count; ++i) {
            Value(values[i]);
        }
        sink_.End();
    }
    template <typename T> void Value(const std::vector<T>& values) {
        Values(values.data(), values.size());
    }

    template <typename T> void Member(std::string_view key, const T& value) {
        sink_.Key(key);
        Value(value);
    }

    void Named(std::uint32_t type, std::string_view name) {
        Member("type", Code4Text(type));
        Member("name", name);
    }

    // An item's index, or null for none.
    void IndexMember(std::string_view key, int index) {
        sink_.Key(key);
        if (index < 0) {
            sink_.Null();
        } else {
            sink_.Integer(index);
        }
    }

    // Writes one action's channels as an object by name; a null action gives an empty object.
    // Values and the type's channels run in parallel, so there must be no more values than
    // channels.
    void ActionValues(const ItemType& type, const hqhost::ActionValues* action) {
        sink_.BeginObject();
        if (action) {
            for (std::size_t c = 0; c < action->values.size(); ++c) {
                // An empty alternative means that the action holds no value for this channel, and
                // the channel is left out instead of being written as null.
                if (!std::holds_alternative<std::monostate>(action->values[c])) {
                    sink_.Key(type.channels[c].name);
                    std::visit([this](const auto& value) { Value(value); }, action->values[c]);
                }
            }
        }
        sink_.End();
    }

    // "setup" and "edit" always appear, so a reader sees at once that nothing was written; other
    // actions follow in the order first written.
    void Channels(const hqhost::Item& item, const ItemType& type) {
        // Finds an action by its name among those written on the item. Null means there is none,
        // which ActionValues turns into an empty object.
        const auto written = [&](std::string_view name) -> const hqhost::ActionValues* {
            for (const hqhost::ActionValues& action : item.Written()) {
                if (scene_.ActionName(action.action) == name) {
                    return &action;
                }
            }
            return nullptr;
        };
        sink_.BeginObject();
        for (const char* name : {"setup", "edit"}) {
            sink_.Key(name);
            ActionValues(type, written(name));
        }
        for (const hqhost::ActionValues& action : item.Written()) {
            const std::string& name = scene_.ActionName(action.action);
            // These two were written by the loop above; without the test their keys would appear
            // twice in the object.
            if (name != "setup" && name != "edit") {
                sink_.Key(name);
                ActionValues(type, &action);
            }
        }
        sink_.End();
    }

    void Tags(const std::vector<std::pair<std::uint32_t, std::string>>& tags) {
        sink_.BeginObject();
        for (const auto& tag : tags) {
            Member(Code4Text(tag.first), tag.second);
        }
        sink_.End();
    }

    void Transform(const hqhost::Transform& transform) {
        sink_.BeginObject();
        sink_.Key("matrix");
        sink_.BeginArray();
        // The matrix is nine numbers in a row, written as three arrays of three: the second starts
        // at element 3, the third at element 6.
        for (std::size_t row = 0; row < 3; ++row) {
            Values(transform.matrix.data() + row * 3, 3);
        }
        sink_.End();
        sink_.Key("position");
        Values(transform.position.data(), 3);
        sink_.End();
    }

    // Writes one map sparsely: point values as an object keyed by point index, corner values as a
    // list that names polygon and point. Points and corners without a value are left out, so a
    // missing entry means no value, not zero.
    void Map(const Mesh& mesh, std::size_t index) {
        const VertexMap& map = mesh.Map(index);
        sink_.BeginObject();
        Named(map.Type(), map.Name());
        Member("dimension", map.Dimension());
        sink_.Key("points");
        sink_.BeginObject();
        // Large enough for any 64-bit index, which has at most 20 digits. to_chars adds no
        // terminating zero, so the view's length comes from the pointer it returns.
        char key[24];
        for (std::size_t p = 0; p < mesh.PointCount(); ++p) {
            // Counted before the test for a value, because Elements counts each point whether or
            // not the map covers it.
            Step();
            if (const float* value = map.PointValue(p)) {
                sink_.Key(std::string_view(
                    key, std::size_t(std::to_chars(key, key + sizeof key, p).ptr - key)));
                Values(value, map.Dimension());
            }
        }
        sink_.End();
        sink_.Key("polygons");
        sink_.BeginArray();
        for (std::size_t polygon = 0; polygon < mesh.PolygonCount(); ++polygon) {
            Step();
            const std::uint32_t* corners = mesh.PolygonPoints(polygon);
            std::size_t size = mesh.PolygonSize(polygon);
            for (std::size_t k = 0; k < size; ++k) {
                // A polygon's value at a point lives on the point's first corner; later corners of
                // the same point are not reachable and are not written twice.
                const float* value = map.CornerValue(mesh.FirstCorner(polygon) + k);
                // The search covers only the corners before k, and finding nothing returns corners
                // + k. For corners 4, 7, 4 the last one finds the 4 at the start and is skipped.
                if (std::find(corners, corners + k, corners[k]) != corners + k || !value) {
                    continue;
                }
                sink_.BeginObject();
                Member("polygon", polygon);
                Member("point", corners[k]);
                sink_.Key("value");
                Values(value, map.Dimension());
                sink_.End();
            }
        }
        sink_.End();
        sink_.End();
    }

    void Mesh(const hqhost::Mesh& mesh) {
        sink_.BeginObject();
        sink_.Key("points");
        sink_.BeginArray();
        for (std::size_t p = 0; p < mesh.PointCount(); ++p) {
            Step();
            Values(mesh.Position(p), 3);
        }
        sink_.End();
        sink_.Key("polygons");
        sink_.BeginArray();
        // Kept outside the loop so that its storage can serve one polygon after another. The loop
        // relies on PolygonTagCodes leaving just the codes of polygon p in it.
        std::vector<std::uint32_t> codes;
        for (std::size_t p = 0; p < mesh.PolygonCount(); ++p) {
            Step();
            sink_.BeginObject();
            Member("type", Code4Text(mesh.PolygonType(p)));
            sink_.Key("vertices");
            Values(mesh.PolygonPoints(p), mesh.PolygonSize(p));
            mesh.PolygonTagCodes(p, codes);
            if (!codes.empty()) {
                sink_.Key("tags");
                sink_.BeginObject();
                for (std::uint32_t code : codes) {
                    // The pointer is followed without a test: a code listed for this polygon must
                    // have a tag text.
                    Member(Code4Text(code), *mesh.PolygonTag(p, code));
                }
                sink_.End();
            }
            // The key appears only for a set flag; its absence stands for false.
            if (mesh.PolygonFlag(p)) {
                sink_.Key("flag");
                sink_.Bool(true);
            }
            sink_.End();
        }
        sink_.End();
        sink_.Key("maps");
        sink_.BeginArray();
        // Maps refer to points and polygons by index, and follow the two arrays those indices
        // count in.
        for (std::size_t m = 0; m < mesh.MapCount(); ++m) {
            Map(mesh, m);
        }
        sink_.End();
        sink_.End();
    }

    void Surfaces(const TriangleGroup& group) {
        sink_.BeginArray();
        for (const TriangleSurface& surface : group.surfaces) {
            sink_.BeginObject();
            Member("points", surface.pointCount);
            sink_.Key("triangles");
            sink_.BeginArray();
            // Written as t + 2 < size because size - 2 would wrap around for an empty list. Only
            // whole triples are written: of 7 entries, those from 0 and from 3.
            for (std::size_t t = 0; t + 2 < surface.triangles.size(); t += 3) {
                Step();
                Values(surface.triangles.data() + t, 3);
            }
            sink_.End();
            sink_.Key("features");
            sink_.BeginArray();
            for (const TriangleFeature& feature : surface.features) {
                sink_.BeginObject();
                Named(feature.type, feature.name);
                Member("dimension", feature.dimension);
                sink_.Key("values");
                sink_.BeginArray();
                for (std::size_t p = 0; p < surface.pointCount; ++p) {
                    Step();
                    std::size_t first = p * feature.dimension;
                    // A feature shorter than its surface is written as far as it goes.
                    if (first + feature.dimension > feature.values.size()) {
                        break;
                    }
                    Values(feature.values.data() + first, feature.dimension);
                }
                sink_.End();
                sink_.End();
            }
            sink_.End();
            sink_.End();
        }
        sink_.End();
    }

    // Writes one item. The members up to "children" always appear; the later ones depend on the
    // item's type or on there being data for them. The index is also the item's position in the
    // "items" array.
    void Item(int index) {
        const hqhost::Item& item = scene_.At(index);
        const ItemTypes& types = scene_.Types();
        const ItemType& type = types.Type(item.Type());
        sink_.BeginObject();
        Member("index", index);
        Member("type", type.name);
        Member("ident", item.Ident());
        Member("name", item.Name());
        IndexMember("parent", item.Parent());
        Member("children", item.Children());
        // A type with no channels, or with none but those of kind Object, gets no "channels" key
        // at all.
        if (std::any_of(type.channels.begin(), type.channels.end(),
                        [](const ChannelDecl& decl) { return decl.kind != ChannelKind::Object; })) {
            sink_.Key("channels");
            Channels(item, type);
        }
        if (!item.Tags().empty()) {
            sink_.Key("tags");
            Tags(item.Tags());
        }
        // Looks for a graph that has links before opening the object, so an item whose graphs are
        // all empty does not get an empty "links".
        if (std::any_of(item.AllLinks().begin(), item.AllLinks().end(),
                        [](const auto& graph) { return !graph.second.empty(); })) {
            sink_.Key("links");
            sink_.BeginObject();
            for (const auto& graph : item.AllLinks()) {
                if (!graph.second.empty()) {
                    Member(scene_.GraphName(graph.first), graph.second);
                }
            }
            sink_.End();
        }
        if (scene_.IsA(index, types.Find("textureLayer"))) {
            // Kept in a local variable because text points into it until the member is written.
            hqhost::ChannelValue effect = scene_.Evaluate(index, type.FindChannel("effect"));
            const std::string* text = std::get_if<std::string>(&effect);
            sink_.Key("texture");
            sink_.BeginObject();
            // An effect that is not a string is written as an empty text, so the key is present
            // for every texture layer.
            Member("effect", text ? std::string_view(*text) : std::string_view());
            IndexMember("image", scene_.Image(index));
            sink_.End();
        }
        if (item.IsLocator()) {
            sink_.Key("transform");
            Transform(item.WorldTransform());
        }
        if (scene_.IsA(index, types.Find("meshInst"))) {
            IndexMember("source", item.Source());
        }
        if (const hqhost::Mesh* mesh = item.GetMesh()) {
            sink_.Key("mesh");
            Mesh(*mesh);
        }
        if (const TriangleGroup* group = item.Surface()) {
            sink_.Key("surfaces");
            Surfaces(*group);
        }
        sink_.End();
    }

    void ChannelLinks() {
        sink_.BeginArray();
        for (const ChannelLink& link : scene_.ChannelLinks()) {
            // A channel number counts within its own item's type, so the name is looked up through
            // the item. The explicit return type matters: without it the lambda would return a
            // copy of the string.
            auto channelName = [this](int item, int channel) -> const std::string& {
                return scene_.Types()
                    .Type(scene_.At(item).Type())
                    .channels[std::size_t(channel)]
                    .name;
            };
            sink_.BeginObject();
            Member("graph", scene_.GraphName(link.graph));
            Member("from", link.fromItem);
            Member("fromChannel", channelName(link.fromItem, link.fromChannel));
            Member("to", link.toItem);
            Member("toChannel", channelName(link.toItem, link.toChannel));
            sink_.End();
        }
        sink_.End();
    }

    // Writes an entry and, by recursion, its children, which are indices into the same book and
    // must not lead back to the entry. Only entries listed directly in a log name their subsystem;
    // children are passed null.
    void Entry(const LogBook& book, std::size_t index, const std::string* subsystem) {
        const LogBook::Entry& entry = book.EntryAt(index);
        sink_.BeginObject();
        if (subsystem) {
            Member("subsystem", *subsystem);
        }
        // Types 1 and 2 are written as words, others as their number, so a reader has to expect
        // both a text and a number here.
        if (entry.type == 1 || entry.type == 2) {
            Member("type", entry.type == 1 ? "info" : "error");
        } else {
            Member("type", entry.type);
        }
        Member("text", entry.text);
        if (!entry.children.empty()) {
            sink_.Key("children");
            sink_.BeginArray();
            for (std::size_t child : entry.children) {
                Entry(book, child, nullptr);
            }
            sink_.End();
        }
        sink_.End();
    }

    // Puts the entries of all logs into one array, log after log; the subsystem on each tells
    // which log it came from.
    void Log(const LogBook& book) {
        sink_.BeginArray();
        for (std::size_t l = 0; l < book.LogCount(); ++l) {
            const LogBook::Log& one = book.LogAt(l);
            for (std::size_t entry : one.entries) {
                Entry(book, entry, &one.subsystem);
            }
        }
        sink_.End();
    }

    // In elements: a scene of 100000 makes one call with 65536 while writing and one with the
    // remaining 34464 at the end of Scene.
    static constexpr std::uint64_t kStepBatch = 1 << 16;

    // Qualified because inside this class the plain name Scene means the method.
    const hqhost::Scene& scene_;
    JsonTextWriter& sink_;
    SceneFileProgress* progress_;
    std::uint64_t steps_ = 0;
};

} // namespace

// Leaves the text open: the caller still has to call Finish on out, which hands over the last
// piece and is where a failed output shows. A null logs leaves out "log", a null progress turns
// the counting off.
void WriteScene(const Scene& scene, const LogBook* logs, JsonTextWriter& out,
                SceneFileProgress* progress) {
    Dumper(scene, out, progress).Scene(logs);
}

} // namespace hqhost::scene_file
