#pragma once

#include "host/facade/host_object.h"

#include <cstdint>
#include <string>

namespace hqhost {

class SceneFacade;
class Item;

// One item of a scene, persistent and unique per item: IHqItem and IHqStringTag always,
// IHqLocator for locators, IHqTexture for texture layers.
class ItemFacade : public FacedObject<4> {
public:
    ItemFacade(HostCore& core, SceneFacade& scene, int item);

    // The faces of locators and texture layers only for such items.
    FaceRecord* FindFace(const HqGuid& iid) override;

    // IHqItem
    [[nodiscard]] hqresult Type(std::uint32_t* type);
    [[nodiscard]] hqresult TestType(std::uint32_t type);
    [[nodiscard]] hqresult Ident(const char** ident);
    [[nodiscard]] hqresult Name(const char** name);
    [[nodiscard]] hqresult SetName(const char* name);
    [[nodiscard]] hqresult Scene(void** scene);
    [[nodiscard]] hqresult Parent(void** parent);
    [[nodiscard]] hqresult SetParent(void* parent, std::uint32_t position);
    [[nodiscard]] hqresult ChildCount(std::uint32_t* count);
    [[nodiscard]] hqresult ChildByIndex(std::uint32_t index, void** child);
    [[nodiscard]] hqresult ChannelLookup(const char* name, std::uint32_t* index);
    [[nodiscard]] hqresult ChannelCount(std::uint32_t* count);
    [[nodiscard]] hqresult ChannelName(std::uint32_t index, const char** name);

    // IHqStringTag
    [[nodiscard]] hqresult TagGet(std::uint32_t code, const char** text);
    [[nodiscard]] hqresult TagSet(std::uint32_t code, const char* text);
    [[nodiscard]] hqresult TagCount(std::uint32_t* count);
    [[nodiscard]] hqresult TagByIndex(std::uint32_t index, std::uint32_t* code, const char** text);

    // IHqLocator
    [[nodiscard]] hqresult WorldTransform(void* channelReader, double* matrix, double* position);

    // IHqTexture
    [[nodiscard]] hqresult SetEffect(const char* effect);
    [[nodiscard]] hqresult SetImage(void* clip);

    SceneFacade& SceneOf() const { return scene_; }
    int Index() const { return item_; }
    const hqhost::Item& Model() const;

private:
    bool IsA(const char* typeName) const;

    SceneFacade& scene_;
    int item_;
};

} // namespace hqhost
