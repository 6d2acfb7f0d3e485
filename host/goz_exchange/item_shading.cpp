/*
 * Records the shader tree's mask groups once, when constructed, and then detaches and reattaches
 * them around each save. Isolate first restores, so each call starts from the full tree. Groups
 * added or moved after construction are not tracked, so the tree should not be changed otherwise
 * while this object lives.
 */
#include "host/goz_exchange/item_shading.h"

#include "host/model/scene.h"

#include <algorithm>

namespace hqhost {

ItemShading::ItemShading(Scene& scene) : scene_(scene) {
    const int maskType = scene.Types().Find("mask");
    const int meshType = scene.Types().Find("mesh");
    const int shadeLoc = scene.FindGraph("shadeLoc");
    // Without these types or the graph no group is recorded, and Isolate and Restore then do
    // nothing.
    if (maskType < 0 || meshType < 0 || shadeLoc < 0) {
        return;
    }
    for (std::size_t i = 0; i < scene.ItemCount(); ++i) {
        const int mask = int(i);
        if (!scene.IsA(mask, maskType)) {
            continue;
        }
        const Item& item = scene.At(mask);
        const std::vector<int>& links = item.Links(shadeLoc);
        // The saver decides by the first item a group links to.
        if (item.Parent() == Scene::kNone || links.empty() || !scene.Valid(links.front()) ||
            !scene.IsA(links.front(), meshType)) {
            continue;
        }
        const std::vector<int>& siblings = scene.At(item.Parent()).Children();
        const std::size_t position =
            std::size_t(std::find(siblings.begin(), siblings.end(), mask) - siblings.begin());
        groups_.push_back({mask, item.Parent(), position, links.front(), false});
    }
    // Positions refer to the full child list, so restoring must go upward: with groups at 1 and 2
    // detached, 1 has to be back before 2 is a valid place.
    std::sort(groups_.begin(), groups_.end(), [](const Group& a, const Group& b) {
        return a.parent != b.parent ? a.parent < b.parent : a.position < b.position;
    });
}

ItemShading::~ItemShading() {
    Restore();
}

void ItemShading::Restore() {
    for (Group& group : groups_) {
        if (group.detached) {
            (void)scene_.SetParent(group.mask, group.parent, group.position);
            group.detached = false;
        }
    }
}

void ItemShading::Isolate(int item) {
    Restore();
    // From the last to the first, so that the positions of those still to go stay right.
    for (auto group = groups_.rbegin(); group != groups_.rend(); ++group) {
        // The flag takes SetParent's result, so a group that could not be detached is not
        // reattached later.
        if (group->item != item) {
            group->detached = scene_.SetParent(group->mask, Scene::kNone);
        }
    }
}

} // namespace hqhost
