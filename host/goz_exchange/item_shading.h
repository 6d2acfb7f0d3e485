#pragma once

#include <vector>

namespace hqhost {

class Scene;

// The shader tree as the saver is to see it when one mesh item of a scene of several is saved.
// The saver takes every material group whose tag is empty, whichever item the group is linked
// to, so in a scene of several received subtools each would go back with the image maps of all.
// While an item is isolated, the groups (masks) linked in "shadeLoc" to another mesh item are
// taken out of the tree; groups linked to the item itself or to no mesh item stay. The tree is
// put back as it was, every group at its place, by the next Isolate and when this object ends.
class ItemShading {
public:
    explicit ItemShading(Scene& scene);
    ~ItemShading();
    ItemShading(const ItemShading&) = delete;
    ItemShading& operator=(const ItemShading&) = delete;

    void Isolate(int item);

private:
    void Restore();

    struct Group {
        int mask;
        int parent;
        std::size_t position;
        // The mesh item the group applies to.
        int item;
        bool detached;
    };

    Scene& scene_;
    // In order of parent and position, so that putting them back in this order rebuilds every
    // parent's list of children.
    std::vector<Group> groups_;
};

} // namespace hqhost
