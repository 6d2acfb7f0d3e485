// Item access of the scene saver: the scan over the host's item selection, the current item and
// its geometry, its type, its channels and its world transform.
#include <cstdint>

#include "common/object/global_cache.h"
#include "common/saver/host_call.h"
#include "common/saver/save_state.h"
#include "common/saver/scene_saver.h"

std::uint32_t CHqSceneSaver::ChannelIndex(const CHqUser_Item& item, const char* name, bool record) {
    std::uint32_t index = kHqNoChannel;
    hqresult code = item.ChannelLookup(name, &index);
    if (HqFailed(code)) {
        if (record) {
            state->status = code;
        }
        return kHqNoChannel;
    }
    return index;
}

void CHqSceneSaver::ResetItemScan() {
    if (state) {
        state->scanMode = 0;
    }
}

bool CHqSceneSaver::NextSelectedMesh() {
    if (!state) {
        return false;
    }
    auto** selection =
        static_cast<vt_IHqSelectionService**>(HqLookupService(IID_IHqSelectionService));
    std::uint32_t itemType = 0;
    if (selection == nullptr ||
        HqFailed(HqCall(selection, &vt_IHqSelectionService::LookupType, "item", &itemType))) {
        // Without the selection nothing can be chosen; an empty file must not pass for a save.
        state->status = ResultFailed;
        return false;
    }

    if (state->scanMode == 1) {
        ++state->scanIndex;
    } else {
        state->scanMode = 1;
        state->scanIndex = 0;
        std::uint32_t count = 0;
        // A selection the host cannot count is no empty one: a file without the mesh must not
        // pass for a save.
        const hqresult counted =
            HqCall(selection, &vt_IHqSelectionService::Count, itemType, &count);
        if (HqFailed(counted)) {
            state->status = counted;
            count = 0;
        }
        state->scanCount = count;
    }
    if (state->scanIndex >= state->scanCount) {
        return false;
    }
    void* packet = nullptr;
    const hqresult found =
        HqCall(selection, &vt_IHqSelectionService::ByIndex, itemType, state->scanIndex, &packet);
    if (HqFailed(found) || packet == nullptr) {
        state->status = HqFailed(found) ? found : ResultFailed;
        return false;
    }

    CHqUser_ItemPacketTranslation translation;
    void* object = nullptr;
    if (HqSucceeded(HqCall(selection, &vt_IHqSelectionService::Translation, itemType, &object)) &&
        object != nullptr) {
        (void)translation.Take(object); // tested on the next line
    }
    CHqUser_Item item;
    if (!translation.Test() || HqFailed(translation.Item(packet, item)) || !SetItem(item.Raw())) {
        state->status = ResultFailed;
        return false;
    }
    return HqItemIsA(state->item, state->meshType, &state->status);
}

bool CHqSceneSaver::BindItem(void* item) {
    if (item == nullptr || !state->item.Set(item)) {
        return false;
    }
    (void)state->itemTags.Set(item); // optional: an item without string tags has no tag values
    return true;
}

bool CHqSceneSaver::SetItem(void* item) {
    if (!state || !BindItem(item)) {
        return false;
    }
    const CHqUser_Item& current = state->item;

    if (HqItemIsA(current, state->triSurfType, &state->status)) {
        std::uint32_t channel = ChannelIndex(current, "surf", true);
        return HqSucceeded(
            state->editChannels.Object(current.Raw(), channel, state->triangleGroup));
    }
    if (HqItemIsA(current, state->meshInstType, &state->status)) {
        if (state->sceneService == nullptr) {
            return false;
        }
        CHqUser_Item source;
        void* object = nullptr;
        if (HqFailed(HqCall(state->sceneService, &vt_IHqSceneService::InstanceSource, current.Raw(),
                            &object)) ||
            object == nullptr || !source.Take(object)) {
            return false;
        }
        if (HqItemIsA(source, state->triSurfType, &state->status)) {
            // An instance of a triangle surface has no mesh: nothing of an earlier item's mesh
            // may be visited as its geometry.
            ForgetMesh();
            return true;
        }
        std::uint32_t channel = ChannelIndex(source, "mesh", false);
        if (channel == kHqNoChannel ||
            HqFailed(state->editChannels.Object(source.Raw(), channel, state->mesh))) {
            return false;
        }
        return PrepareMesh();
    }
    if (HqItemIsA(current, state->meshType, &state->status)) {
        std::uint32_t channel = ChannelIndex(current, "mesh", true);
        if (channel == kHqNoChannel ||
            HqFailed(state->editChannels.Object(current.Raw(), channel, state->mesh))) {
            return false;
        }
        return PrepareMesh();
    }
    return true;
}

