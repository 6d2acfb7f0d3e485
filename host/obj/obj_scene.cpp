#include "host/obj/obj_scene.h"

#include "host/model/scene.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

namespace hqhost {

namespace {

constexpr const char* kUvMapName = "Texture";
constexpr const char* kDefaultMaterial = "Default";

using Json = SceneJson;

// Item indices of the scene file being made, in creation order.
class ItemList {
public:
    int Add(Json item) {
        item["index"] = items_.size();
        items_.push_back(std::move(item));
        return int(items_.size() - 1);
    }
    Json& operator[](int index) { return items_[std::size_t(index)]; }
    Json Take() { return std::move(items_); }

private:
    Json items_ = Json::array();
};

Json NewItem(const char* type, const std::string& name) {
    Json item = Json::object();
    item["type"] = type;
    item["name"] = name;
    return item;
}

// One image map with its texture locator and clip; returns the layer's index.
int AddImageMap(ItemList& items, int mask, const std::string& file, const char* effect,
                const ObjMaterial* displacement) {
    Json locator = NewItem("txtrLocator", "");
    locator["channels"] = {{"setup", {{"uvMap", kUvMapName}}}};
    const int locatorIndex = items.Add(std::move(locator));

    Json clip = NewItem("videoStill", "");
    clip["channels"] = {{"setup", {{"filename", file}}}};
    const int clipIndex = items.Add(std::move(clip));

    Json layer = NewItem("imageMap", "");
    layer["parent"] = mask;
    Json setup = {{"effect", effect}};
    if (displacement != nullptr) {
        setup["min"] = displacement->displacementMin;
        setup["max"] = displacement->displacementMax;
    }
    layer["channels"] = {{"setup", std::move(setup)}};
    layer["links"] = {{"shadeLoc", {locatorIndex}}};
    layer["texture"] = {{"effect", effect}, {"image", clipIndex}};
    return items.Add(std::move(layer));
}

void AddMaterial(ItemList& items, int render, const ObjMaterial& material) {
    Json mask = NewItem("mask", material.name);
    mask["parent"] = render;
    mask["channels"] = {{"setup", {{"ptag", material.name}}}};
    const int maskIndex = items.Add(std::move(mask));

    Json shader = NewItem("advancedMaterial", material.name);
    shader["parent"] = maskIndex;
    items.Add(std::move(shader));
    if (!material.diffuseMap.empty())
        AddImageMap(items, maskIndex, material.diffuseMap, "diffColor", nullptr);
    if (!material.normalMap.empty())
        AddImageMap(items, maskIndex, material.normalMap, "normal", nullptr);
    if (!material.displacementMap.empty())
        AddImageMap(items, maskIndex, material.displacementMap, "displace", &material);
}

Json MeshJson(const ObjModel& model) {
    Json points = Json::array();
    for (const auto& p : model.points)
        points.push_back({p[0], p[1], p[2]});

    Json polygons = Json::array();
    bool anyUvs = false;
    for (const ObjFace& face : model.faces) {
        const std::string& material = face.material >= 0
                                          ? model.materials[std::size_t(face.material)].name
                                          : std::string(kDefaultMaterial);
        polygons.push_back(
            {{"type", "FACE"}, {"vertices", face.points}, {"tags", {{"MATR", material}}}});
        anyUvs = anyUvs || !face.uvs.empty();
    }
    Json mesh = {{"points", std::move(points)}, {"polygons", std::move(polygons)}};
    if (!anyUvs)
        return mesh;

    // A point's value is the UV of its first corner; corners that differ keep their own.
    std::vector<int> pointUv(model.points.size(), -1);
    Json pointValues = Json::object();
    // Each point is entered once (its first corner), so it is appended without the search for
    // an equal key that the insertion-ordered object makes on every insertion.
    auto& pointMembers = pointValues.get_ref<Json::object_t&>();
    Json cornerValues = Json::array();
    for (std::size_t f = 0; f < model.faces.size(); ++f) {
        const ObjFace& face = model.faces[f];
        if (face.uvs.empty())
            continue;
        for (std::size_t c = 0; c < face.points.size(); ++c) {
            const int point = face.points[c];
            const int uv = face.uvs[c];
            const auto& value = model.uvs[std::size_t(uv)];
            int& first = pointUv[std::size_t(point)];
            if (first < 0) {
                first = uv;
                pointMembers.emplace_back(std::to_string(point), Json{value[0], value[1]});
            } else if (model.uvs[std::size_t(first)] != value) {
                cornerValues.push_back(
                    {{"polygon", f}, {"point", point}, {"value", {value[0], value[1]}}});
            }
        }
    }
    mesh["maps"] = Json::array({{{"type", "TXUV"},
                                 {"name", kUvMapName},
                                 {"points", std::move(pointValues)},
                                 {"polygons", std::move(cornerValues)}}});
    return mesh;
}

// Channel values of a dumped item, evaluated as the scene does: "edit", else "setup", else none.
const Json* ChannelValue(const Json& item, const char* name) {
    auto channels = item.find("channels");
    if (channels == item.end())
        return nullptr;
    for (const char* action : {"edit", "setup"}) {
        auto values = channels->find(action);
        if (values == channels->end())
            continue;
        auto value = values->find(name);
        if (value != values->end())
            return &*value;
    }
    return nullptr;
}

std::string TextChannel(const Json& item, const char* name) {
    const Json* value = ChannelValue(item, name);
    return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

// A dumped number, or fallback for a value that is none.
double NumberOf(const Json& value, double fallback = 0.0) {
    return SceneNumber(value).value_or(fallback);
}

double FloatChannel(const Json& item, const char* name, double fallback) {
    const Json* value = ChannelValue(item, name);
    return value != nullptr ? NumberOf(*value, fallback) : fallback;
}

// UVs written once per distinct value (bit for bit, so -0.0 and 0.0 stay apart).
class UvTable {
public:
    explicit UvTable(ObjModel& model) : model_(model) {}

    int IndexOf(const std::array<double, 2>& uv) {
        std::pair<std::uint64_t, std::uint64_t> key;
        std::memcpy(&key.first, &uv[0], sizeof(double));
        std::memcpy(&key.second, &uv[1], sizeof(double));
        auto found = index_.emplace(key, int(model_.uvs.size()));
        if (found.second)
            model_.uvs.push_back(uv);
        return found.first->second;
    }

private:
    ObjModel& model_;
    std::map<std::pair<std::uint64_t, std::uint64_t>, int> index_;
};

class SceneReader {
public:
    explicit SceneReader(const Json& dump) : items_(dump.at("items")), dump_(dump) {}

    int MeshItem() const {
        for (const Json& selected : dump_["selection"]["items"]) {
            const int index = selected.get<int>();
            if (items_[std::size_t(index)]["type"] == "mesh")
                return index;
        }
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i]["type"] == "mesh")
                return int(i);
        return -1;
    }

