#include "host/goz_exchange/item_shading.h"

#include "host/model/scene.h"

#include <algorithm>

namespace hqhost {

ItemShading::ItemShading(Scene& scene, int item) : scene_(scene) {
    const int maskType = scene.Types().Find("mask");
    const int meshType = scene.Types().Find("mesh");
    const int shadeLoc = scene.FindGraph("shadeLoc");
    if (maskType < 0 || meshType < 0 || shadeLoc < 0) {
        return;
    }
    for (std::size_t i = 0; i < scene.ItemCount(); ++i) {
        const int mask = int(i);
        if (!scene.IsA(mask, maskType)) {
            continue;
        }
        const Item& group = scene.At(mask);
        const std::vector<int>& links = group.Links(shadeLoc);
        // The saver decides by the first item a group links to.
        if (group.Parent() == Scene::kNone || links.empty() || links.front() == item ||
            !scene.Valid(links.front()) || !scene.IsA(links.front(), meshType)) {
            continue;
        }
        const std::vector<int>& siblings = scene.At(group.Parent()).Children();
        const std::size_t position =
            std::size_t(std::find(siblings.begin(), siblings.end(), mask) - siblings.begin());
        groups_.push_back({mask, group.Parent(), position, false});
    }
    std::sort(groups_.begin(), groups_.end(), [](const Group& a, const Group& b) {
        return a.parent != b.parent ? a.parent < b.parent : a.position < b.position;
    });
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
