#include "host/facade/item_facade.h"

#include "host/facade/channel_facades.h"
#include "host/facade/dispatch.h"
#include "host/facade/host_core.h"
#include "host/facade/scene_facade.h"
#include "host/model/four_cc.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_scene_interfaces.h"

#include <algorithm>

namespace hqhost {

namespace {

using Self = ItemFacade;

const vt_IHqItem kItemTable = {
    kFaceUnknown,
    HQ_HOST_OP(Self, "Item.Type", Type),
    HQ_HOST_OP(Self, "Item.TestType", TestType),
    HQ_HOST_OP(Self, "Item.Ident", Ident),
    HQ_HOST_OP(Self, "Item.Name", Name),
    HQ_HOST_OP(Self, "Item.SetName", SetName),
    HQ_HOST_OP(Self, "Item.Scene", Scene),
    HQ_HOST_OP(Self, "Item.Parent", Parent),
    HQ_HOST_OP(Self, "Item.SetParent", SetParent),
    HQ_HOST_OP(Self, "Item.ChildCount", ChildCount),
    HQ_HOST_OP(Self, "Item.ChildByIndex", ChildByIndex),
    HQ_HOST_OP(Self, "Item.ChannelLookup", ChannelLookup),
    HQ_HOST_OP(Self, "Item.ChannelCount", ChannelCount),
    HQ_HOST_OP(Self, "Item.ChannelName", ChannelName),
};

const vt_IHqStringTag kTagTable = {
    kFaceUnknown,
    HQ_HOST_OP(Self, "StringTag.Get", TagGet),
    HQ_HOST_OP(Self, "StringTag.Set", TagSet),
    HQ_HOST_OP(Self, "StringTag.Count", TagCount),
    HQ_HOST_OP(Self, "StringTag.ByIndex", TagByIndex),
};

const vt_IHqLocator kLocatorTable = {
    kFaceUnknown,
    HQ_HOST_OP(Self, "Locator.WorldTransform", WorldTransform),
};

const vt_IHqTexture kTextureTable = {
    kFaceUnknown,
    HQ_HOST_OP(Self, "Texture.SetEffect", SetEffect),
    HQ_HOST_OP(Self, "Texture.SetImage", SetImage),
};

const FaceSpec kFaces[] = {{&IID_IHqItem, &kItemTable},
                           {&IID_IHqStringTag, &kTagTable},
                           {&IID_IHqLocator, &kLocatorTable},
                           {&IID_IHqTexture, &kTextureTable}};

} // namespace

ItemFacade::ItemFacade(HostCore& core, SceneFacade& scene, int item)
    : FacedObject(core, "Item", true, kFaces), scene_(scene), item_(item) {
    SetLabel(scene.Model().At(item).Ident());
}

const Item& ItemFacade::Model() const {
    return scene_.Model().At(item_);
}

bool ItemFacade::IsA(const char* typeName) const {
    const hqhost::Scene& scene = scene_.Model();
    return scene.IsA(item_, scene.Types().Find(typeName));
}

FaceRecord* ItemFacade::FindFace(const HqGuid& iid) {
    if ((iid == IID_IHqLocator && !Model().IsLocator()) ||
        (iid == IID_IHqTexture && !IsA("textureLayer"))) {
        return nullptr;
    }
    return FacedObject::FindFace(iid);
}

hqresult ItemFacade::Type(std::uint32_t* type) {
    return GiveOut(type, scene_.Model().Types().Type(Model().Type()).code);
}

hqresult ItemFacade::TestType(std::uint32_t type) {
    int base = scene_.Model().Types().FindByCode(type);
    return base >= 0 && scene_.Model().IsA(item_, base) ? ResultOk : ResultNoValue;
}

hqresult ItemFacade::Ident(const char** ident) {
    return GiveOut(ident, Model().Ident().c_str());
}

hqresult ItemFacade::Name(const char** name) {
    return GiveOut(name, Model().Name().c_str());
}

hqresult ItemFacade::SetName(const char* name) {
    if (!name) {
        return ResultFailed;
    }
    Detail(name);
    scene_.Model().SetName(item_, name);
    return ResultOk;
}

hqresult ItemFacade::Scene(void** scene) {
    return HandOutInto(scene, [this]() -> HostObject& { return scene_; });
}

hqresult ItemFacade::Parent(void** parent) {
    if (!Cleared(parent)) {
        return ResultFailed;
    }
    int index = Model().Parent();
    if (index == hqhost::Scene::kNone) {
        return ResultNotFound;
    }
    *parent = Core().HandOut(scene_.Item(index));
    return ResultOk;
}

hqresult ItemFacade::SetParent(void* parent, std::uint32_t position) {
    int parentIndex = hqhost::Scene::kNone;
    if (parent) {
        parentIndex = scene_.ItemIndex(parent);
        if (parentIndex == hqhost::Scene::kNone) {
            return ResultNoInterface;
        }
    }
    hqhost::Scene& scene = scene_.Model();
    std::size_t at = hqhost::Scene::kAppend;
    if (position != kHqAppend && parentIndex != hqhost::Scene::kNone) {
        std::size_t siblings = scene.At(parentIndex).Children().size();
        if (Model().Parent() == parentIndex) {
            --siblings;
        }
        // A position past the end appends, as the interface promises.
        if (position <= siblings) {
            at = position;
        }
    }
    Detail((parentIndex == hqhost::Scene::kNone ? std::string("none")
                                                : scene.At(parentIndex).Ident()) +
           ", " + (at == hqhost::Scene::kAppend ? std::string("append") : std::to_string(at)));
    return scene.SetParent(item_, parentIndex, at) ? ResultOk : ResultFailed;
}

hqresult ItemFacade::ChildCount(std::uint32_t* count) {
    return GiveOut(count, Model().Children().size());
}

hqresult ItemFacade::ChildByIndex(std::uint32_t index, void** child) {
    if (!Cleared(child)) {
        return ResultFailed;
    }
    const auto& children = Model().Children();
    if (index >= children.size()) {
        return ResultOutOfBounds;
    }
    *child = Core().HandOut(scene_.Item(children[index]));
    return ResultOk;
}

hqresult ItemFacade::ChannelLookup(const char* name, std::uint32_t* index) {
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

hqresult ItemFacade::ChannelCount(std::uint32_t* count) {
    return GiveOut(count, scene_.Model().Types().Type(Model().Type()).channels.size());
}

hqresult ItemFacade::ChannelName(std::uint32_t index, const char** name) {
    if (!Cleared(name)) {
        return ResultFailed;
    }
    const auto& channels = scene_.Model().Types().Type(Model().Type()).channels;
    if (index >= channels.size()) {
        return ResultOutOfBounds;
    }
    *name = channels[index].name.c_str();
    return ResultOk;
}

hqresult ItemFacade::TagGet(std::uint32_t code, const char** text) {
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

hqresult ItemFacade::TagSet(std::uint32_t code, const char* text) {
    Detail(Code4Text(code) + " = " + (text ? text : "(removed)"));
    if (text) {
        scene_.Model().SetTag(item_, code, text);
    } else {
        scene_.Model().RemoveTag(item_, code);
    }
    return ResultOk;
}

hqresult ItemFacade::TagCount(std::uint32_t* count) {
    return GiveOut(count, Model().Tags().size());
}

hqresult ItemFacade::TagByIndex(std::uint32_t index, std::uint32_t* code, const char** text) {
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

hqresult ItemFacade::WorldTransform(void* channelReader, double* matrix, double* position) {
    if (!matrix || !position) {
        return ResultFailed;
    }
    ChannelReadFacade* reader = Core().ResolveAs<ChannelReadFacade>(channelReader);
    if (!reader || &reader->SceneOf() != &scene_) {
        return ResultNoInterface;
    }
    const Transform& transform = Model().WorldTransform();
    std::copy(transform.matrix.begin(), transform.matrix.end(), matrix);
    std::copy(transform.position.begin(), transform.position.end(), position);
    return ResultOk;
}

hqresult ItemFacade::SetEffect(const char* effect) {
    if (!effect) {
        return ResultFailed;
    }
    Detail(effect);
    return scene_.Model().SetEffect(item_, effect) ? ResultOk : ResultFailed;
}

hqresult ItemFacade::SetImage(void* clip) {
    hqhost::Scene& scene = scene_.Model();
    if (Core().switches.noShadeLoc || scene.FindGraph("shadeLoc") == hqhost::Scene::kNone) {
        return ResultNotFound;
    }
    if (!clip) {
        Detail("none");
        scene.RemoveImage(item_);
        return ResultOk;
    }
    int clipIndex = scene_.ItemIndex(clip);
    if (clipIndex == hqhost::Scene::kNone ||
        !scene.IsA(clipIndex, scene.Types().Find("videoStill"))) {
        return ResultNoInterface;
    }
    Detail(scene.At(clipIndex).Ident());
    return scene.SetImage(item_, clipIndex) ? ResultOk : ResultFailed;
}

} // namespace hqhost
