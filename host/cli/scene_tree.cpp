/*
 * Prints a scene and its logs as indented text. PrintSceneTree starts PrintItem at the items
 * without a parent, and PrintItem writes one line of facts, then the mesh details, then calls
 * itself for the children one level deeper. PrintLog walks the log entries in the same recursive
 * way through PrintEntry. Nothing is stored between calls: the model is read through const
 * references, and the depth passed down decides the indentation.
 */
#include "host/cli/scene_tree.h"

#include "common/io/counted.h"
#include "host/model/channel_value_text.h"
#include "host/model/four_cc.h"
#include "host/model/mesh.h"
#include "host/model/vertex_map.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

namespace hqhost {

namespace {

std::string Indent(int depth) {
    return std::string(std::size_t(depth) * 2, ' ');
}

// "[1,4,7]"
template <typename Indices> void PrintIndices(const Indices& indices, std::ostream& out) {
    out << "[";
    for (std::size_t i = 0; i < indices.size(); ++i) {
        out << (i == 0 ? "" : ",") << indices[i];
    }
    out << "]";
}

// Values written in "setup" first, then "edit", then the other actions in the order they were
// first written; a value outside "setup" names its action.
void PrintChannels(const Scene& scene, const Item& item, std::ostream& out) {
    const ItemType& type = scene.Types().Type(item.Type());
    // A type without channels, or with Object channels only, has no values to show as text;
    // none_of is also true for an empty list.
    if (std::none_of(type.channels.begin(), type.channels.end(),
                     [](const ChannelDecl& decl) { return decl.kind != ChannelKind::Object; })) {
        return;
    }
    // Lower ranks print first, and all actions other than "setup" and "edit" share rank 2.
    const auto rank = [&](const ActionValues* action) {
        const std::string& name = scene.ActionName(action->action);
        return name == "setup" ? 0 : name == "edit" ? 1 : 2;
    };
    std::vector<const ActionValues*> order;
    for (const ActionValues& action : item.Written()) {
        order.push_back(&action);
    }
    // The sort must be stable, because actions of equal rank have to keep the order of
    // item.Written(). Written as "bake", "edit", "setup", "pose", they print as "setup", "edit",
    // "bake", "pose".
    std::stable_sort(order.begin(), order.end(), [&](const ActionValues* a, const ActionValues* b) {
        return rank(a) < rank(b);
    });
    for (const ActionValues* action : order) {
        const std::string& name = scene.ActionName(action->action);
        for (std::size_t c = 0; c < action->values.size(); ++c) {
            // The values are parallel to the type's channels, so c indexes both; monostate marks a
            // channel this action holds no value for.
            if (!std::holds_alternative<std::monostate>(action->values[c])) {
                out << "  " << type.channels[c].name << "=" << ChannelValueText(action->values[c])
                    << (name == "setup" ? "" : " (" + name + ")");
            }
        }
    }
}

void PrintMap(const Mesh& mesh, std::size_t index, int depth, std::ostream& out) {
    const VertexMap& map = mesh.Map(index);
    std::size_t pointValues = 0;
    for (std::size_t p = 0; p < mesh.PointCount(); ++p) {
        // A null pointer means the map holds no value for the point, which differs from holding a
        // value of zero.
        pointValues += map.PointValue(p) != nullptr ? 1 : 0;
    }
    // A polygon's value at a point lives on the point's first corner; a later corner of the
    // same point is not counted twice, as the scene file does not write it twice.
    std::size_t cornerValues = 0;
    for (std::size_t polygon = 0; polygon < mesh.PolygonCount(); ++polygon) {
        const std::uint32_t* points = mesh.PolygonPoints(polygon);
        const std::size_t size = mesh.PolygonSize(polygon);
        const std::size_t first = mesh.FirstCorner(polygon);
        for (std::size_t k = 0; k < size; ++k) {
            // Corner values are indexed over the whole mesh, so the polygon's first corner is
            // added to the position k within the polygon.
            if (map.CornerValue(first + k) == nullptr) {
                continue;
            }
            // Only earlier corners of the same polygon are compared. With points 5, 8, 5 and a
            // value at each corner, the corner at k = 2 matches the one at k = 0, so the polygon
            // adds 2 and not 3. Another polygon that uses point 5 still counts its own value.
            bool repeated = false;
            for (std::size_t earlier = 0; earlier < k && !repeated; ++earlier) {
                repeated = points[earlier] == points[k];
            }
            cornerValues += repeated ? 0 : 1;
        }
    }
    out << Indent(depth) << "vertex map " << Code4Text(map.Type()) << " " << JsonText(map.Name())
        << ": " << Counted(pointValues, "point value", "point values") << ", "
        << Counted(cornerValues, "polygon-corner value", "polygon-corner values") << "\n";
}

// Per tag code, in the order the polygons first carry it: how many polygons carry it and how many
// distinct texts they hold (a mesh keeps each distinct text once, so its address tells them
// apart).
void PrintPolygonTags(const Mesh& mesh, int depth, std::ostream& out) {
    struct Column {
        std::uint32_t code = 0;
        std::size_t polygons = 0;
        std::unordered_set<const std::string*> texts;
        // The text of the polygon that last carried this code; null until the first one is seen.
        const std::string* last = nullptr;
    };
    // A vector searched from the front keeps the order in which the codes first appear, and that
    // is the order printed below.
    std::vector<Column> columns;
    for (std::size_t polygon = 0; polygon < mesh.PolygonCount(); ++polygon) {
        for (std::uint32_t code : mesh.PolygonTagCodes(polygon)) {
            std::size_t c = 0;
            while (c < columns.size() && columns[c].code != code) {
                ++c;
            }
            if (c == columns.size()) {
                columns.emplace_back();
                columns.back().code = code;
            }
            // The reference is taken only after a possible emplace_back, since growing the vector
            // may move its elements.
            Column& column = columns[c];
            ++column.polygons;
            // Neighbouring polygons mostly share their text: the set is asked only on a change.
            const std::string* text = mesh.PolygonTag(polygon, code);
            // Skipping is only a shortcut and cannot change the count: texts A, A, B, A cause
            // three inserts, and the set still ends with two entries.
            if (text != column.last) {
                column.texts.insert(text);
                column.last = text;
            }
        }
    }
    for (const Column& column : columns) {
        out << Indent(depth) << "polygon tag " << Code4Text(column.code) << ": "
            << Counted(column.polygons, "polygon", "polygons") << ", "
            << Counted(column.texts.size(), "text", "distinct texts") << "\n";
    }
}

void PrintMesh(const Mesh& mesh, int depth, std::ostream& out) {
    out << Indent(depth) << "mesh: " << Counted(mesh.PointCount(), "point", "points") << ", "
        << Counted(mesh.PolygonCount(), "polygon", "polygons") << "\n";
    for (std::size_t m = 0; m < mesh.MapCount(); ++m) {
        PrintMap(mesh, m, depth, out);
    }
    PrintPolygonTags(mesh, depth, out);
}

void PrintItem(const Scene& scene, int index, int depth, std::ostream& out) {
    const Item& item = scene.At(index);
    const ItemTypes& types = scene.Types();
    out << Indent(depth) << "[" << index << "] " << types.Type(item.Type()).name << " "
        << JsonText(item.Name()) << " (" << item.Ident() << ")";
    PrintChannels(scene, item, out);
    for (const auto& tag : item.Tags()) {
        out << "  tag " << JsonText(Code4Text(tag.first)) << "=" << JsonText(tag.second);
    }
    for (const auto& graph : item.AllLinks()) {
        // A graph can be listed for an item with no links left in it; an arrow to an empty list is
        // not printed.
        if (graph.second.empty()) {
            continue;
        }
        out << "  " << scene.GraphName(graph.first) << " -> ";
        PrintIndices(graph.second, out);
    }
    // Image and source are item indices, and a negative one means that nothing is linked.
    if (scene.IsA(index, types.Find("textureLayer")) && scene.Image(index) >= 0) {
        out << "  image [" << scene.Image(index) << "]";
    }
    if (scene.IsA(index, types.Find("meshInst")) && item.Source() >= 0) {
        out << "  source [" << item.Source() << "]";
    }
    out << "\n";
    if (const Mesh* mesh = item.GetMesh()) {
        // Mesh lines go two levels deeper and children one, so the two stay distinguishable. Under
        // a root at depth 1 (two spaces), mesh lines start after six spaces and child items after
        // four.
        PrintMesh(*mesh, depth + 2, out);
    }
    if (const TriangleGroup* group = item.Surface()) {
        out << Indent(depth + 2) << "triangle surfaces: " << group->surfaces.size() << "\n";
    }
    for (int child : item.Children()) {
        PrintItem(scene, child, depth + 1, out);
    }
}

// The first line continues one the caller has begun: PrintLog has already written the subsystem,
// and the loop below writes the indentation for each child. Types other than 1 and 2 show as their
// number, so type 3 prints "3: " and the text.
void PrintEntry(const LogBook& logs, std::size_t index, int depth, std::ostream& out) {
    const LogBook::Entry& entry = logs.EntryAt(index);
    out << (entry.type == 1   ? "info"
            : entry.type == 2 ? "error"
                              : std::to_string(entry.type))
        << ": " << entry.text << "\n";
    for (std::size_t child : entry.children) {
        out << Indent(depth + 1);
        PrintEntry(logs, child, depth + 1, out);
    }
}

} // namespace

void PrintSceneTree(const Scene& scene, std::ostream& out) {
    out << "scene: " << Counted(scene.ItemCount(), "item", "items") << "\n";
    for (std::size_t i = 0; i < scene.ItemCount(); ++i) {
        // Items with a parent are skipped here because PrintItem reaches them through their
        // parent's child list; printing them here as well would show them twice.
        if (scene.At(int(i)).Parent() < 0) {
            PrintItem(scene, int(i), 1, out);
        }
    }
    const std::vector<int>& selected = scene.GetSelection().items;
    if (!selected.empty()) {
        out << "  selected: ";
        PrintIndices(selected, out);
        out << "\n";
    }
}

void PrintLog(const LogBook& logs, std::ostream& out) {
    // Counting first lets a book whose logs exist but are all empty print the single "no entries"
    // line instead of a bare heading.
    std::size_t entries = 0;
    for (std::size_t l = 0; l < logs.LogCount(); ++l) {
        entries += logs.LogAt(l).entries.size();
    }
    if (entries == 0) {
        out << "log: no entries\n";
        return;
    }
    out << "log:\n";
    for (std::size_t l = 0; l < logs.LogCount(); ++l) {
        const LogBook::Log& log = logs.LogAt(l);
        for (std::size_t entry : log.entries) {
            out << "  " << log.subsystem << " ";
            PrintEntry(logs, entry, 1, out);
        }
    }
}

} // namespace hqhost
