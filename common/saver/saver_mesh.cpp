// Mesh traversal of the scene saver: visits of the current item's points, edges and polygons,
// queries of the element being visited, and the selection of the vertex map they read.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/object/global_cache.h"
#include "common/object/visitor.h"
#include "common/saver/host_call.h"
#include "common/saver/mesh_visitors.h"
#include "common/saver/save_state.h"
#include "common/saver/scene_saver.h"

namespace {

// A count read through one of the host's count operations; a count the host cannot give is 0,
// so that it adds nothing to the progress total.
template <class Wrapper>
std::uint32_t CountOf(const Wrapper& wrapper, hqresult (Wrapper::*read)(std::uint32_t*) const) {
    std::uint32_t count = 0;
    return HqSucceeded((wrapper.*read)(&count)) ? count : 0;
}

// The host's code of a query of the element being visited, noted in the status when it failed.
template <class Accessor>
[[nodiscard]] hqresult Noted(CHqSaveState& state, const Accessor& accessor, hqresult code) {
    state.NoteFailure(accessor, code);
    return code;
}

} // namespace

bool CHqSceneSaver::IsMeshLike() {
    // The type test is asked for every element visited: a test the host fails (not 1, another
    // type) would make the element's values go unread, so it goes into the status.
    return HqItemIsA(state->item, state->meshType, &state->status) ||
           HqItemIsA(state->item, state->meshInstType, &state->status);
}

bool CHqSceneSaver::IsTriangleSurface() {
    return HqItemIsA(state->item, state->triSurfType, &state->status);
}

template <class Accessor>
hqresult CHqSceneSaver::Enumerate(const Accessor& accessor, CHqImpl_AbstractVisitor& visitor,
                                  bool recordFailure) {
    CHqInst_OneVisitor<CHqGenericVisitor> adapter(visitor);
    if (adapter.HostVisitor() == nullptr) {
        // Handing the host no visitor would visit nothing and look like an empty mesh.
        state->status = ResultFailed;
        return ResultFailed;
    }
    hqresult code = accessor.Enumerate(adapter.HostVisitor(), 0, nullptr);
    adapter.RaiseKept();
    // The host stops an enumeration that a visitor stops with success; a failure here is the
    // host's own and means elements went unvisited.
    if (recordFailure && HqFailed(code)) {
        state->status = code;
    }
    return code;
}

void CHqSceneSaver::VisitPoints() {
    if (!state) {
        return;
    }
    bool meshLike = IsMeshLike();
    bool surface = !meshLike && IsTriangleSurface();
    if (!state->writingPass) {
        std::uint32_t count = 0;
        if (meshLike && state->mesh.Test()) {
            count = CountOf(state->mesh, &CHqUser_Mesh::PointCount);
        } else if (surface) {
            count = WalkSurfaces(false);
        }
        state->stepCount += count;
        return;
    }
    if (meshLike) {
        if (!state->points.Test()) {
            return;
        }
        CPointVisitor visitor(*this);
        (void)Enumerate(state->points, visitor, true); // a failure is in the status
    } else if (surface) {
        WalkSurfaces(true);
    }
}

std::uint32_t CHqSceneSaver::WalkSurfaces(bool visit) {
    std::uint32_t total = 0;
    if (!state->triangleGroup.Test()) {
        return 0;
    }
    for (std::uint32_t index = 0;; ++index) {
        state->triangleSurface.Clear();
        if (HqFailed(state->triangleGroup.ByIndex(index, state->triangleSurface))) {
            break;
        }
        std::uint32_t pointCount =
            CountOf(state->triangleSurface, &CHqUser_TriangleSurface::PointCount);
        // Nothing uses the triangle count, but a save asks the host the same questions it always
        // has: the count stays in its sequence of calls.
        std::uint32_t triangleCount = 0;
        (void)state->triangleSurface.TriangleCount(&triangleCount);
        total += pointCount;
        if (!visit || !FindPositionFeature()) {
            continue;
        }
        for (state->surfacePoint = 0; state->surfacePoint < pointCount; ++state->surfacePoint) {
            Step();
            OnPoint();
        }
    }
    return total;
}

bool CHqSceneSaver::FindPositionFeature() {
    for (state->featureIndex = 0;; ++state->featureIndex) {
        std::uint32_t type = 0;
        const char* name = nullptr;
        std::uint32_t dimension = 0;
        const float* values = nullptr;
        if (HqFailed(state->triangleSurface.FeatureByIndex(state->featureIndex, &type, &name,
                                                           &dimension, &values))) {
            return false;
        }
        if (type == kFeaturePosition) {
            return true;
        }
    }
}

void CHqSceneSaver::VisitEdges() {
    if (!state || !IsMeshLike()) {
        return;
    }
    if (!state->writingPass) {
        if (state->mesh.Test()) {
            state->stepCount += CountOf(state->mesh, &CHqUser_Mesh::EdgeCount);
        }
        return;
    }
    if (!state->edges.Test()) {
        return;
    }
    CEdgeVisitor visitor(*this);
    (void)Enumerate(state->edges, visitor, true); // a failure is in the status
}

void CHqSceneSaver::VisitPolygons() {
    if (!state || !state->mesh.Test()) {
        return;
    }
    if (!state->writingPass) {
        state->stepCount += CountOf(state->mesh, &CHqUser_Mesh::PolygonCount);
        return;
    }
    if (!state->polygons.Test()) {
        return;
    }
    CPolyVisitor visitor(*this);
    (void)Enumerate(state->polygons, visitor, true); // a failure is in the status
}

