/*
 * Sets up the four method tables through which a plug-in reaches an ItemFacade and binds them to
 * the object in its constructor. The entries are matched to each interface structure by position,
 * so their order must follow its declaration, with the shared standard operations first.
 */
#include "host/facade/item_facade.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_scene_interfaces.h"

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

} // namespace

// All four faces are registered for an item of any type; ItemFacade::FindFace then hides the
// locator and texture faces where they do not apply. IHqItem stands first and so also answers
// IID_IHqUnknown.
ItemFacade::ItemFacade(HostCore& core, SceneFacade& scene, int item)
    : FacedObject(core, "Item", true,
                  {{&IID_IHqItem, &kItemTable},
                   {&IID_IHqStringTag, &kTagTable},
                   {&IID_IHqLocator, &kLocatorTable},
                   {&IID_IHqTexture, &kTextureTable}}),
      scene_(scene), item_(item) {
    // The label is the identity text and not the name, so a later SetName leaves it as it is.
    SetLabel(scene.Model().At(item).Ident());
}

} // namespace hqhost
