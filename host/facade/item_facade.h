/*
 * Translates calls on the item, tag, locator and texture interfaces into operations on one item of
 * a scene model. The facade holds only the scene facade and an item index and looks the item up
 * again on each use, so it has no item data of its own that could go stale. Reads answer from the
 * model, and writes go through functions of the Scene. SceneFacade hands out other items and turns
 * an item pointer from the plug-in back into an index.
 */
#pragma once

#include "host/facade/channel_facades.h"
#include "host/facade/dispatch.h"
#include "host/facade/scene_facade.h"
#include "host/model/four_cc.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace hqhost {

// One item of a scene, persistent and unique per item: IHqItem and IHqStringTag always,
// IHqLocator for locators, IHqTexture for texture layers.
class ItemFacade : public FacedObject<4> {
public:
    ItemFacade(HostCore& core, SceneFacade& scene, int item);

    // The faces of locators and texture layers only for such items.
    FaceRecord* FindFace(const HqGuid& iid) override {
        // A null from here makes the default Query answer ResultNoInterface, so a plug-in can find
        // out by a query whether the item is a locator or a texture layer.
        if ((iid == IID_IHqLocator && !Model().IsLocator()) ||
            (iid == IID_IHqTexture && !IsA("textureLayer"))) {
            return nullptr;
        }
        return FacedObject::FindFace(iid);
    }

    // IHqItem
    [[nodiscard]] hqresult Type(std::uint32_t* type) {
        // The model keeps an index into its type table; the plug-in gets the code stored in that
        // table entry.
        return GiveOut(type, scene_.Model().Types().Type(Model().Type()).code);
    }
    [[nodiscard]] hqresult TestType(std::uint32_t type) {
        // A code that the type table does not know gives a negative index and the same
        // ResultNoValue as a known type that the item is not of.
        int base = scene_.Model().Types().FindByCode(type);
        return base >= 0 && scene_.Model().IsA(item_, base) ? ResultOk : ResultNoValue;
    }
    [[nodiscard]] hqresult Ident(const char** ident) {
        return GiveOut(ident, Model().Ident().c_str());
    }
    [[nodiscard]] hqresult Name(const char** name) { return GiveOut(name, Model().Name().c_str()); }
    [[nodiscard]] hqresult SetName(const char* name) {
        if (!name) {
            return ResultFailed;
        }
        Detail(name);
        scene_.Model().SetName(item_, name);
        return ResultOk;
    }
    [[nodiscard]] hqresult Scene(void** scene) {
        // The return type is spelled out because the lambda would otherwise deduce a value, and a
        // HostObject cannot be copied.
        return HandOutInto(scene, [this]() -> HostObject& { return scene_; });
    }
    [[nodiscard]] hqresult Parent(void** parent) {
        return scene_.HandOutItem(Model().Parent(), parent);
    }
    // Moves the item under parent, or to no parent when the pointer is null. A pointer that is no
    // item of this scene is refused before anything changes.
    [[nodiscard]] hqresult SetParent(void* parent, std::uint32_t position) {
        // Qualified because the member function Scene hides the class of that name in here.
        int parentIndex = hqhost::Scene::kNone;
        if (parent) {
            parentIndex = scene_.ItemIndex(parent);
            if (parentIndex == hqhost::Scene::kNone) {
                return ResultNoInterface;
            }
        }
        hqhost::Scene& scene = scene_.Model();
        std::size_t at = hqhost::Scene::kAppend;
        // A position counts only under a real parent; without one the item is appended.
        if (position != kHqAppend && parentIndex != hqhost::Scene::kNone) {
            std::size_t siblings = scene.At(parentIndex).Children().size();
            // The position is counted among the other children, so the item itself is left out
            // when it is already under this parent. With three children and one of them moved,
            // siblings is 2: positions 0 to 2 are used as given, and 3 appends.
            if (Model().Parent() == parentIndex) {
                --siblings;
            }
            // A position past the end appends, as the interface promises.
            if (position <= siblings) {
                at = position;
            }
        }
        // Shows the position as resolved, not as asked for: one past the end reads "append". It is
        // noted before the move, so a refused move is described too.
        Detail((parentIndex == hqhost::Scene::kNone ? std::string("none")
                                                    : scene.At(parentIndex).Ident()) +
               ", " + (at == hqhost::Scene::kAppend ? std::string("append") : std::to_string(at)));
        return scene.SetParent(item_, parentIndex, at) ? ResultOk : ResultFailed;
    }
    [[nodiscard]] hqresult ChildCount(std::uint32_t* count) {
        // GiveOut narrows the container's size to the 32-bit count of the interface.
        return GiveOut(count, Model().Children().size());
    }
    [[nodiscard]] hqresult ChildByIndex(std::uint32_t index, void** child) {
        return scene_.HandOutItemAt(Model().Children(), index, child);
    }
    // Finds a channel by name in the item's type, so items of one type share their channel
    // indices. *index is set to kHqNoChannel before the name is looked at, because 0 would be a
    // valid channel.
    [[nodiscard]] hqresult ChannelLookup(const char* name, std::uint32_t* index) {
        if (!index) {
            return ResultFailed;
        }
        *index = kHqNoChannel;
        if (!name) {
            return ResultNotFound;
        }
        Detail(name);
        int found = scene_.Model().Types().Type(Model().Type()).FindChannel(name);
        if (found < 0) {
            return ResultNotFound;
        }
        *index = std::uint32_t(found);
        return ResultOk;
    }
    [[nodiscard]] hqresult ChannelCount(std::uint32_t* count) {
        return GiveOut(count, scene_.Model().Types().Type(Model().Type()).channels.size());
    }
    [[nodiscard]] hqresult ChannelName(std::uint32_t index, const char** name) {
        if (!Cleared(name)) {
            return ResultFailed;
        }
        const auto& channels = scene_.Model().Types().Type(Model().Type()).channels;
        // Valid indices run from 0 to the channel count less one: with 5 channels, index 5 is out
        // of bounds and *name stays null.
        if (index >= channels.size()) {
            return ResultOutOfBounds;
        }
        *name = channels[index].name.c_str();
        return ResultOk;
    }

