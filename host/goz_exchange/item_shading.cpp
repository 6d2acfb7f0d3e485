#include "host/goz_exchange/item_shading.h"

#include "host/model/scene.h"

namespace hqhost {

ItemShading::ItemShading(Scene& scene, int item) : scene_(scene) {
    const int maskType = scene.Types().Find("mask");
    const int meshType = scene.Types().Find("mesh");
    const int shadeLoc = scene.FindGraph("shadeLoc");
    if (maskType < 0 || meshType < 0 || shadeLoc < 0) {
        return;
    }
    // Parent by parent and child by child, so the groups come in order of parent and position.
    for (std::size_t parent = 0; parent < scene.ItemCount(); ++parent) {
        const std::vector<int>& children = scene.At(int(parent)).Children();
        for (std::size_t position = 0; position < children.size(); ++position) {
            const int mask = children[position];
            const std::vector<int>& links = scene.At(mask).Links(shadeLoc);
            // The saver decides by the first item a group links to.
            if (scene.IsA(mask, maskType) && !links.empty() && links.front() != item &&
                scene.Valid(links.front()) && scene.IsA(links.front(), meshType)) {
                groups_.push_back({mask, int(parent), position, false});
            }
        }
    }
    // From the last to the first, so that the positions of those still to go stay right.
    for (auto group = groups_.rbegin(); group != groups_.rend(); ++group) {
        group->detached = scene_.SetParent(group->mask, Scene::kNone);
    }
}

ItemShading::~ItemShading() {
    for (const Group& group : groups_) {
        if (group.detached) {
            (void)scene_.SetParent(group.mask, group.parent, group.position);
        }
    }
}

} // namespace hqhost
