// The shader-tree scan of the scene saver: the layers below the render item that apply to one
// polygon tag, handed out one at a time, and the image clip of a texture layer.
#include <cstdint>
#include <cstring>
#include <string>

#include "common/saver/save_state.h"
#include "common/saver/scene_saver.h"

bool CHqSceneSaver::ScanShaderTree(const char* ptag, const char* itemIdent) {
    if (!state) {
        return false;
    }
    state->layers.clear();
    state->scanMode = 0;
    CHqUser_Item render;
    if (HqFailed(state->scene.ItemOfType(state->polyRenderType, render))) {
        return false;
    }
    if (!CollectLayers(render, ptag, itemIdent)) {
        return false;
    }
    state->scanMode = 3;
    state->scanIndex = 0;
    return true;
}

bool CHqSceneSaver::CollectLayers(const CHqUser_Item& group, const char* ptag,
                                  const char* itemIdent) {
    std::uint32_t childCount = 0;
    hqresult code = group.ChildCount(&childCount);
    if (HqFailed(code)) {
        state->status = code;
        return false;
    }
    CHqUser_ItemGraph graph;
    (void)state->scene.GraphByName("shadeLoc", graph);

    for (std::uint32_t index = 0; index < childCount; ++index) {
        CHqUser_Item child;
        if (HqFailed(group.ChildByIndex(index, child))) {
            return false;
        }
        if (!HqItemIsA(child, state->maskType, &state->status)) {
            if (state->subsetItems.Test() && !state->subsetItems.Contains(child.Raw())) {
                continue;
            }
            state->layers.emplace_back();
            // An entry that cannot be bound ends the scan when NextShaderLayer reaches it.
            (void)state->layers.back().Set(child.Raw());
            continue;
        }

        const char* text = nullptr;
        code = state->editChannels.String(child.Raw(), ChannelIndex(child, "ptag", false), &text);
        if (HqFailed(code)) {
            state->status = code;
            return false;
        }
        // The host's text lives only until the next read; the decision below reads more.
        std::string tag = text != nullptr ? text : "";
        if (!tag.empty() && (ptag == nullptr || tag != ptag)) {
            continue;
        }
        if (DescendInto(child, tag, itemIdent, graph) && !CollectLayers(child, ptag, itemIdent)) {
            return false;
        }
    }
    return true;
}

bool CHqSceneSaver::DescendInto(const CHqUser_Item& group, const std::string& tag,
                                const char* itemIdent, const CHqUser_ItemGraph& graph) {
    // A group that applies to one item is searched only for that item; one that applies to no
    // item, only when the scan is not for a particular item.
    bool descend = itemIdent == nullptr;
    std::uint32_t links = 0;
    if (!graph.Test() || HqFailed(graph.ForwardCount(group.Raw(), &links)) || links == 0) {
        return descend;
    }
    CHqUser_Item linked;
    const char* ident = nullptr;
    if (HqFailed(graph.ForwardByIndex(group.Raw(), 0, linked)) || HqFailed(linked.Ident(&ident))) {
        return descend;
    }
    if (itemIdent != nullptr) {
        return ident != nullptr && std::strcmp(ident, itemIdent) == 0;
    }
    return ident == nullptr || tag.empty();
}

bool CHqSceneSaver::NextShaderLayer() {
    if (!state) {
        return false;
    }
    if (state->scanMode != 3 && !ScanShaderTree(nullptr, nullptr)) {
        return false;
    }
    if (state->scanIndex >= state->layers.size()) {
        return false;
    }
    const CHqUser_Item& layer = state->layers[state->scanIndex];
    ++state->scanIndex;
    return state->item.Set(layer.Raw());
}

const char* CHqSceneSaver::LayerEffect() {
    return ReadStringChannel("effect");
}

bool CHqSceneSaver::SelectLayerImage() {
    if (!state || !HqItemIsA(state->item, state->textureLayerType, &state->status)) {
        return false;
    }
    std::uint32_t links = 0;
    if (HqFailed(state->shadeLocGraph.ForwardCount(state->item.Raw(), &links))) {
        links = 0;
    }
    for (std::uint32_t index = 0; index < links; ++index) {
        CHqUser_Item linked;
        if (HqFailed(state->shadeLocGraph.ForwardByIndex(state->item.Raw(), index, linked))) {
            continue;
        }
        if (HqItemIsA(linked, state->videoStillType, &state->status)) {
            return state->item.Set(linked.Raw());
        }
    }
    return false;
}
