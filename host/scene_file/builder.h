#pragma once

#include "host/scene_file/values.h"

#include <cstddef>
#include <string>
#include <vector>

namespace hqhost::scene_file {

// One pass over a scene file's document into a scene: the items first, so that every reference
// to an item can be checked, then their parents, their details, the selection, the channel links
// and the log. Throws SceneFileError at the first problem, with the scene partly built and the log
// book untouched.
class Builder {
public:
    Builder(SceneValue file, Scene& scene, LogBook* logs)
        : file_(file), scene_(scene), types_(scene.Types()), logs_(logs) {}

    void Run();

private:
    Place ItemPlace(std::size_t i) const { return At(itemsPlace_, i); }
    SceneValue ItemJson(std::size_t i) const { return items_[i]; }
    std::size_t ItemIndex(SceneValue value, const Place& place) const {
        return Index(value, place, count_, "item", "the file lists");
    }

    void CreateItem(std::size_t i);
    void Parents();
    void Attach(std::size_t child, int parent, const Place& place);
    void Details(std::size_t i);
    void Channels(int item, SceneValue channels, const Place& place);
    void Links(int item, SceneValue links, const Place& place);
    void Texture(int item, SceneValue texture, const Place& place);
    void TransformOf(int item, SceneValue value, const Place& place);
    void Selection(SceneValue value);
    void ChannelLinks(SceneValue value);
    int ChannelOf(int item, SceneValue name, const Place& place) const;
    void Log(SceneValue value);
    std::size_t Entry(SceneValue entry, const Place& place);

    SceneValue file_;
    Scene& scene_;
    const ItemTypes& types_;
    LogBook* logs_;
    SceneValue items_;
    const Place itemsPlace_{Place::Top(), "items"};
    std::size_t count_ = 0;
    std::vector<bool> explicitIdent_;
};

} // namespace hqhost::scene_file
