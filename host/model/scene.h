#pragma once

#include "host/model/item.h"
#include "host/model/item_types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hqhost {

// A picked vertex map, as the selection holds it.
struct PickedMap {
    std::uint32_t type = 0;
    std::string name;
};

// A link between two item channels in a graph.
struct ChannelLink {
    int graph = -1;
    int fromItem = -1;
    int fromChannel = -1;
    int toItem = -1;
    int toChannel = -1;
};

// What the user has selected, oldest first.
struct Selection {
    std::vector<int> items;
    std::vector<PickedMap> vmaps;
};

// How far a scene had grown when it was taken: RemoveItemsSince takes the scene back to it.
struct SceneMark {
    std::size_t items = 0;
    std::vector<std::uint32_t> identCounters;
};

// One scene of the stand-in host: items in creation order, named graphs, actions, selection.
// Items are addressed by their index, which never changes: only the newest items are ever taken
// out (RemoveItemsSince), so every item older than them keeps its index.
class Scene {
public:
    static constexpr int kNone = -1;
    static constexpr std::size_t kAppend = std::size_t(-1);

    // An empty scene; the graph "shadeLoc" exists unless withShadeLoc is false.
    explicit Scene(const ItemTypes& types = ItemTypes::Standard(), bool withShadeLoc = true);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    // A scene built aside takes the place of an empty one whole (its items keep their indices).
    Scene(Scene&&) = default;
    Scene& operator=(Scene&&) = default;

    // Adds what a new scene holds for a user: a "polyRender" item "Render" whose only child is a
    // "defaultShader" "Default Shader".
    void AddDefaultItems();

    const ItemTypes& Types() const { return *types_; }

    // A new item of a type index, with the next identity text of its type ("mesh017"), no name
    // and no parent. Mesh and triangle-surface items get their (empty) geometry.
    int CreateItem(int type);
    int CreateItem(std::string_view typeName) { return CreateItem(types_->Find(typeName)); }
    std::size_t ItemCount() const { return items_.size(); }
    Item& At(int item) { return *items_[std::size_t(item)]; }
    const Item& At(int item) const { return *items_[std::size_t(item)]; }
    bool Valid(int item) const { return item >= 0 && std::size_t(item) < items_.size(); }

    SceneMark Mark() const { return {items_.size(), identCounters_}; }
    // Takes out every item made since mark with all that hangs it in the scene: the children
    // lists, links and channel links of the older items, the selection, and the older items'
    // parents and sources among them. Their identity texts are free again, so the next items get
    // the texts they would have got without them. What else was changed in the older items since
    // (a channel written, a name) stays. Answers how many items were taken out.
    std::size_t RemoveItemsSince(const SceneMark& mark);

    int FindIdent(std::string_view ident) const;
    // Replaces an item's identity text; false when another item has it.
    bool SetIdent(int item, std::string_view ident);
    void SetName(int item, std::string_view name) { At(item).name_ = std::string(name); }

    // Items whose type passes the type test for type, in creation order.
    std::size_t CountOfType(int type) const;
    int NthOfType(int type, std::size_t n) const;
    bool IsA(int item, int type) const { return types_->IsA(At(item).type_, type); }

    // Makes parent (kNone: none) the parent of child, inserted at position among its children
    // or appended with kAppend. False, and nothing changed, for an invalid item, a position
    // past the end, or a parent inside child's own subtree.
    bool SetParent(int child, int parent, std::size_t position = kAppend);

    void SetTag(int item, std::uint32_t code, std::string_view text);
    bool RemoveTag(int item, std::uint32_t code);

    int FindGraph(std::string_view name) const;
    int AddGraph(std::string_view name);
    const std::string& GraphName(int graph) const { return graphs_[std::size_t(graph)]; }
    bool AddLink(int graph, int from, int to);
    // Removes the first link from from to to in graph; false when there is none.
    bool DeleteLink(int graph, int from, int to);
    // The items that link to item in graph, in creation order of the sources (an item linking
    // twice is listed twice).
    std::vector<int> ReverseLinks(int graph, int item) const;

    // Links between channels, in the order they were added.
    bool AddChannelLink(const ChannelLink& link);
    const std::vector<ChannelLink>& ChannelLinks() const { return channelLinks_; }

    // Actions are interned; "setup" always exists as action 0 and "edit" as action 1.
    int FindAction(std::string_view name) const;
    int Action(std::string_view name);
    const std::string& ActionName(int action) const { return actions_[std::size_t(action)]; }

    // Writes a value of the channel's own kind in an action; false for a wrong kind, an object
    // channel or an invalid item, channel or action.
    bool Write(int item, int action, int channel, ChannelValue value);
    // The value written in action, else in "setup", else the channel's default.
    ChannelValue Read(int item, int action, int channel) const;
    // What the scene evaluates to: the value written in "edit", else in "setup", else the
    // default.
    ChannelValue Evaluate(int item, int channel) const { return Read(item, 1, channel); }
    // By channel name in "setup"; false when the item's type has no such channel.
    bool WriteSetup(int item, std::string_view channel, ChannelValue value);

    // A texture layer's effect is its "effect" channel; its image is its link in "shadeLoc" to
    // a "videoStill" item. Setting the image replaces that link where it stands, or appends one.
    bool SetEffect(int layer, std::string_view effect) {
        return WriteSetup(layer, "effect", std::string(effect));
    }
    bool SetImage(int layer, int clip);
    bool RemoveImage(int layer);
    int Image(int layer) const;

    // A new "videoStill" item whose "filename" is fileName.
    int CreateImageClip(std::string_view fileName);

    void SetTransform(int item, const Transform& transform) { At(item).transform_ = transform; }
    void SetSource(int instance, int source) { At(instance).source_ = source; }

    Selection& GetSelection() { return selection_; }
    const Selection& GetSelection() const { return selection_; }

private:
    const ItemType& TypeOf(int item) const { return types_->Type(At(item).type_); }

    const ItemTypes* types_;
    std::vector<std::unique_ptr<Item>> items_;
    std::unordered_map<std::string, int> byIdent_;
    std::vector<std::uint32_t> identCounters_;
    std::vector<std::string> graphs_;
    std::vector<std::string> actions_;
    Selection selection_;
    std::vector<ChannelLink> channelLinks_;
};

} // namespace hqhost
