/*
 * Walks and edits the host's scene: from a scene to its items, from an item to its parent,
 * children and channels, and through graphs along links between items or channels. A typical path
 * finds an item, looks up a channel number by name, and passes both to a channel reader or writer
 * made by the scene. Operands such as items and clips go in as raw interface pointers, while
 * objects handed out arrive in wrappers. Counts, numbers and strings come back through pointers
 * and are meant to be read only after success.
 */
#pragma once

#include <cstdint>

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_scene_interfaces.h"
#include "common/object/localize.h"

// Wrappers of the scene and item interfaces. Operations that hand out a new host object put it
// into a wrapper of the caller's choice (Take on success, Clear on failure); the contracts are
// those of the method tables.

class CHqLoc_Scene : public CHqLocalize<vt_IHqScene**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqScene; }
};

class CHqUser_Scene : public CHqLoc_Scene {
public:
    [[nodiscard]] hqresult ItemCount(std::uint32_t type, std::uint32_t* count) const {
        return Call(&vt_IHqScene::ItemCount, type, count);
    }
    // The index counts within the given type, so it belongs with an ItemCount made for the same
    // type. The result can be any kind of wrapper the item supports, such as CHqUser_Item or
    // CHqUser_Locator.
    [[nodiscard]] hqresult ItemByIndex(std::uint32_t type, std::uint32_t index,
                                       CHqLocalizedObject& item) const {
        return CallNew(item, &vt_IHqScene::ItemByIndex, type, index);
    }
    [[nodiscard]] hqresult ItemOfType(std::uint32_t type, CHqLocalizedObject& item) const {
        return CallNew(item, &vt_IHqScene::ItemOfType, type);
    }
    [[nodiscard]] hqresult CreateItem(std::uint32_t type, CHqLocalizedObject& item) const {
        return CallNew(item, &vt_IHqScene::CreateItem, type);
    }
    [[nodiscard]] hqresult ItemByIdent(const char* ident, CHqLocalizedObject& item) const {
        return CallNew(item, &vt_IHqScene::ItemByIdent, ident);
    }
    // Action and time are settled here for the whole life of the reader: its own calls take just
    // an item and a channel. Reading at another time means asking for another reader.
    [[nodiscard]] hqresult ChannelReader(const char* action, double time,
                                         CHqLocalizedObject& reader) const {
        return CallNew(reader, &vt_IHqScene::ChannelReader, action, time);
    }
    [[nodiscard]] hqresult ChannelWriter(const char* action, double time,
                                         CHqLocalizedObject& writer) const {
        return CallNew(writer, &vt_IHqScene::ChannelWriter, action, time);
    }
    // Graphs come in two kinds with different calls, so pass a CHqUser_ItemGraph for links between
    // items or a CHqUser_ChannelGraph for links between channels.
    [[nodiscard]] hqresult GraphByName(const char* name, CHqLocalizedObject& graph) const {
        return CallNew(graph, &vt_IHqScene::GraphByName, name);
    }
};

class CHqLoc_SceneSubset : public CHqLocalize<vt_IHqSceneSubset**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqSceneSubset; }
};

class CHqUser_SceneSubset : public CHqLoc_SceneSubset {
public:
    // Leads back to the full scene, for calls such as ChannelReader that a subset does not offer.
    [[nodiscard]] hqresult Scene(CHqLocalizedObject& scene) const {
        return CallNew(scene, &vt_IHqSceneSubset::Scene);
    }
    [[nodiscard]] hqresult Items(CHqLocalizedObject& collection) const {
        return CallNew(collection, &vt_IHqSceneSubset::Items);
    }
};

class CHqLoc_ItemCollection : public CHqLocalize<vt_IHqItemCollection**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqItemCollection; }
};

class CHqUser_ItemCollection : public CHqLoc_ItemCollection {
public:
    [[nodiscard]] hqresult Count(std::uint32_t* count) const {
        return Call(&vt_IHqItemCollection::Count, count);
    }
    [[nodiscard]] hqresult ByIndex(std::uint32_t index, CHqLocalizedObject& item) const {
        return CallNew(item, &vt_IHqItemCollection::ByIndex, index);
    }
    // True when the item is in the collection.
    [[nodiscard]] bool Contains(void* item) const {
        // Compares with ResultOk instead of using HqSucceeded, because a success code other than
        // ResultOk must also count as no. A failed call reads as false too, so false does not
        // prove the item is absent.
        return Call(&vt_IHqItemCollection::Contains, item) == ResultOk;
    }
};

