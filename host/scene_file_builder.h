#pragma once

#include "host/scene_file_values.h"

#include <cstddef>
#include <string>
#include <vector>

namespace hqhost::scene_file {

// One pass over a scene file into a scene: the items first, so that every reference to an item
// can be checked, then their parents, their details, the selection, the channel links and the
// log. Throws SceneFileError at the first problem, with the scene partly built.
class Builder {
public:
    Builder(const Json& file, Scene& scene, LogBook* logs)
        : file_(file), scene_(scene), types_(scene.Types()), logs_(logs) {}

    void Run();

private:
    static std::string ItemPlace(std::size_t i) { return At("items", i); }
    const Json& ItemJson(std::size_t i) const { return (*items_)[i]; }
    std::size_t ItemIndex(const Json& value, const std::string& place) const {
        return Index(value, place, count_, "item", "the file lists");
    }

    void CreateItem(std::size_t i);
    void Parents();
    void Attach(std::size_t child, int parent, const std::string& place);
    void Details(std::size_t i);
    void Channels(int item, const Json& channels, const std::string& place);
    void Links(int item, const Json& links, const std::string& place);
    void Texture(int item, const Json& texture, const std::string& place);
    void TransformOf(int item, const Json& value, const std::string& place);
    void Selection(const Json& value);
    void ChannelLinks(const Json& value);
    int ChannelOf(int item, const Json& name, const std::string& place) const;
    void Log(const Json& value);
    std::size_t Entry(const Json& entry, const std::string& place);

    const Json& file_;
    Scene& scene_;
    const ItemTypes& types_;
    LogBook* logs_;
    const Json* items_ = nullptr;
    std::size_t count_ = 0;
    std::vector<bool> explicitIdent_;
};

// The geometry of an item: a mesh's points, polygons and maps, a triangle group's surfaces.
void BuildMesh(Mesh& mesh, const Json& value, const std::string& place);
void BuildSurfaces(TriangleGroup& group, const Json& value, const std::string& place);

} // namespace hqhost::scene_file
