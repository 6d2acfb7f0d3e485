#include "host/obj/obj_scene.h"

#include "host/model/four_cc.h"
#include "host/model/scene.h"
#include "host/model/vertex_map.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hqhost {

namespace {

// Used twice while building: as the name of the UV map on the mesh and as the "uvMap" text of each
// texture locator. The two must stay equal for the locators to name the map that BuildMesh adds.
constexpr const char* kUvMapName = "Texture";
constexpr const char* kPaintMapName = "Polypaint";
constexpr const char* kMaskMapName = "Mask";
constexpr const char* kDefaultMaterial = "Default";

// The scene refuses only what its item types do not hold, and an OBJ scene asks only for what the
// standard types hold: a refusal is a fault of the stand-in, which stops the build rather than
// leave the scene short of a link or a value.
void Require(bool done, const char* what) {
    // Callers do the scene's work inside the argument, so this has to stay an ordinary function.
    // An assert that is compiled out would take those calls with it.
    if (!done) {
        throw std::logic_error(std::string("the OBJ scene could not ") + what);
    }
}

// One image map with its texture locator and clip, in the order a scene file of the model lists
// them: locator, clip, then the layer under the mask; nothing for a map without a file.
void AddImageMap(Scene& scene, int mask, const std::string& file, const char* effect,
                 const ObjMaterial* displacement) {
    if (file.empty()) {
        return;
    }
    const int locator = scene.CreateItem("txtrLocator");
    Require(scene.WriteSetup(locator, "uvMap", std::string(kUvMapName)), "name a locator's UV map");
    const int clip = scene.CreateItem("videoStill");
    Require(scene.WriteSetup(clip, "filename", file), "name an image's file");
    const int layer = scene.CreateItem("imageMap");
    Require(scene.SetParent(layer, mask), "put an image map under its material");
    Require(scene.SetEffect(layer, effect), "give an image map its effect");
    if (displacement != nullptr) {
        Require(scene.WriteSetup(layer, "min", displacement->displacementMin) &&
                    scene.WriteSetup(layer, "max", displacement->displacementMax),
                "give a displacement map its range");
    }
    Require(scene.AddLink(scene.AddGraph("shadeLoc"), layer, locator) &&
                scene.SetImage(layer, clip),
            "link an image map to its locator and image");
}

void AddMaterial(Scene& scene, int render, const ObjMaterial& material) {
    const int mask = scene.CreateItem("mask");
    scene.SetName(mask, material.name);
    Require(scene.SetParent(mask, render) && scene.WriteSetup(mask, "ptag", material.name),
            "make a material's mask");
    const int shader = scene.CreateItem("advancedMaterial");
    scene.SetName(shader, material.name);
    Require(scene.SetParent(shader, mask), "put a material under its mask");
    AddImageMap(scene, mask, material.diffuseMap, "diffColor", nullptr);
    AddImageMap(scene, mask, material.normalMap, "normal", nullptr);
    AddImageMap(scene, mask, material.displacementMap, "displace", &material);
}

// Points and faces are added in the model's order, one for one, because the later steps use a
// model index directly as the mesh's point or polygon number. The mesh must therefore hold no
// points or polygons at the start.
void BuildMesh(const ObjModel& model, Mesh& mesh) {
    for (const auto& p : model.points) {
        mesh.AddPoint(p.data());
    }
    bool anyUvs = false;
    std::vector<std::uint32_t> corners;
    for (const ObjFace& face : model.faces) {
        // The model's corner indices are copied into one buffer that is reused from face to face,
        // as AddPolygon is given unsigned indices.
        corners.assign(face.points.begin(), face.points.end());
        const std::size_t polygon =
            mesh.AddPolygon(Code4("FACE"), corners.data(), corners.size(), false);
        // A negative material index means the face has none, and it gets the tag "Default". A
        // negative group index below leaves the polygon without a "PART" tag instead.
        mesh.SetPolygonTag(polygon, Code4("MATR"),
                           face.material >= 0 ? model.materials[std::size_t(face.material)].name
                                              : std::string(kDefaultMaterial));
        if (face.group >= 0) {
            mesh.SetPolygonTag(polygon, Code4("PART"), model.groups[std::size_t(face.group)]);
        }
        anyUvs = anyUvs || !face.uvs.empty();
    }
    if (anyUvs) {
        // A point's value is the UV of its first corner; corners that differ keep their own,
        // set after all point values.
        const std::size_t map = mesh.AddMap(Code4("TXUV"), kUvMapName, 2);
        // For each point, the index of the UV that became its point value, or -1 while it has
        // none. Example: if point 5 has UV (0, 0) in face 0 and (1, 0) in face 4, it keeps (0, 0)
        // and the corner in face 4 goes to the seams.
        std::vector<int> pointUv(model.points.size(), -1);
        std::vector<std::pair<std::size_t, std::size_t>> seams; // face, corner
        for (std::size_t f = 0; f < model.faces.size(); ++f) {
            const ObjFace& face = model.faces[f];
            for (std::size_t c = 0; c < face.uvs.size(); ++c) {
                const int uv = face.uvs[c];
                int& first = pointUv[std::size_t(face.points[c])];
                const auto& value = model.uvs[std::size_t(uv)];
                if (first < 0) {
                    first = uv;
                    const float values[2] = {float(value[0]), float(value[1])};
                    // The map is fetched by its index, and again at each use, so no reference to
                    // it is held while the mesh changes.
                    mesh.Map(map).SetPointValue(std::size_t(face.points[c]), values);
                } else if (model.uvs[std::size_t(first)] != value) {
                    // The values are compared, not the indices, so two "vt" entries with equal
                    // coordinates do not make a seam.
                    seams.emplace_back(f, c);
                }
            }
        }
        for (const auto& [f, c] : seams) {
            const auto& value = model.uvs[std::size_t(model.faces[f].uvs[c])];
            const float values[2] = {float(value[0]), float(value[1])};
            // The corner is addressed by polygon and point number, not by its position in the
            // face; f is the polygon number because each face added one polygon in order.
            Require(mesh.SetPolygonValue(map, f, std::size_t(model.faces[f].points[c]), values),
                    "give a polygon its UV at a seam");
        }
    }
    if (!model.colors.empty()) {
        const std::size_t map = mesh.AddMap(Code4("RGBA"), kPaintMapName, 4);
        // Bounded by both sizes, so a colour list shorter or longer than the point list is read
        // only where both have an entry.
        for (std::size_t p = 0; p < model.colors.size() && p < model.points.size(); ++p) {
            const auto& color = model.colors[p];
            // NaN in the first component marks a point without a colour. It gets no value in the
            // map, and ObjFromScene would write such a point as white.
            if (std::isnan(color[0])) {
                continue;
            }
            const float values[4] = {float(color[0]), float(color[1]), float(color[2]), 1.0f};
            mesh.Map(map).SetPointValue(p, values);
        }
    }
}

// A float as the double of its shortest decimal form (0.1f as 0.1), the value a scene file of
// the mesh holds, so that an OBJ written from a scene reads as one written from its file.
double ShortestDouble(float value) {
    if (!std::isfinite(value)) {
        return double(value);
    }
    // The shortest form of a float needs far fewer than 32 characters, so the conversion fits. For
    // 0.1f the text is "0.1", which parses to the double 0.1, while a plain cast would give about
    // 0.100000001490116.
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    double shortest = double(value);
    std::from_chars(text, end.ptr, shortest);
    return shortest;
}

// A channel's value as the scene evaluates it: the scene keeps every value of its channel's kind,
// and the standard types' defaults are what a layer, a mask and an image take when none is written.
template <typename T> T Channel(const Scene& scene, int item, const char* name) {
    return std::get<T>(
        scene.Evaluate(item, scene.Types().Type(scene.At(item).Type()).FindChannel(name)));
}

// UVs written once per distinct value (bit for bit, so -0.0 and 0.0 stay apart). The table is
// open-addressed: a million UVs are a million look-ups, each one cache miss, and no node to make
// or free.
class UvTable {
public:
    // The slot count must be a power of two, as positions are found by masking with the size minus
    // one: 1024 gives the mask 1023, and Grow doubles it. The number of used slots is taken from
    // the model's UV list, so UVs must be added to that list through this table alone.
    explicit UvTable(ObjModel& model) : model_(model), slots_(1024) {}

