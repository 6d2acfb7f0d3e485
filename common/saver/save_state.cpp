#include "common/saver/save_state.h"

#include "common/object/global_cache.h"
#include "common/saver/host_call.h"

namespace {

std::uint32_t LookupType(vt_IHqSceneService** service, const char* name) {
    std::uint32_t code = 0;
    if (service == nullptr ||
        HqFailed(HqCall(service, &vt_IHqSceneService::LookupType, name, &code)))
        return 0;
    return code;
}

} // namespace

CHqSaveState::CHqSaveState(void* source, bool acceptsSubset) {
    sceneService = static_cast<vt_IHqSceneService**>(HqLookupService(IID_IHqSceneService));
    meshType = LookupType(sceneService, "mesh");
    meshInstType = LookupType(sceneService, "meshInst");
    triSurfType = LookupType(sceneService, "triSurf");
    polyRenderType = LookupType(sceneService, "polyRender");
    maskType = LookupType(sceneService, "mask");
    textureLayerType = LookupType(sceneService, "textureLayer");
    videoStillType = LookupType(sceneService, "videoStill");

    CHqUser_SceneSubset subset;
    if (acceptsSubset && source != nullptr && subset.Set(source)) {
        (void)subset.Scene(scene);
        (void)subset.Items(subsetItems);
    } else if (source != nullptr) {
        scene.Set(source);
    }

    bool bound = false;
    if (scene.Test()) {
        bool edit = HqSucceeded(scene.ChannelReader("edit", 0.0, editChannels));
        bool eval = HqSucceeded(scene.ChannelReader(nullptr, 0.0, evalChannels));
        bool graph = HqSucceeded(scene.GraphByName("shadeLoc", shadeLocGraph));
        bound = edit && eval && graph;
    }
    status = bound ? ResultOk : ResultNoState;
}

bool HqItemIsA(const CHqUser_Item& item, std::uint32_t type, hqresult* status) {
    if (type == 0 || !item.Test())
        return false;
    const hqresult answer = item.Call(&vt_IHqItem::TestType, type);
    if (HqFailed(answer) && status != nullptr)
        *status = answer;
    return answer == ResultOk;
}
