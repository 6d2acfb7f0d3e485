#include "host/facade/graph_facades.h"

#include "host/facade/dispatch.h"
#include "host/facade/host_core.h"
#include "host/facade/item_facade.h"
#include "host/facade/scene_facade.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_scene_interfaces.h"

#include <algorithm>

namespace hqhost {

namespace {

constexpr bool kForward = true;
constexpr bool kReverse = false;

const vt_IHqSceneGraph kSceneGraphTable = {
    kFaceUnknown,
    HQ_HOST_OP(SceneGraphFacade, "SceneGraph.Name", Name),
};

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

const FaceSpec kSceneGraphFaces[] = {{&IID_IHqSceneGraph, &kSceneGraphTable},
                                     {&IID_IHqItemGraph, &kItemGraphTable},
                                     {&IID_IHqChannelGraph, &kChannelGraphTable}};

const vt_IHqItemCollection kCollectionTable = {
    kFaceUnknown,
    HQ_HOST_OP(ItemCollectionFacade, "ItemCollection.Count", Count),
    HQ_HOST_OP(ItemCollectionFacade, "ItemCollection.ByIndex", ByIndex),
    HQ_HOST_OP(ItemCollectionFacade, "ItemCollection.Contains", Contains),
};

const FaceSpec kItemCollectionFaces[] = {{&IID_IHqItemCollection, &kCollectionTable}};

const vt_IHqSceneSubset kSubsetTable = {
    kFaceUnknown,
    HQ_HOST_OP(SceneSubsetFacade, "SceneSubset.Scene", Scene),
    HQ_HOST_OP(SceneSubsetFacade, "SceneSubset.Items", Items),
};

const FaceSpec kSceneSubsetFaces[] = {{&IID_IHqSceneSubset, &kSubsetTable}};

} // namespace

SceneGraphFacade::SceneGraphFacade(HostCore& core, SceneFacade& scene, int graph)
    : FacedObject(core, "SceneGraph", false, kSceneGraphFaces), scene_(scene), graph_(graph) {
    SetLabel(scene.Model().GraphName(graph));
}

hqresult SceneGraphFacade::Name(const char** name) {
    return GiveOut(name, scene_.Model().GraphName(graph_).c_str());
}

hqresult SceneGraphFacade::AddLink(void* from, void* to) {
    int source = scene_.ItemIndex(from), target = scene_.ItemIndex(to);
    if (source == Scene::kNone || target == Scene::kNone) {
        return ResultNoInterface;
    }
    Detail(scene_.Model().At(source).Ident() + " -> " + scene_.Model().At(target).Ident());
    return scene_.Model().AddLink(graph_, source, target) ? ResultOk : ResultFailed;
}

hqresult SceneGraphFacade::DeleteLink(void* from, void* to) {
    int source = scene_.ItemIndex(from), target = scene_.ItemIndex(to);
    if (source == Scene::kNone || target == Scene::kNone) {
        return ResultNoInterface;
    }
    return scene_.Model().DeleteLink(graph_, source, target) ? ResultOk : ResultNotFound;
}

template <bool Forward> std::vector<int> SceneGraphFacade::Linked(int item) const {
    return Forward ? scene_.Model().At(item).Links(graph_)
                   : scene_.Model().ReverseLinks(graph_, item);
}

template <bool Forward> hqresult SceneGraphFacade::LinkCount(void* item, std::uint32_t* count) {
    if (!count) {
        return ResultFailed;
    }
    int index = scene_.ItemIndex(item);
    if (index == Scene::kNone) {
        return ResultNoInterface;
    }
    *count = std::uint32_t(Linked<Forward>(index).size());
    return ResultOk;
}

template <bool Forward>
hqresult SceneGraphFacade::LinkByIndex(void* item, std::uint32_t index, void** linked) {
    if (!Cleared(linked)) {
        return ResultFailed;
    }
    int from = scene_.ItemIndex(item);
    if (from == Scene::kNone) {
        return ResultNoInterface;
    }
    const std::vector<int> items = Linked<Forward>(from);
    if (index >= items.size()) {
        return ResultOutOfBounds;
    }
    *linked = Core().HandOut(scene_.Item(items[index]));
    return ResultOk;
}

hqresult SceneGraphFacade::AddChannelLink(void* fromItem, std::uint32_t fromChannel, void* toItem,
                                          std::uint32_t toChannel) {
    ChannelLink link;
    link.graph = graph_;
    link.fromItem = scene_.ItemIndex(fromItem);
    link.toItem = scene_.ItemIndex(toItem);
    if (link.fromItem == Scene::kNone || link.toItem == Scene::kNone) {
        return ResultNoInterface;
    }
    link.fromChannel = int(fromChannel);
    link.toChannel = int(toChannel);
    return scene_.Model().AddChannelLink(link) ? ResultOk : ResultOutOfBounds;
}

std::vector<const ChannelLink*> SceneGraphFacade::ChannelLinksFrom(int item,
                                                                   std::uint32_t channel) const {
    std::vector<const ChannelLink*> links;
    for (const ChannelLink& link : scene_.Model().ChannelLinks()) {
        if (link.graph == graph_ && link.fromItem == item && link.fromChannel == int(channel)) {
            links.push_back(&link);
        }
    }
    return links;
}

hqresult SceneGraphFacade::ChannelForwardCount(void* item, std::uint32_t channel,
                                               std::uint32_t* count) {
    if (!count) {
        return ResultFailed;
    }
    int index = scene_.ItemIndex(item);
    if (index == Scene::kNone) {
        return ResultNoInterface;
    }
    *count = std::uint32_t(ChannelLinksFrom(index, channel).size());
    return ResultOk;
}

hqresult SceneGraphFacade::ChannelForwardByIndex(void* item, std::uint32_t channel,
                                                 std::uint32_t index, void** toItem,
                                                 std::uint32_t* toChannel) {
    if (!toItem || !toChannel) {
        return ResultFailed;
    }
    *toItem = nullptr;
    int source = scene_.ItemIndex(item);
    if (source == Scene::kNone) {
        return ResultNoInterface;
    }
    std::vector<const ChannelLink*> links = ChannelLinksFrom(source, channel);
    if (index >= links.size()) {
        return ResultOutOfBounds;
    }
    *toChannel = std::uint32_t(links[index]->toChannel);
    *toItem = Core().HandOut(scene_.Item(links[index]->toItem));
    return ResultOk;
}

ItemCollectionFacade::ItemCollectionFacade(HostCore& core, SceneFacade& scene,
                                           std::vector<int> items)
    : FacedObject(core, "ItemCollection", false, kItemCollectionFaces), scene_(scene),
      items_(std::move(items)) {}

hqresult ItemCollectionFacade::Count(std::uint32_t* count) {
    return GiveOut(count, items_.size());
}

hqresult ItemCollectionFacade::ByIndex(std::uint32_t index, void** item) {
    if (!Cleared(item)) {
        return ResultFailed;
    }
    if (index >= items_.size()) {
        return ResultOutOfBounds;
    }
    *item = Core().HandOut(scene_.Item(items_[index]));
    return ResultOk;
}

hqresult ItemCollectionFacade::Contains(void* item) {
    int index = scene_.ItemIndex(item);
    if (index == Scene::kNone) {
        return ResultNoValue;
    }
    return std::find(items_.begin(), items_.end(), index) != items_.end() ? ResultOk
                                                                          : ResultNoValue;
}

SceneSubsetFacade::SceneSubsetFacade(HostCore& core, SceneFacade& scene, std::vector<int> items)
    : FacedObject(core, "SceneSubset", false, kSceneSubsetFaces), scene_(scene),
      items_(std::move(items)) {}

hqresult SceneSubsetFacade::Scene(void** scene) {
    return HandOutInto(scene, [this]() -> HostObject& { return scene_; });
}

hqresult SceneSubsetFacade::Items(void** collection) {
    return HandOutInto(collection, [this]() -> HostObject& {
        return Core().Make<ItemCollectionFacade>(scene_, items_);
    });
}

} // namespace hqhost