class CHqLoc_SceneGraph : public CHqLocalize<vt_IHqSceneGraph**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqSceneGraph; }
};

class CHqUser_SceneGraph : public CHqLoc_SceneGraph {
public:
    [[nodiscard]] hqresult Name(const char** name) const {
        return Call(&vt_IHqSceneGraph::Name, name);
    }
};

class CHqLoc_ItemGraph : public CHqLocalize<vt_IHqItemGraph**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqItemGraph; }
};

class CHqUser_ItemGraph : public CHqLoc_ItemGraph {
public:
    // Direction matters: after a link from A to B, B is reached from A with ForwardByIndex and A
    // from B with ReverseByIndex. DeleteLink takes its ends in the same order.
    [[nodiscard]] hqresult AddLink(void* from, void* to) const {
        return Call(&vt_IHqItemGraph::AddLink, from, to);
    }
    [[nodiscard]] hqresult DeleteLink(void* from, void* to) const {
        return Call(&vt_IHqItemGraph::DeleteLink, from, to);
    }
    [[nodiscard]] hqresult ForwardCount(void* item, std::uint32_t* count) const {
        return Call(&vt_IHqItemGraph::ForwardCount, item, count);
    }
    [[nodiscard]] hqresult ForwardByIndex(void* item, std::uint32_t index,
                                          CHqLocalizedObject& target) const {
        return CallNew(target, &vt_IHqItemGraph::ForwardByIndex, item, index);
    }
    [[nodiscard]] hqresult ReverseCount(void* item, std::uint32_t* count) const {
        return Call(&vt_IHqItemGraph::ReverseCount, item, count);
    }
    [[nodiscard]] hqresult ReverseByIndex(void* item, std::uint32_t index,
                                          CHqLocalizedObject& source) const {
        return CallNew(source, &vt_IHqItemGraph::ReverseByIndex, item, index);
    }
};

class CHqLoc_ChannelGraph : public CHqLocalize<vt_IHqChannelGraph**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqChannelGraph; }
};

class CHqUser_ChannelGraph : public CHqLoc_ChannelGraph {
public:
    // Each end is an item together with a channel number, because a number alone does not say
    // whose channel it is.
    [[nodiscard]] hqresult AddLink(void* fromItem, std::uint32_t fromChannel, void* toItem,
                                   std::uint32_t toChannel) const {
        return Call(&vt_IHqChannelGraph::AddLink, fromItem, fromChannel, toItem, toChannel);
    }
    [[nodiscard]] hqresult ForwardCount(void* item, std::uint32_t channel,
                                        std::uint32_t* count) const {
        return Call(&vt_IHqChannelGraph::ForwardCount, item, channel, count);
    }
    // The target item goes into toItem.
    [[nodiscard]] hqresult ForwardByIndex(void* item, std::uint32_t channel, std::uint32_t index,
                                          CHqLocalizedObject& toItem,
                                          std::uint32_t* toChannel) const {
        // Written out instead of using CallNew, since the new object is not the last argument: the
        // channel number follows it. Starting from null lets the check below notice a host that
        // succeeds without storing an object.
        void* made = nullptr;
        hqresult result =
            Call(&vt_IHqChannelGraph::ForwardByIndex, item, channel, index, &made, toChannel);
        // Both cases empty the wrapper, so it does not keep a target from an earlier call in a
        // loop. A failure keeps its own code, while success without an object becomes
        // ResultNotFound.
        if (HqFailed(result) || made == nullptr) {
            toItem.Clear();
            return HqFailed(result) ? result : ResultNotFound;
        }
        // The host's success code is passed on only if the wrapper accepts the object. With
        // ResultNoInterface the channel number may already be stored, so test the result before
        // using it.
        return toItem.Take(made) ? result : ResultNoInterface;
    }
};

class CHqLoc_Item : public CHqLocalize<vt_IHqItem**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqItem; }
};