void CHqSceneSaver::ForgetMesh() {
    state->maps.Clear();
    state->polygonTags.Clear();
    state->polygons.Clear();
    state->edges.Clear();
    state->points.Clear();
    state->mesh.Clear();
    state->selectedMap = 0;
    state->selectedDimension = 0;
}

bool CHqSceneSaver::PrepareMesh() {
    const CHqUser_Mesh& mesh = state->mesh;
    if (HqFailed(mesh.PointAccessor(state->points)) || HqFailed(mesh.EdgeAccessor(state->edges)) ||
        HqFailed(mesh.PolygonAccessor(state->polygons))) {
        return false;
    }
    // The new map accessor has no map selected yet.
    state->selectedMap = 0;
    state->selectedDimension = 0;
    if (HqFailed(mesh.MapAccessor(state->maps))) {
        return false;
    }
    return state->polygonTags.Set(state->polygons.Raw());
}

bool CHqSceneSaver::GetItem(CHqUser_Item& wrapper) {
    wrapper.Clear();
    if (state && state->item.Test()) {
        (void)wrapper.Set(state->item.Raw()); // answered by Test below
    }
    return wrapper.Test();
}

std::uint32_t CHqSceneSaver::ItemType() {
    std::uint32_t type = 0;
    if (!state) {
        return 0;
    }
    const hqresult code = state->item.Type(&type);
    if (HqFailed(code)) {
        // An item whose type the host cannot tell would be saved as something else.
        if (state->item.Test()) {
            state->status = code;
        }
        return 0;
    }
    return type;
}

const char* CHqSceneSaver::ItemName() {
    const char* name = nullptr;
    if (!state || !state->item.Test()) {
        return nullptr;
    }
    const hqresult code = state->item.Name(&name);
    // A name the host cannot give would be saved as another one.
    if (HqFailed(code)) {
        state->status = code;
        return nullptr;
    }
    return name;
}

const char* CHqSceneSaver::ItemIdent() {
    const char* ident = nullptr;
    if (!state || !state->item.Test()) {
        return nullptr;
    }
    const hqresult code = state->item.Ident(&ident);
    if (HqFailed(code)) {
        state->status = code;
        return nullptr;
    }
    return ident;
}

bool CHqSceneSaver::ItemIsA(const char* typeName) {
    if (!state || !state->item.Test()) {
        return false;
    }
    if (state->sceneService == nullptr) {
        state->status = ResultNoState;
        return false;
    }
    std::uint32_t type = 0;
    hqresult code = HqCall(state->sceneService, &vt_IHqSceneService::LookupType, typeName, &type);
    if (HqFailed(code)) {
        state->status = code;
        return false;
    }
    if (type == 0) {
        return false;
    }
    // The host answers 1 for an item of another type; a failed test must not pass for that, or a
    // layer the host could not test would be left out of a file reported as saved.
    const hqresult answer = state->item.Call(&vt_IHqItem::TestType, type);
    if (HqFailed(answer)) {
        state->status = answer;
        return false;
    }
    return answer == ResultOk;
}

template <class T, class Read> T CHqSceneSaver::ReadChannel(const char* name, Read read) {
    if (!state || !state->item.Test()) {
        return T();
    }
    std::uint32_t channel = ChannelIndex(state->item, name, true);
    if (channel == kHqNoChannel) {
        return T();
    }
    if (!state->editChannels.Test()) {
        state->status = ResultNoState;
        return T();
    }
    T value = T();
    hqresult code = (state->editChannels.*read)(state->item.Raw(), channel, &value);
    if (HqFailed(code)) {
        state->status = code;
        return T();
    }
    return value;
}

std::int32_t CHqSceneSaver::ReadIntChannel(const char* name) {
    return ReadChannel<std::int32_t>(name, &CHqUser_ChannelRead::Integer);
}

double CHqSceneSaver::ReadFloatChannel(const char* name) {
    return ReadChannel<double>(name, &CHqUser_ChannelRead::Double);
}

const char* CHqSceneSaver::ReadStringChannel(const char* name) {
    return ReadChannel<const char*>(name, &CHqUser_ChannelRead::String);
}

bool CHqSceneSaver::GetItemTransform(double* matrix, double* position) {
    if (!state) {
        return false;
    }
    CHqUser_Locator locator;
    if (!state->item.Test() || !locator.Set(state->item.Raw())) {
        state->status = ResultNoInterface;
        return false;
    }
    if (!state->evalChannels.Test()) {
        state->status = ResultNoState;
        return false;
    }
    hqresult code = locator.WorldTransform(state->evalChannels.Raw(), matrix, position);
    if (HqFailed(code)) {
        state->status = code;
        return false;
    }
    return true;
}
