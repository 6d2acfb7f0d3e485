#include "common/saver/save_state.h"

#include "common/object/global_cache.h"
#include "common/saver/host_call.h"

namespace {

// The host's code of the type name, 0 when it has none. The host answers a name it does not know
// with ResultNotFound; any other failure is the host failing, and goes into failure (the first
// one is kept), since a code left at 0 would pass over every item of that type.
std::uint32_t LookupType(vt_IHqSceneService** service, const char* name, hqresult& failure) {
    std::uint32_t code = 0;
    if (service == nullptr) {
        return 0;
    }
    const hqresult answer = HqCall(service, &vt_IHqSceneService::LookupType, name, &code);
    if (HqFailed(answer)) {
        if (answer != ResultNotFound && HqSucceeded(failure)) {
            failure = answer;
        }
        return 0;
    }
    return code;
}

} // namespace

CHqSaveState::CHqSaveState(void* source, bool acceptsSubset) {
    sceneService = static_cast<vt_IHqSceneService**>(HqLookupService(IID_IHqSceneService));
    hqresult lookupFailure = ResultOk;
    meshType = LookupType(sceneService, "mesh", lookupFailure);
    meshInstType = LookupType(sceneService, "meshInst", lookupFailure);
    triSurfType = LookupType(sceneService, "triSurf", lookupFailure);
    polyRenderType = LookupType(sceneService, "polyRender", lookupFailure);
    maskType = LookupType(sceneService, "mask", lookupFailure);
    textureLayerType = LookupType(sceneService, "textureLayer", lookupFailure);
    videoStillType = LookupType(sceneService, "videoStill", lookupFailure);

    CHqUser_SceneSubset subset;
    if (acceptsSubset && source != nullptr && subset.Set(source)) {
        (void)subset.Scene(scene);
        (void)subset.Items(subsetItems);
    } else if (source != nullptr) {
        (void)scene.Set(source); // an unbound scene is the status below
    }

    bool bound = false;
    if (scene.Test()) {
        bool edit = HqSucceeded(scene.ChannelReader("edit", 0.0, editChannels));
        bool eval = HqSucceeded(scene.ChannelReader(nullptr, 0.0, evalChannels));
        bool graph = HqSucceeded(scene.GraphByName("shadeLoc", shadeLocGraph));
        bound = edit && eval && graph;
    }
    status = bound ? lookupFailure : ResultNoState;
}

bool HqItemIsA(const CHqUser_Item& item, std::uint32_t type, hqresult* status) {
    if (type == 0 || !item.Test()) {
        return false;
    }
    const hqresult answer = item.Call(&vt_IHqItem::TestType, type);
    if (HqFailed(answer) && status != nullptr) {
        *status = answer;
    }
    return answer == ResultOk;
}
