/*
 * Builds the method tables through which the plug-in calls scene graphs, item collections and
 * scene subsets. Each table entry recovers the facade from the face pointer, runs the entry checks
 * and then calls the facade's method. One SceneGraphFacade serves three interfaces, each with its
 * own table, over the same scene and graph index. A subset hands out its items as a collection
 * object, whose class is private to this file.
 */
#include "host/facade/graph_facades.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_scene_interfaces.h"

#include <algorithm>

namespace hqhost {

namespace {

// Template arguments for LinkCount and LinkByIndex, so the tables below show which direction an
// entry follows.
constexpr bool kForward = true;
constexpr bool kReverse = false;

// IHqItemCollection: a fixed list of items of one scene.
class ItemCollectionFacade : public FacedObject<1> {
public:
    ItemCollectionFacade(HostCore& core, SceneFacade& scene, std::vector<int> items);

    [[nodiscard]] hqresult Count(std::uint32_t* count) { return GiveOut(count, items_.size()); }
    [[nodiscard]] hqresult ByIndex(std::uint32_t index, void** item) {
        return scene_.HandOutItemAt(items_, index, item);
    }
    // An item of another scene (Scene::kNone) is never one of the list.
    [[nodiscard]] hqresult Contains(void* item) {
        // ItemIndex turns the pointer into a model index first, so the search compares indices and
        // not interface pointers.
        auto found = std::find(items_.begin(), items_.end(), scene_.ItemIndex(item));
        return found != items_.end() ? ResultOk : ResultNoValue;
    }

private:
    SceneFacade& scene_;
    // A copy taken at creation: items added to the scene later do not appear in the collection.
    std::vector<int> items_;
};

// The entries are positional: they must stand in the order in which the interface struct declares
// its methods, with the three standard ones first. The quoted name is the key for planned faults
// and call records, so changing it detaches rules set under the old name.
const vt_IHqSceneGraph kSceneGraphTable = {
    kFaceUnknown,
    HQ_HOST_OP(SceneGraphFacade, "SceneGraph.Name", Name),
};

// Forward and reverse entries share one template but carry different operation names, so a fault
// can be planned for one direction alone.
const vt_IHqItemGraph kItemGraphTable = {
    kFaceUnknown,
    HQ_HOST_OP(SceneGraphFacade, "ItemGraph.AddLink", AddLink),
    HQ_HOST_OP(SceneGraphFacade, "ItemGraph.DeleteLink", DeleteLink),
    HQ_HOST_OP(SceneGraphFacade, "ItemGraph.ForwardCount", LinkCount<kForward>),
    HQ_HOST_OP(SceneGraphFacade, "ItemGraph.ForwardByIndex", LinkByIndex<kForward>),
    HQ_HOST_OP(SceneGraphFacade, "ItemGraph.ReverseCount", LinkCount<kReverse>),
    HQ_HOST_OP(SceneGraphFacade, "ItemGraph.ReverseByIndex", LinkByIndex<kReverse>),
};

const vt_IHqChannelGraph kChannelGraphTable = {
    kFaceUnknown,
    HQ_HOST_OP(SceneGraphFacade, "ChannelGraph.AddLink", AddChannelLink),
    HQ_HOST_OP(SceneGraphFacade, "ChannelGraph.ForwardCount", ChannelForwardCount),
    HQ_HOST_OP(SceneGraphFacade, "ChannelGraph.ForwardByIndex", ChannelForwardByIndex),
};

const vt_IHqItemCollection kCollectionTable = {
    kFaceUnknown,
    HQ_HOST_OP(ItemCollectionFacade, "ItemCollection.Count", Count),
    HQ_HOST_OP(ItemCollectionFacade, "ItemCollection.ByIndex", ByIndex),
    HQ_HOST_OP(ItemCollectionFacade, "ItemCollection.Contains", Contains),
};

const vt_IHqSceneSubset kSubsetTable = {
    kFaceUnknown,
    HQ_HOST_OP(SceneSubsetFacade, "SceneSubset.Scene", Scene),
    HQ_HOST_OP(SceneSubsetFacade, "SceneSubset.Items", Items),
};

} // namespace

SceneGraphFacade::SceneGraphFacade(HostCore& core, SceneFacade& scene, int graph)
    : FacedObject(core, "SceneGraph", false,
                  {{&IID_IHqSceneGraph, &kSceneGraphTable},
                   {&IID_IHqItemGraph, &kItemGraphTable},
                   {&IID_IHqChannelGraph, &kChannelGraphTable}}),
      scene_(scene), graph_(graph) {
    // The graph's name then appears in error messages, after the object's kind and serial number.
    SetLabel(scene.Model().GraphName(graph));
}

ItemCollectionFacade::ItemCollectionFacade(HostCore& core, SceneFacade& scene,
                                           std::vector<int> items)
    : FacedObject(core, "ItemCollection", false, {{&IID_IHqItemCollection, &kCollectionTable}}),
      scene_(scene), items_(std::move(items)) {}

SceneSubsetFacade::SceneSubsetFacade(HostCore& core, SceneFacade& scene, std::vector<int> items)
    : FacedObject(core, "SceneSubset", false, {{&IID_IHqSceneSubset, &kSubsetTable}}),
      scene_(scene), items_(std::move(items)) {}

// Each call makes a new collection with its own copy of the indices. With a null collection
// pointer the lambda does not run, so no object is made.
hqresult SceneSubsetFacade::Items(void** collection) {
    return HandOutInto(collection, [this]() -> HostObject& {
        return Core().Make<ItemCollectionFacade>(scene_, items_);
    });
}

} // namespace hqhost