    int IndexOf(const std::array<double, 2>& uv) {
        Slot key;
        std::memcpy(&key.u, &uv[0], sizeof(double));
        std::memcpy(&key.v, &uv[1], sizeof(double));
        if (2 * (model_.uvs.size() + 1) > slots_.size()) {
            Grow();
        }
        Slot& slot = Find(key);
        if (slot.index < 0) {
            slot = {key.u, key.v, int(model_.uvs.size())};
            model_.uvs.push_back(uv);
        }
        return slot.index;
    }

private:
    struct Slot {
        std::uint64_t u = 0, v = 0;
        int index = -1;
    };

    // UVs of a grid differ in a few high bits only: the bits are mixed (splitmix64's
    // finaliser) so that they spread over the table.
    static std::uint64_t Mix(std::uint64_t x) {
        x ^= x >> 30;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 27;
        x *= 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }
    static std::size_t Hash(const Slot& key) { return std::size_t(Mix(key.u ^ Mix(key.v))); }

    // The slot that holds key, else the empty one where it belongs.
    Slot& Find(const Slot& key) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = Hash(key) & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.index < 0 || (slot.u == key.u && slot.v == key.v)) {
                return slot;
            }
        }
    }

    void Grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.index >= 0) {
                Find(slot) = slot;
            }
        }
    }

    ObjModel& model_;
    std::vector<Slot> slots_;
};

