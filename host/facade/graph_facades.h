/*
 * Translates graph calls from the plug-in into operations on the scene model. Item pointers are
 * first turned into model indices through the scene facade, and a pointer that gives no index is
 * refused before the model is touched. Results go back as counts, or as item faces handed out one
 * at a time by position. The facades keep only a scene reference and indices, so link queries read
 * the model's current state on each call.
 */
#pragma once

#include "host/facade/dispatch.h"
#include "host/facade/item_facade.h"
#include "host/facade/scene_facade.h"
#include "host/model/scene.h"

#include <cstdint>
#include <vector>

namespace hqhost {

// One named graph of a scene: IHqSceneGraph (its name), IHqItemGraph (links between items) and
// IHqChannelGraph (links between item channels).
class SceneGraphFacade : public FacedObject<3> {
public:
    SceneGraphFacade(HostCore& core, SceneFacade& scene, int graph);

    [[nodiscard]] hqresult Name(const char** name) {
        return GiveOut(name, scene_.Model().GraphName(graph_).c_str());
    }
    [[nodiscard]] hqresult AddLink(void* from, void* to) {
        // Both ends must belong to this scene; the indices are checked before At uses them.
        int source = scene_.ItemIndex(from), target = scene_.ItemIndex(to);
        if (source == Scene::kNone || target == Scene::kNone) {
            return ResultNoInterface;
        }
        // The detail is noted before the model is asked, so a link that the model refuses still
        // shows which items were meant.
        Detail(scene_.Model().At(source).Ident() + " -> " + scene_.Model().At(target).Ident());
        return scene_.Model().AddLink(graph_, source, target) ? ResultOk : ResultFailed;
    }
    [[nodiscard]] hqresult DeleteLink(void* from, void* to) {
        int source = scene_.ItemIndex(from), target = scene_.ItemIndex(to);
        if (source == Scene::kNone || target == Scene::kNone) {
            return ResultNoInterface;
        }
        // A missing link is ResultNotFound here, while a refused AddLink is ResultFailed.
        return scene_.Model().DeleteLink(graph_, source, target) ? ResultOk : ResultNotFound;
    }
    // The links of an item, forward (to the items it links to) or reverse (from those linking
    // to it).
    template <bool Forward> [[nodiscard]] hqresult LinkCount(void* item, std::uint32_t* count) {
        return CountLinks(item, count, [this](int index) { return Linked<Forward>(index); });
    }
    template <bool Forward>
    [[nodiscard]] hqresult LinkByIndex(void* item, std::uint32_t index, void** linked) {
        if (!Cleared(linked)) {
            return ResultFailed;
        }
        int from = scene_.ItemIndex(item);
        if (from == Scene::kNone) {
            return ResultNoInterface;
        }
        // The list is built anew for each call, so an index holds only while the links stay
        // unchanged: deleting links during an index loop can skip some.
        return scene_.HandOutItemAt(Linked<Forward>(from), index, linked);
    }
    [[nodiscard]] hqresult AddChannelLink(void* fromItem, std::uint32_t fromChannel, void* toItem,
                                          std::uint32_t toChannel) {
        // Channel numbers are not checked here: the model decides, and its refusal is answered as
        // ResultOutOfBounds.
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
    [[nodiscard]] hqresult ChannelForwardCount(void* item, std::uint32_t channel,
                                               std::uint32_t* count) {
        return CountLinks(item, count, [&](int index) { return ChannelLinksFrom(index, channel); });
    }
    [[nodiscard]] hqresult ChannelForwardByIndex(void* item, std::uint32_t channel,
                                                 std::uint32_t index, void** toItem,
                                                 std::uint32_t* toChannel) {
        // Both outputs are required. From here on toItem is null on any failure, while toChannel
        // is written only on success.
        if (!toItem || !toChannel) {
            return ResultFailed;
        }
        *toItem = nullptr;
        int source = scene_.ItemIndex(item);
        if (source == Scene::kNone) {
            return ResultNoInterface;
        }
        // If item 3 has links from channel 1 to item 5, from channel 2 to item 6 and from channel
        // 1 to item 7, channel 1 lists two links: index 1 gives item 7, and index 2 is out of
        // bounds.
        std::vector<const ChannelLink*> links = ChannelLinksFrom(source, channel);
        if (index >= links.size()) {
            return ResultOutOfBounds;
        }
        *toChannel = std::uint32_t(links[index]->toChannel);
        *toItem = Core().HandOut(scene_.Item(links[index]->toItem));
        return ResultOk;
    }

private:
    // The number of the links that links(item index) lists, for an item of this scene.
    template <class Links>
    [[nodiscard]] hqresult CountLinks(void* item, std::uint32_t* count, Links&& links) {
        // On either failure below, count keeps the value the caller had in it.
        if (!count) {
            return ResultFailed;
        }
        int index = scene_.ItemIndex(item);
        if (index == Scene::kNone) {
            return ResultNoInterface;
        }
        *count = std::uint32_t(links(index).size());
        return ResultOk;
    }
    template <bool Forward> std::vector<int> Linked(int item) const {
        // Forward links are stored with the item itself; reverse links have to be asked of the
        // model as a whole.
        return Forward ? scene_.Model().At(item).Links(graph_)
                       : scene_.Model().ReverseLinks(graph_, item);
    }
    // Scans the channel links of all graphs on every call, in the model's order, which is also the
    // order of the indices. The pointers refer to the model's entries, so use them before the
    // links change.
    std::vector<const ChannelLink*> ChannelLinksFrom(int item, std::uint32_t channel) const {
        std::vector<const ChannelLink*> links;
        for (const ChannelLink& link : scene_.Model().ChannelLinks()) {
            if (link.graph == graph_ && link.fromItem == item && link.fromChannel == int(channel)) {
                links.push_back(&link);
            }
        }
        return links;
    }

    // Not counted as a reference: the scene facade must outlive this object, which the host's own
    // hold on scene facades provides for.
    SceneFacade& scene_;
    int graph_;
};

// IHqSceneSubset: a part of a scene, as a saver may be handed one.
class SceneSubsetFacade : public FacedObject<1> {
public:
    SceneSubsetFacade(HostCore& core, SceneFacade& scene, std::vector<int> items);

    // Answers the scene's one existing facade with a further reference, not a new object.
    [[nodiscard]] hqresult Scene(void** scene) {
        return HandOutInto(scene, [this]() -> HostObject& { return scene_; });
    }
    [[nodiscard]] hqresult Items(void** collection);

private:
    SceneFacade& scene_;
    std::vector<int> items_;
};

} // namespace hqhost