    // The maps of the enabled image layers that apply to the material tag, in tree order; a later
    // layer of one effect replaces an earlier one.
    ObjMaterial Material(const std::string& tag) const {
        ObjMaterial material;
        material.name = tag;
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i]["type"] == "polyRender")
                Collect(items_[i], tag, material);
        return material;
    }

private:
    void Collect(const Json& group, const std::string& tag, ObjMaterial& material) const {
        for (const Json& childIndex : group["children"]) {
            const Json& child = items_[childIndex.get<std::size_t>()];
            const std::string type = child["type"].get<std::string>();
            if (type == "mask") {
                const std::string ptag = TextChannel(child, "ptag");
                if (ptag.empty() || ptag == tag)
                    Collect(child, tag, material);
                continue;
            }
            if (type != "imageMap" || FloatChannel(child, "enable", 1.0) == 0.0)
                continue;
            auto texture = child.find("texture");
            if (texture == child.end() || !(*texture)["image"].is_number())
                continue;
            const std::string file =
                TextChannel(items_[(*texture)["image"].get<std::size_t>()], "filename");
            const std::string effect = (*texture)["effect"].get<std::string>();
            if (file.empty())
                continue;
            if (effect == "diffColor") {
                material.diffuseMap = file;
            } else if (effect == "normal") {
                material.normalMap = file;
            } else if (effect == "displace") {
                material.displacementMap = file;
                material.displacementMin = FloatChannel(child, "min", 0.0);
                material.displacementMax = FloatChannel(child, "max", 1.0);
            }
        }
    }

    const Json& items_;
    const Json& dump_;
};

} // namespace