class SceneMaterials {
public:
    SceneMaterials(const Scene& scene, const std::string& imageFolder,
                   std::vector<std::string>* warnings)
        : scene_(scene), imageFolder_(imageFolder), warnings_(warnings) {}

    // The maps of the enabled image layers that apply to the material tag, in tree order; a
    // later layer of one effect replaces an earlier one.
    ObjMaterial Material(const std::string& tag) const {
        ObjMaterial material;
        material.name = tag;
        const int render = scene_.Types().Find("polyRender");
        // Each render item is searched in item order into the same material, so a layer under a
        // later one replaces a layer of the same effect under an earlier one.
        for (std::size_t i = 0; i < scene_.ItemCount(); ++i) {
            if (scene_.At(int(i)).Type() == render) {
                Collect(int(i), tag, material);
            }
        }
        return material;
    }

private:
    void Collect(int group, const std::string& tag, ObjMaterial& material) const {
        const int mask = scene_.Types().Find("mask");
        const int imageMap = scene_.Types().Find("imageMap");
        for (int child : scene_.At(group).Children()) {
            const int type = scene_.At(child).Type();
            if (type == mask) {
                const std::string ptag = Channel<std::string>(scene_, child, "ptag");
                if (ptag.empty() || ptag == tag) {
                    Collect(child, tag, material);
                }
                continue;
            }
            if (type != imageMap || Channel<std::int32_t>(scene_, child, "enable") == 0) {
                continue;
            }
            const int clip = scene_.Image(child);
            if (clip < 0) {
                continue;
            }
            const std::string filename = Channel<std::string>(scene_, clip, "filename");
            if (filename.empty()) {
                continue;
            }
            const std::string file = Resolved(filename);
            const std::string effect = Channel<std::string>(scene_, child, "effect");
            if (effect == "diffColor") {
                material.diffuseMap = file;
            } else if (effect == "normal") {
                material.normalMap = file;
            } else if (effect == "displace") {
                material.displacementMap = file;
                material.displacementMin = Channel<double>(scene_, child, "min");
                material.displacementMax = Channel<double>(scene_, child, "max");
            }
        }
    }

    std::string Resolved(const std::string& file) const {
        // An absolute name is kept as it is written.
        const std::string name =
            imageFolder_.empty() || IsAbsoluteName(file)
                ? file
                : (std::filesystem::path(imageFolder_) / file).lexically_normal().generic_string();
        std::error_code missing;
        if (warnings_ != nullptr && !std::filesystem::exists(name, missing)) {
            warnings_->push_back("the image \"" + name + "\" does not exist");
        }
        return name;
    }

    const Scene& scene_;
    const std::string imageFolder_;
    std::vector<std::string>* warnings_;
};

int MeshItem(const Scene& scene) {
    const int meshType = scene.Types().Find("mesh");
    for (int selected : scene.GetSelection().items) {
        if (scene.Valid(selected) && scene.At(selected).Type() == meshType) {
            return selected;
        }
    }
    return scene.NthOfType(meshType, 0);
}

// The first map that accept takes, Mesh::kNone for none.
template <typename Accept> std::size_t FirstMap(const Mesh& mesh, Accept accept) {
    for (std::size_t m = 0; m < mesh.MapCount(); ++m) {
        if (accept(mesh.Map(m))) {
            return m;
        }
    }
    return Mesh::kNone;
}

bool AnyPointValue(const Mesh& mesh, std::size_t map) {
    for (std::size_t p = 0; map != Mesh::kNone && p < mesh.PointCount(); ++p) {
        if (mesh.Map(map).PointValue(p) != nullptr) {
            return true;
        }
    }
    return false;
}

std::array<double, 2> ShortestUv(const float* value) {
    return {ShortestDouble(value[0]), ShortestDouble(value[1])};
}

// The index of a polygon tag's text among those met so far, made by add when it is new.
// Neighbouring polygons mostly share their tags: the last one's index is tried first.
class TagIndex {
public:
    template <typename Add> int Of(const std::string& tag, Add add) {
        if (last_ == index_.end() || tag != last_->first) {
            const auto [at, made] = index_.emplace(tag, int(index_.size()));
            if (made) {
                add(tag);
            }
            last_ = at;
        }
        return last_->second;
    }

private:
    std::unordered_map<std::string, int> index_;
    std::unordered_map<std::string, int>::const_iterator last_ = index_.end();
};

} // namespace

