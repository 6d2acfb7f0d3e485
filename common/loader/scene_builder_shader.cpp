#include "common/loader/scene_builder.h"

#include "common/object/hq_interface_ids.h"

namespace {

// The projection type of the texture locators the builder makes.
constexpr std::int32_t kLocatorProjection = 6;

} // namespace

std::uint32_t CHqSceneBuilder::PlacementParent(int placement) {
    if (placement == kPlaceUnderRender || placement == kPlaceInEnvironment) {
        groupIndex = FindSpecialItem(placement);
        groupKnown = true;
    }
    if (!groupKnown) {
        Fail(ResultNotFound);
    }
    return groupIndex;
}

std::uint32_t CHqSceneBuilder::PlacementPosition(int placement) const {
    // The position recorded at the start: every layer placed under the render item goes in front
    // of the default shader as it stood then.
    return placement == kPlaceUnderRender ? defaultShaderPosition : kHqAppend;
}

std::uint32_t CHqSceneBuilder::AddMaterial(const char* ptagText, int placement,
                                           const char* materialType) {
    const std::uint32_t parent = PlacementParent(placement);
    CreateItem(LookupType("mask"));
    ParentItem(parent, PlacementPosition(placement));
    const std::uint32_t maskIndex = currentIndex;
    SetStringChannel("ptag", ptagText);
    CreateItem(LookupType(materialType));
    ParentItem(maskIndex, kHqAppend);
    return maskIndex;
}

std::uint32_t CHqSceneBuilder::AddImageMap(const char* fileName, const char* effect,
                                           const char* uvMapName, int placement) {
    const std::uint32_t parent = PlacementParent(placement);
    CreateItem(LookupType("imageMap"));
    ParentItem(parent, PlacementPosition(placement));
    const std::uint32_t layerIndex = currentIndex;

    CHqUser_Texture texture;
    if (!texture.Set(item.Raw())) {
        Fail(ResultNoInterface);
    }
    // A layer without its effect would load as a layer of another kind, so a refusal fails.
    hqresult result = texture.SetEffect(effect);
    if (HqFailed(result)) {
        Fail(result);
    }

    void* clip = nullptr;
    result = (*sceneService)->ImageClip(sceneService, scene.Raw(), fileName, 0, &clip);
    if (result == ResultNotFound || result == ResultImageUnavailable) {
        // A file the host cannot make a clip of leaves the layer without an image.
        if (clip != nullptr) {
            HqRelease(clip);
        }
    } else if (HqFailed(result)) {
        Fail(result);
    } else {
        CHqUser_Item clipItem;
        if (!clipItem.Take(clip)) {
            Fail(ResultNoInterface);
        }
        RegisterItem(clipItem.Raw());
        result = texture.SetImage(clipItem.Raw());
        if (HqFailed(result)) {
            Fail(result);
        }
    }

    if (uvMapName != nullptr) {
        SelectItem(layerIndex);
        SelectItem(FindTextureLocator());
        SetStringChannel("uvMap", uvMapName);
        SetIntChannel("projType", kLocatorProjection);
    }
    SelectItem(layerIndex);
    return layerIndex;
}

std::uint32_t CHqSceneBuilder::FindTextureLocator() {
    if (!item.Test() || !IsA(item.Raw(), typeCodes[kTypeTextureLayer])) {
        return kNoItem;
    }
    void* layer = item.Raw();
    CHqUser_ItemGraph graph;
    BindItemGraph("shadeLoc", graph);
    std::uint32_t links = 0;
    // A failed count would make a second locator beside the one the layer has.
    hqresult result = graph.ForwardCount(layer, &links);
    if (HqFailed(result)) {
        Fail(result);
    }
    for (std::uint32_t n = 0; n < links; ++n) {
        CHqUser_Item target;
        result = graph.ForwardByIndex(layer, n, target);
        if (HqFailed(result)) {
            Fail(result);
        }
        if (!IsA(target.Raw(), typeCodes[kTypeTxtrLocator])) {
            continue;
        }
        for (std::uint32_t known = 0; known < items.size(); ++known) {
            if (items[known] == target.Raw()) {
                return known;
            }
        }
        return RegisterItem(target.Raw());
    }
    const std::uint32_t locator = CreateItem(LookupType("txtrLocator"));
    result = graph.AddLink(layer, items[locator]);
    if (HqFailed(result)) {
        Fail(result);
    }
    return locator;
}