SceneJson SceneJsonFromObj(const ObjModel& model) {
    ItemList items;
    const int render = items.Add(NewItem("polyRender", "Render"));
    for (const ObjMaterial& material : model.materials)
        AddMaterial(items, render, material);
    Json shader = NewItem("defaultShader", "Default Shader");
    shader["parent"] = render;
    items.Add(std::move(shader));

    Json mesh = NewItem("mesh", model.name);
    mesh["mesh"] = MeshJson(model);
    const int meshIndex = items.Add(std::move(mesh));

    Json file = Json::object();
    file["items"] = items.Take();
    file["selection"] = {{"items", {meshIndex}}};
    return file;
}

ObjModel ObjFromScene(const Scene& scene) {
    const Json dump = DumpScene(scene);
    SceneReader reader(dump);
    const int meshIndex = reader.MeshItem();
    if (meshIndex < 0)
        throw ObjError("the scene holds no mesh item to write as OBJ");
    const Json& item = dump["items"][std::size_t(meshIndex)];
    const Json& mesh = item["mesh"];

    ObjModel model;
    model.name = item["name"].get<std::string>();
    for (const Json& p : mesh["points"])
        model.points.push_back({NumberOf(p[0]), NumberOf(p[1]), NumberOf(p[2])});

    const Json* uvMap = nullptr;
    for (const Json& map : mesh["maps"])
        if (map["type"] == "TXUV" && map["dimension"] == 2) {
            uvMap = &map;
            break;
        }
    std::map<std::pair<std::size_t, int>, std::array<double, 2>> cornerValues;
    if (uvMap != nullptr)
        for (const Json& value : (*uvMap)["polygons"])
            cornerValues.emplace(
                std::make_pair(value["polygon"].get<std::size_t>(), value["point"].get<int>()),
                std::array<double, 2>{NumberOf(value["value"][0]), NumberOf(value["value"][1])});

    // The map's point values by point number, found once: searching the dump's object of them
    // (ordered by insertion, searched key by key) for every corner made a million-point mesh take
    // many minutes.
    std::vector<std::optional<std::array<double, 2>>> pointUvs;
    if (uvMap != nullptr) {
        pointUvs.resize(model.points.size());
        for (const auto& [key, value] : (*uvMap)["points"].items()) {
            std::size_t point = 0;
            const char* end = key.data() + key.size();
            if (std::from_chars(key.data(), end, point).ptr == end && point < pointUvs.size())
                pointUvs[point] = std::array<double, 2>{NumberOf(value[0]), NumberOf(value[1])};
        }
    }

    std::map<std::string, int> materialIndex;
    UvTable uvTable(model);
    const Json& polygons = mesh["polygons"];
    for (std::size_t p = 0; p < polygons.size(); ++p) {
        const Json& polygon = polygons[p];
        ObjFace face;
        for (const Json& vertex : polygon["vertices"])
            face.points.push_back(vertex.get<int>());

        auto tags = polygon.find("tags");
        if (tags != polygon.end() && tags->contains("MATR")) {
            const std::string tag = (*tags)["MATR"].get<std::string>();
            auto found = materialIndex.find(tag);
            if (found == materialIndex.end()) {
                found = materialIndex.emplace(tag, int(model.materials.size())).first;
                model.materials.push_back(reader.Material(tag));
            }
            face.material = found->second;
        }

        if (uvMap != nullptr) {
            for (int point : face.points) {
                std::array<double, 2> uv{};
                auto corner = cornerValues.find({p, point});
                if (corner != cornerValues.end()) {
                    uv = corner->second;
                } else {
                    if (point < 0 || std::size_t(point) >= pointUvs.size() ||
                        !pointUvs[std::size_t(point)]) {
                        face.uvs.clear();
                        break;
                    }
                    uv = *pointUvs[std::size_t(point)];
                }
                face.uvs.push_back(uvTable.IndexOf(uv));
            }
            if (face.uvs.size() != face.points.size())
                face.uvs.clear();
        }
        model.faces.push_back(std::move(face));
    }
    return model;
}

} // namespace hqhost
