#pragma once

#include "host/facade/host_object.h"

#include <cstdint>
#include <string>

namespace hqhost {

class SceneFacade;
class Item;

// One item of a scene, persistent and unique per item: IHqItem and IHqStringTag always,
// IHqLocator for locators, IHqTexture for texture layers.
class ItemFacade : public HostObject {
public:
    ItemFacade(HostCore& core, SceneFacade& scene, int item);

    FaceRecord* FindFace(const HqGuid& iid) override;

    // IHqItem
    hqresult Type(std::uint32_t* type);
    hqresult TestType(std::uint32_t type);
    hqresult Ident(const char** ident);
    hqresult Name(const char** name);
    hqresult SetName(const char* name);
    hqresult Scene(void** scene);
    hqresult Parent(void** parent);
    hqresult SetParent(void* parent, std::uint32_t position);
    hqresult ChildCount(std::uint32_t* count);
    hqresult ChildByIndex(std::uint32_t index, void** child);
    hqresult ChannelLookup(const char* name, std::uint32_t* index);
    hqresult ChannelCount(std::uint32_t* count);
    hqresult ChannelName(std::uint32_t index, const char** name);

    // IHqStringTag
    hqresult TagGet(std::uint32_t code, const char** text);
    hqresult TagSet(std::uint32_t code, const char* text);
    hqresult TagCount(std::uint32_t* count);
    hqresult TagByIndex(std::uint32_t index, std::uint32_t* code, const char** text);

    // IHqLocator
    hqresult WorldTransform(void* channelReader, double* matrix, double* position);

    // IHqTexture
    hqresult SetEffect(const char* effect);
    hqresult SetImage(void* clip);

    SceneFacade& SceneOf() const { return scene_; }
    int Index() const { return item_; }
    const hqhost::Item& Model() const;

private:
    bool IsA(const char* typeName) const;

    FaceRecord itemFace_;
    FaceRecord tagFace_;
    FaceRecord locatorFace_;
    FaceRecord textureFace_;
    SceneFacade& scene_;
    int item_;
};

} // namespace hqhost