    // IHqStringTag
    [[nodiscard]] hqresult TagGet(std::uint32_t code, const char** text) {
        if (!Cleared(text)) {
            return ResultFailed;
        }
        const std::string* tag = Model().Tag(code);
        if (!tag) {
            return ResultNotFound;
        }
        *text = tag->c_str();
        return ResultOk;
    }
    // A null text removes the tag, while an empty text is stored as a value. Removing answers
    // ResultOk whether or not the item had the tag.
    [[nodiscard]] hqresult TagSet(std::uint32_t code, const char* text) {
        Detail(Code4Text(code) + " = " + (text ? text : "(removed)"));
        if (text) {
            scene_.Model().SetTag(item_, code, text);
        } else {
            scene_.Model().RemoveTag(item_, code);
        }
        return ResultOk;
    }
    [[nodiscard]] hqresult TagCount(std::uint32_t* count) {
        return GiveOut(count, Model().Tags().size());
    }
    [[nodiscard]] hqresult TagByIndex(std::uint32_t index, std::uint32_t* code, const char** text) {
        // Both outputs are required, and unlike in TagGet neither is emptied when the call fails.
        if (!code || !text) {
            return ResultFailed;
        }
        const auto& tags = Model().Tags();
        if (index >= tags.size()) {
            return ResultOutOfBounds;
        }
        *code = tags[index].first;
        *text = tags[index].second.c_str();
        return ResultOk;
    }

    // IHqLocator
    [[nodiscard]] hqresult WorldTransform(void* channelReader, double* matrix, double* position) {
        if (!matrix || !position) {
            return ResultFailed;
        }
        // The reader serves only as proof that the caller reads from this scene; the transform
        // itself comes from the model.
        ChannelReadFacade* reader = Core().ResolveAs<ChannelReadFacade>(channelReader);
        if (!reader || &reader->SceneOf() != &scene_) {
            return ResultNoInterface;
        }
        const Transform& transform = Model().WorldTransform();
        // No buffer length is passed, so the caller must provide room for all elements of both
        // arrays.
        std::copy(transform.matrix.begin(), transform.matrix.end(), matrix);
        std::copy(transform.position.begin(), transform.position.end(), position);
        return ResultOk;
    }

    // IHqTexture
    [[nodiscard]] hqresult SetEffect(const char* effect) {
        if (!effect) {
            return ResultFailed;
        }
        Detail(effect);
        return scene_.Model().SetEffect(item_, effect) ? ResultOk : ResultFailed;
    }
    [[nodiscard]] hqresult SetImage(void* clip) {
        hqhost::Scene& scene = scene_.Model();
        // Tested before the clip is looked at, so even the removal of an image answers
        // ResultNotFound when the scene has no such graph or the switch hides it.
        if (Core().switches.noShadeLoc || scene.FindGraph("shadeLoc") == hqhost::Scene::kNone) {
            return ResultNotFound;
        }
        if (!clip) {
            Detail("none");
            scene.RemoveImage(item_);
            return ResultOk;
        }
        int clipIndex = scene_.ItemIndex(clip);
        // The clip must be an item of this same scene and of the type "videoStill"; a pointer that
        // fails either test gets the same answer.
        if (clipIndex == hqhost::Scene::kNone ||
            !scene.IsA(clipIndex, scene.Types().Find("videoStill"))) {
            return ResultNoInterface;
        }
        Detail(scene.At(clipIndex).Ident());
        return scene.SetImage(item_, clipIndex) ? ResultOk : ResultFailed;
    }

    SceneFacade& SceneOf() const { return scene_; }
    int Index() const { return item_; }
    // A read-only view; changes go through scene_.Model() with item_ instead.
    const hqhost::Item& Model() const { return scene_.Model().At(item_); }

private:
    bool IsA(const char* typeName) const {
        const hqhost::Scene& scene = scene_.Model();
        return scene.IsA(item_, scene.Types().Find(typeName));
    }

    // Not owned: the scene facade must outlive this object.
    SceneFacade& scene_;
    int item_;
};

} // namespace hqhost