class CHqUser_Item : public CHqLoc_Item {
public:
    [[nodiscard]] hqresult Type(std::uint32_t* type) const { return Call(&vt_IHqItem::Type, type); }
    // The type test: true when the item is of the type or one of its subtypes.
    [[nodiscard]] bool IsA(std::uint32_t type) const {
        // The answer lies in the exact code: success codes other than ResultOk mean no, and so
        // does a failed call.
        return Call(&vt_IHqItem::TestType, type) == ResultOk;
    }
    // The ident is the string that CHqUser_Scene::ItemByIdent takes to find an item again; Name is
    // a separate string with its own setter.
    [[nodiscard]] hqresult Ident(const char** ident) const {
        return Call(&vt_IHqItem::Ident, ident);
    }
    [[nodiscard]] hqresult Name(const char** name) const { return Call(&vt_IHqItem::Name, name); }
    [[nodiscard]] hqresult SetName(const char* name) const {
        return Call(&vt_IHqItem::SetName, name);
    }
    [[nodiscard]] hqresult Scene(CHqLocalizedObject& scene) const {
        return CallNew(scene, &vt_IHqItem::Scene);
    }
    [[nodiscard]] hqresult Parent(CHqLocalizedObject& parent) const {
        return CallNew(parent, &vt_IHqItem::Parent);
    }
    // The parent goes in as a raw pointer, although Parent answers it in a wrapper; the position
    // is forwarded as given.
    [[nodiscard]] hqresult SetParent(void* parent, std::uint32_t position) const {
        return Call(&vt_IHqItem::SetParent, parent, position);
    }
    [[nodiscard]] hqresult ChildCount(std::uint32_t* count) const {
        return Call(&vt_IHqItem::ChildCount, count);
    }
    [[nodiscard]] hqresult ChildByIndex(std::uint32_t index, CHqLocalizedObject& child) const {
        return CallNew(child, &vt_IHqItem::ChildByIndex, index);
    }
    // Turns a channel name into the number that channel readers, writers and channel graphs
    // expect. Looking it up once per item avoids repeating the string search for each value.
    [[nodiscard]] hqresult ChannelLookup(const char* name, std::uint32_t* index) const {
        return Call(&vt_IHqItem::ChannelLookup, name, index);
    }
    [[nodiscard]] hqresult ChannelCount(std::uint32_t* count) const {
        return Call(&vt_IHqItem::ChannelCount, count);
    }
    [[nodiscard]] hqresult ChannelName(std::uint32_t index, const char** name) const {
        return Call(&vt_IHqItem::ChannelName, index, name);
    }
};

class CHqLoc_StringTag : public CHqLocalize<vt_IHqStringTag**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqStringTag; }
};

class CHqUser_StringTag : public CHqLoc_StringTag {
public:
    // Named apart from the wrapper's own Get and Set.
    [[nodiscard]] hqresult GetTag(std::uint32_t code, const char** text) const {
        return Call(&vt_IHqStringTag::Get, code, text);
    }
    [[nodiscard]] hqresult SetTag(std::uint32_t code, const char* text) const {
        return Call(&vt_IHqStringTag::Set, code, text);
    }
    [[nodiscard]] hqresult Count(std::uint32_t* count) const {
        return Call(&vt_IHqStringTag::Count, count);
    }
    // Answers the code along with the text, so tags can be listed without knowing their codes;
    // GetTag is for a code already known.
    [[nodiscard]] hqresult ByIndex(std::uint32_t index, std::uint32_t* code,
                                   const char** text) const {
        return Call(&vt_IHqStringTag::ByIndex, index, code, text);
    }
};

class CHqLoc_Locator : public CHqLocalize<vt_IHqLocator**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqLocator; }
};

class CHqUser_Locator : public CHqLoc_Locator {
public:
    // matrix: nine doubles, row by row; position: three.
    [[nodiscard]] hqresult WorldTransform(void* channelReader, double* matrix,
                                          double* position) const {
        return Call(&vt_IHqLocator::WorldTransform, channelReader, matrix, position);
    }
};

class CHqLoc_Texture : public CHqLocalize<vt_IHqTexture**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqTexture; }
};

class CHqUser_Texture : public CHqLoc_Texture {
public:
    [[nodiscard]] hqresult SetEffect(const char* effect) const {
        return Call(&vt_IHqTexture::SetEffect, effect);
    }
    // Expects the clip's interface pointer, not a file name or an index.
    [[nodiscard]] hqresult SetImage(void* clip) const {
        return Call(&vt_IHqTexture::SetImage, clip);
    }
};
