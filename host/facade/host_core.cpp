/*
 * Hands facade objects to the plug-in and keeps the ones the host itself holds. The HandOut forms
 * end in the one that counts the reference, so a face leaves with exactly one added. The context,
 * the scene facades and the identifier copies are made on demand under one mutex.
 */
#include "host/facade/host_core.h"

#include "host/facade/context_facade.h"
#include "host/facade/scene_facade.h"

#include "common/object/hq_interface_ids.h"

namespace hqhost {

void* HostCore::HandOut(HostObject& object, FaceRecord* face) {
    if (!face) {
        return nullptr;
    }
    registry_.NoteFace(face);
    object.refCount.fetch_add(1);
    object.everReferenced.store(true);
    return face;
}

void* HostCore::HandOut(HostObject& object) {
    return HandOut(object, object.FindFace(IID_IHqUnknown));
}

hqresult HostCore::HandOut(HostObject& object, const HqGuid& iid, void** out) {
    *out = HandOut(object, object.FindFace(iid));
    return *out ? ResultOk : ResultNoInterface;
}

void HostCore::HostHold(HostObject& object) {
    // Counted in both: hostRefs is the floor below which the plug-in's Release cannot take
    // refCount.
    object.hostRefs.fetch_add(1);
    object.refCount.fetch_add(1);
    object.everReferenced.store(true);
}

ContextFacade& HostCore::Context() {
    // The mutex is held while the object is made and is not recursive, so a facade constructor
    // must not call Context, FacadeOf or HostIdentifier.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!context_) {
        context_ = &Make<ContextFacade>();
        HostHold(*context_);
    }
    return *context_;
}

SceneFacade& HostCore::FacadeOf(Scene& scene) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = sceneFacades_.find(&scene);
    if (it != sceneFacades_.end()) {
        return *it->second;
    }
    SceneFacade& facade = Make<SceneFacade>(scene);
    HostHold(facade);
    sceneFacades_.emplace(&scene, &facade);
    return facade;
}

const HqGuid* HostCore::HostIdentifier(const HqGuid& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const HqGuid& kept : identifiers_) {
        if (kept == id) {
            return &kept;
        }
    }
    // A deque keeps the addresses of its elements when it grows at the end, so pointers given out
    // earlier stay valid.
    identifiers_.push_back(id);
    return &identifiers_.back();
}

} // namespace hqhost
