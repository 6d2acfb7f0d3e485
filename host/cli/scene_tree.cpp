#include "host/cli/scene_tree.h"

#include <string>

namespace hqhost {

namespace {

using Json = SceneJson;

std::string Indent(int depth) {
    return std::string(std::size_t(depth) * 2, ' ');
}

// A value as a person reads it: texts quoted, numbers as the dump writes them.
std::string Shown(const Json& value) {
    return value.dump();
}

void PrintChannels(const Json& item, std::ostream& out) {
    auto channels = item.find("channels");
    if (channels == item.end())
        return;
    for (auto action = channels->begin(); action != channels->end(); ++action) {
        for (auto value = action->begin(); value != action->end(); ++value)
            out << "  " << value.key() << "=" << Shown(*value)
                << (action.key() == "setup" ? "" : " (" + action.key() + ")");
    }
}

void PrintMesh(const Json& mesh, int depth, std::ostream& out) {
    out << Indent(depth) << "mesh: " << mesh["points"].size() << " points, "
        << mesh["polygons"].size() << " polygons\n";
    for (const Json& map : mesh["maps"])
        out << Indent(depth) << "vertex map " << map["type"].get<std::string>() << " "
            << Shown(map["name"]) << ": " << map["points"].size() << " point values, "
            << map["polygons"].size() << " polygon-corner values\n";
}

void PrintItem(const Json& items, std::size_t index, int depth, std::ostream& out) {
    const Json& item = items[index];
    out << Indent(depth) << "[" << index << "] " << item["type"].get<std::string>() << " "
        << Shown(item["name"]) << " (" << item["ident"].get<std::string>() << ")";
    PrintChannels(item, out);
    if (auto tags = item.find("tags"); tags != item.end())
        for (auto tag = tags->begin(); tag != tags->end(); ++tag)
            out << "  tag " << Shown(Json(tag.key())) << "=" << Shown(*tag);
    if (auto links = item.find("links"); links != item.end())
        for (auto graph = links->begin(); graph != links->end(); ++graph)
            out << "  " << graph.key() << " -> " << Shown(*graph);
    if (auto texture = item.find("texture");
        texture != item.end() && (*texture)["image"].is_number())
        out << "  image [" << (*texture)["image"].get<std::size_t>() << "]";
    if (auto source = item.find("source"); source != item.end() && source->is_number())
        out << "  source [" << source->get<std::size_t>() << "]";
    out << "\n";
    if (auto mesh = item.find("mesh"); mesh != item.end())
        PrintMesh(*mesh, depth + 2, out);
    if (auto surfaces = item.find("surfaces"); surfaces != item.end())
        out << Indent(depth + 2) << "triangle surfaces: " << surfaces->size() << "\n";
    for (const Json& child : item["children"])
        PrintItem(items, child.get<std::size_t>(), depth + 1, out);
}

void PrintEntry(const Json& entry, int depth, std::ostream& out) {
    const Json& type = entry["type"];
    out << Indent(depth) << (type.is_string() ? type.get<std::string>() : type.dump()) << ": "
        << entry["text"].get<std::string>() << "\n";
    if (auto children = entry.find("children"); children != entry.end())
        for (const Json& child : *children)
            PrintEntry(child, depth + 1, out);
}

} // namespace

void PrintSceneTree(const SceneJson& dump, std::ostream& out) {
    const Json& items = dump["items"];
    out << "scene: " << items.size() << " items\n";
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]["parent"].is_null())
            PrintItem(items, i, 1, out);
    const Json& selection = dump["selection"];
    if (!selection["items"].empty())
        out << "  selected: " << Shown(selection["items"]) << "\n";
}

void PrintLog(const SceneJson& dump, std::ostream& out) {
    auto log = dump.find("log");
    if (log == dump.end() || log->empty()) {
        out << "log: no entries\n";
        return;
    }
    out << "log:\n";
    for (const Json& entry : *log) {
        out << "  " << entry.value("subsystem", "io-status") << " ";
        const Json& type = entry["type"];
        out << (type.is_string() ? type.get<std::string>() : type.dump()) << ": "
            << entry["text"].get<std::string>() << "\n";
        if (auto children = entry.find("children"); children != entry.end())
            for (const Json& child : *children)
                PrintEntry(child, 2, out);
    }
}

} // namespace hqhost
