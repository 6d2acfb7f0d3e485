#pragma once

#include "host/facade/host_object.h"
#include "host/model/scene.h"

#include <cstdint>
#include <vector>

namespace hqhost {

class SceneFacade;

// One named graph of a scene: IHqSceneGraph (its name), IHqItemGraph (links between items) and
// IHqChannelGraph (links between item channels).
class SceneGraphFacade : public FacedObject<3> {
public:
    SceneGraphFacade(HostCore& core, SceneFacade& scene, int graph);

    [[nodiscard]] hqresult Name(const char** name);
    [[nodiscard]] hqresult AddLink(void* from, void* to);
    [[nodiscard]] hqresult DeleteLink(void* from, void* to);
    // The links of an item, forward (to the items it links to) or reverse (from those linking
    // to it).
    template <bool Forward> [[nodiscard]] hqresult LinkCount(void* item, std::uint32_t* count);
    template <bool Forward>
    [[nodiscard]] hqresult LinkByIndex(void* item, std::uint32_t index, void** linked);

    [[nodiscard]] hqresult AddChannelLink(void* fromItem, std::uint32_t fromChannel, void* toItem,
                                          std::uint32_t toChannel);
    [[nodiscard]] hqresult ChannelForwardCount(void* item, std::uint32_t channel,
                                               std::uint32_t* count);
    [[nodiscard]] hqresult ChannelForwardByIndex(void* item, std::uint32_t channel,
                                                 std::uint32_t index, void** toItem,
                                                 std::uint32_t* toChannel);

private:
    template <bool Forward> std::vector<int> Linked(int item) const;
    std::vector<const ChannelLink*> ChannelLinksFrom(int item, std::uint32_t channel) const;

    SceneFacade& scene_;
    int graph_;
};

// IHqItemCollection: a fixed list of items of one scene.
class ItemCollectionFacade : public FacedObject<1> {
public:
    ItemCollectionFacade(HostCore& core, SceneFacade& scene, std::vector<int> items);

    [[nodiscard]] hqresult Count(std::uint32_t* count);
    [[nodiscard]] hqresult ByIndex(std::uint32_t index, void** item);
    [[nodiscard]] hqresult Contains(void* item);

private:
    SceneFacade& scene_;
    std::vector<int> items_;
};

// IHqSceneSubset: a part of a scene, as a saver may be handed one.
class SceneSubsetFacade : public FacedObject<1> {
public:
    SceneSubsetFacade(HostCore& core, SceneFacade& scene, std::vector<int> items);

    [[nodiscard]] hqresult Scene(void** scene);
    [[nodiscard]] hqresult Items(void** collection);

private:
    SceneFacade& scene_;
    std::vector<int> items_;
};

} // namespace hqhost