void CHqSceneSaver::PointPosition(float* out) {
    if (!state) {
        return;
    }
    if (IsMeshLike()) {
        double position[3];
        if (HqFailed(Noted(*state, state->points, state->points.Position(position)))) {
            return;
        }
        for (int i = 0; i < 3; ++i) {
            out[i] = float(position[i]);
        }
        return;
    }
    if (!IsTriangleSurface()) {
        return;
    }
    std::uint32_t pointCount = 0;
    if (HqFailed(state->triangleSurface.PointCount(&pointCount)) ||
        state->surfacePoint >= pointCount) {
        return;
    }
    std::uint32_t type = 0;
    const char* name = nullptr;
    std::uint32_t dimension = 0;
    const float* values = nullptr;
    // Only a position array of three floats per point can be read as positions; anything else
    // would read past the host's array.
    if (HqFailed(state->triangleSurface.FeatureByIndex(state->featureIndex, &type, &name,
                                                       &dimension, &values)) ||
        values == nullptr || dimension != 3) {
        return;
    }
    const float* p = values + std::size_t(3) * state->surfacePoint;
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
}

bool CHqSceneSaver::ReadWideMapValue(bool polygon, float* out, std::size_t count, HqPointId point) {
    const std::size_t dimension = state->selectedDimension;
    std::vector<float> wide(dimension, 0.0f);
    if (!state->AskMapValue(polygon, wide.data(), point)) {
        return false;
    }
    std::copy_n(wide.begin(), std::min(count, dimension), out);
    return true;
}

HqEdgeId CHqSceneSaver::EdgeId() {
    HqEdgeId edge = 0;
    if (!state || HqFailed(state->edges.Id(&edge))) {
        return 0;
    }
    return edge;
}

bool CHqSceneSaver::RememberSelectedMap(std::uint32_t type) {
    state->selectedMap = 0;
    state->selectedDimension = 0;
    HqMapId map = 0;
    std::uint32_t current = 0;
    std::uint32_t dimension = 0;
    // A map of another type may still be current when the host found none of this type. The
    // host failing to identify or describe the current map is no absence of one: that goes into
    // the status.
    if (HqFailed(Noted(*state, state->maps, state->maps.Id(&map))) || map == 0 ||
        HqFailed(Noted(*state, state->maps, state->maps.Type(&current))) || current != type ||
        HqFailed(Noted(*state, state->maps, state->maps.Dimension(&dimension)))) {
        return false;
    }
    state->selectedMap = map;
    state->selectedDimension = dimension;
    return true;
}

bool CHqSceneSaver::SelectVertexMap(std::uint32_t type, const char* name) {
    if (!state || !state->maps.Test()) {
        return false;
    }
    if (name != nullptr) {
        const hqresult code = state->maps.SelectByName(type, name);
        if (HqFailed(code)) {
            // The host answers a name it does not have with ResultNotFound; any other failure
            // is no absence of the map, and its values would go unsaved without a word.
            if (code != ResultNotFound) {
                state->NoteFailure(state->maps, code);
            }
            state->selectedMap = 0;
            state->selectedDimension = 0;
            return false;
        }
        return RememberSelectedMap(type);
    }
    // Unfiltered, the enumeration could stop on a map of another type and the maps of this
    // type would go unused without a word: a filter the host fails goes into the status.
    if (HqFailed(Noted(*state, state->maps, state->maps.FilterByType(type)))) {
        state->selectedMap = 0;
        state->selectedDimension = 0;
        return false;
    }
    // The visitor stops the host on the first map by failing, so a failure is the host's own
    // only when the visitor never ran; a sound enumeration that never ran it found no map.
    CNotingFirstMapVisitor visitor;
    const hqresult code = Enumerate(state->maps, visitor, false);
    if (!visitor.ran) {
        if (HqFailed(code)) {
            state->status = code;
        }
        state->selectedMap = 0;
        state->selectedDimension = 0;
        return false;
    }
    return RememberSelectedMap(type);
}

bool CHqSceneSaver::SelectPickedVertexMap(std::uint32_t type) {
    if (!state) {
        return false;
    }
    auto** selection =
        static_cast<vt_IHqSelectionService**>(HqLookupService(IID_IHqSelectionService));
    std::uint32_t vmapType = 0;
    if (selection == nullptr ||
        HqFailed(HqCall(selection, &vt_IHqSelectionService::LookupType, "vmap", &vmapType))) {
        return false;
    }
    CHqUser_VMapPacketTranslation translation;
    void* object = nullptr;
    if (HqFailed(HqCall(selection, &vt_IHqSelectionService::Translation, vmapType, &object)) ||
        object == nullptr || !translation.Take(object)) {
        return false;
    }
    std::uint32_t count = 0;
    if (HqFailed(HqCall(selection, &vt_IHqSelectionService::Count, vmapType, &count))) {
        return false;
    }
    for (std::uint32_t index = count; index-- > 0;) {
        void* packet = nullptr;
        if (HqFailed(
                HqCall(selection, &vt_IHqSelectionService::ByIndex, vmapType, index, &packet)) ||
            packet == nullptr) {
            continue;
        }
        std::uint32_t picked = 0;
        if (HqFailed(translation.MapType(packet, &picked)) || picked != type) {
            continue;
        }
        const char* name = nullptr;
        if (HqFailed(translation.MapName(packet, &name))) {
            name = nullptr;
        }
        return SelectVertexMap(type, name);
    }
    return false;
}