// Materials come first, then the default shader, then the mesh, and a refused step throws from
// Require with the items made so far left in the scene. Selecting the new mesh at the end also
// makes it the one ObjFromScene would choose.
void BuildSceneFromObj(const ObjModel& model, Scene& scene) {
    const int render = scene.CreateItem("polyRender");
    scene.SetName(render, "Render");
    for (const ObjMaterial& material : model.materials) {
        AddMaterial(scene, render, material);
    }
    const int shader = scene.CreateItem("defaultShader");
    scene.SetName(shader, "Default Shader");
    Require(scene.SetParent(shader, render), "put the default shader under the render item");
    const int mesh = scene.CreateItem("mesh");
    scene.SetName(mesh, model.name);
    BuildMesh(model, *scene.At(mesh).GetMesh());
    scene.GetSelection().items = {mesh};
}

ObjModel ObjFromScene(const Scene& scene, const std::string& imageFolder,
                      std::vector<std::string>* warnings) {
    const int meshIndex = MeshItem(scene);
    if (meshIndex < 0) {
        throw ObjError("the scene holds no mesh item to write as OBJ");
    }
    const Mesh& mesh = *scene.At(meshIndex).GetMesh();

    ObjModel model;
    model.name = scene.At(meshIndex).Name();
    model.points.reserve(mesh.PointCount());
    for (std::size_t p = 0; p < mesh.PointCount(); ++p) {
        const double* position = mesh.Position(p);
        model.points.push_back({position[0], position[1], position[2]});
    }

    const std::size_t uvMap = FirstMap(mesh, [](const VertexMap& map) {
        return map.Type() == Code4("TXUV") && map.Dimension() == 2;
    });

    // Polypaint as vertex colours; a point without a value is white, so that every "v" line
    // has the same form.
    std::size_t paint = mesh.FindMap(Code4("RGBA"), kPaintMapName);
    if (paint == Mesh::kNone) {
        paint = FirstMap(mesh, [](const VertexMap& map) { return map.Type() == Code4("RGBA"); });
    }
    if (paint != Mesh::kNone && mesh.Map(paint).Dimension() >= 3 && AnyPointValue(mesh, paint)) {
        model.colors.reserve(mesh.PointCount());
        for (std::size_t p = 0; p < mesh.PointCount(); ++p) {
            const float* value = mesh.Map(paint).PointValue(p);
            model.colors.push_back(value != nullptr
                                       ? std::array<double, 3>{ShortestDouble(value[0]),
                                                               ShortestDouble(value[1]),
                                                               ShortestDouble(value[2])}
                                       : std::array<double, 3>{1.0, 1.0, 1.0});
        }
    }
    if (AnyPointValue(mesh, mesh.FindMap(Code4("WGHT"), kMaskMapName))) {
        model.dropped.push_back("the mask (the \"WGHT\" map \"Mask\")");
    }

    const SceneMaterials materials(scene, imageFolder, warnings);
    TagIndex materialIndex;
    TagIndex groupIndex;
    UvTable uvTable(model);
    std::vector<int> pointUvs(uvMap != Mesh::kNone ? mesh.PointCount() : 0, -1);
    model.faces.reserve(mesh.PolygonCount());
    for (std::size_t p = 0; p < mesh.PolygonCount(); ++p) {
        ObjFace face;
        const std::uint32_t* corners = mesh.PolygonPoints(p);
        face.points.assign(corners, corners + mesh.PolygonSize(p));
        if (const std::string* tag = mesh.PolygonTag(p, Code4("MATR"))) {
            face.material = materialIndex.Of(*tag, [&](const std::string& name) {
                model.materials.push_back(materials.Material(name));
            });
        }
        if (const std::string* part = mesh.PolygonTag(p, Code4("PART"))) {
            face.group = groupIndex.Of(
                *part, [&](const std::string& name) { model.groups.push_back(name); });
        }
        if (uvMap != Mesh::kNone) {
            const VertexMap& map = mesh.Map(uvMap);
            for (int point : face.points) {
                const float* value = map.CornerValue(mesh.CornerOf(p, std::size_t(point)));
                if (value != nullptr) {
                    face.uvs.push_back(uvTable.IndexOf(ShortestUv(value)));
                    continue;
                }
                // Most corners take their point's value: its index is looked up once a point.
                int& index = pointUvs[std::size_t(point)];
                if (index < 0) {
                    value = map.PointValue(std::size_t(point));
                    if (value == nullptr) {
                        face.uvs.clear();
                        break;
                    }
                    index = uvTable.IndexOf(ShortestUv(value));
                }
                face.uvs.push_back(index);
            }
        }
        model.faces.push_back(std::move(face));
    }
    return model;
}

} // namespace hqhost
