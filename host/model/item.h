#pragma once

#include "host/model/item_types.h"
#include "host/model/mesh.h"
#include "host/model/triangle_group.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hqhost {

// The world transform of a locator: a 3x3 matrix, row by row, and a translation.
struct Transform {
    std::array<double, 9> matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::array<double, 3> position{0, 0, 0};
};

// The values written in one action, one slot per channel of the item's type (monostate: not
// written in this action).
struct ActionValues {
    int action = -1;
    std::vector<ChannelValue> values;
};

// The first pair of pairs whose first is key, or pairs.end().
template <class Pairs, class Key> auto FindKey(Pairs& pairs, const Key& key) {
    return std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == key; });
}

// One item of a scene. It is changed only through its Scene, which keeps parents, children,
// links and identity texts consistent; everything can be read here.
class Item {
public:
    int Type() const { return type_; }
    const std::string& Ident() const { return ident_; }
    const std::string& Name() const { return name_; }
    int Parent() const { return parent_; }
    const std::vector<int>& Children() const { return children_; }

    // String tags by four-character code, in the order they were first set.
    const std::vector<std::pair<std::uint32_t, std::string>>& Tags() const { return tags_; }
    const std::string* Tag(std::uint32_t code) const;

    // Outgoing links per graph index, in the order they were added.
    const std::vector<int>& Links(int graph) const;
    const std::vector<std::pair<int, std::vector<int>>>& AllLinks() const { return links_; }

    // The values written, per action, in the order the actions were first written.
    const std::vector<ActionValues>& Written() const { return written_; }

    bool IsLocator() const { return locator_; }
    const Transform& WorldTransform() const { return transform_; }

    // The source item of a mesh instance, -1 when none.
    int Source() const { return source_; }

    // The geometry of "mesh" and "triSurf" items; null for other items.
    Mesh* GetMesh() { return mesh_.get(); }
    const Mesh* GetMesh() const { return mesh_.get(); }
    TriangleGroup* Surface() { return surface_.get(); }
    const TriangleGroup* Surface() const { return surface_.get(); }

private:
    friend class Scene;

    int type_ = -1;
    std::string ident_;
    std::string name_;
    int parent_ = -1;
    std::vector<int> children_;
    std::vector<std::pair<std::uint32_t, std::string>> tags_;
    std::vector<std::pair<int, std::vector<int>>> links_;
    std::vector<ActionValues> written_;
    bool locator_ = false;
    Transform transform_;
    int source_ = -1;
    std::unique_ptr<Mesh> mesh_;
    std::unique_ptr<TriangleGroup> surface_;
};

} // namespace hqhost
