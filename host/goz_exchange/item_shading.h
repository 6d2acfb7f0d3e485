#pragma once

#include <vector>

namespace hqhost {

class Scene;

// The shader tree as the saver is to see it when one mesh item of a scene of several is saved.
// The saver takes every material group whose tag is empty, whichever item the group is linked
// to, so in a scene of several received subtools each would go back with the image maps of all.
// While this object lives, the groups (masks) linked in "shadeLoc" to another mesh item than item
// are out of the tree; groups linked to the item itself or to no mesh item stay. When it ends,
// the tree is as it was, every group at its place.
class ItemShading {
public:
    ItemShading(Scene& scene, int item);
    ~ItemShading();
    ItemShading(const ItemShading&) = delete;
    ItemShading& operator=(const ItemShading&) = delete;

private:
    struct Group {
        int mask;
        int parent;
        std::size_t position;
        bool detached;
    };

    Scene& scene_;
    // In order of parent and position, so that putting them back in this order rebuilds every
    // parent's list of children.
    std::vector<Group> groups_;
};

} // namespace hqhost
