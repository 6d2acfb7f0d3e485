#include "host/facade/context_facade.h"

#include "host/facade/host_core.h"
#include "host/facade/identifier_service_facade.h"
#include "host/facade/log_facades.h"
#include "host/facade/message_facades.h"
#include "host/facade/scene_service_facade.h"
#include "host/facade/selection_facades.h"
#include "host/facade/thread_service_facade.h"

#include "common/object/hq_interface_ids.h"

namespace hqhost {

namespace {

// The context has no operations of its own beyond the standard three.
const vt_IHqUnknown kContextTable = kFaceUnknown;

const FaceSpec kFaces[] = {{&IID_IHqUnknown, &kContextTable}};

} // namespace

ContextFacade::ContextFacade(HostCore& core) : FacedObject(core, "Context", true, kFaces) {}

template <class T> T& ContextFacade::Service(T*& slot) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!slot) {
        slot = &Core().Make<T>();
    }
    return *slot;
}

IdentifierServiceFacade& ContextFacade::Identifiers() {
    return Service(identifiers_);
}
ThreadServiceFacade& ContextFacade::Threads() {
    return Service(threads_);
}
SceneServiceFacade& ContextFacade::Scenes() {
    return Service(scenes_);
}
SelectionServiceFacade& ContextFacade::Selection() {
    return Service(selection_);
}
LogServiceFacade& ContextFacade::Logs() {
    return Service(logs_);
}
MessageServiceFacade& ContextFacade::Messages() {
    return Service(messages_);
}

hqresult ContextFacade::Query(const HqGuid& iid, void** out) {
    HostObject* service = nullptr;
    if (iid == IID_IHqUnknown) {
        service = this;
    } else if (iid == IID_IHqIdentifierService) {
        service = &Identifiers();
    } else if (iid == IID_IHqThreadService && !Core().switches.noThreadService) {
        service = &Threads();
    } else if (iid == IID_IHqSceneService) {
        service = &Scenes();
    } else if (iid == IID_IHqSelectionService) {
        service = &Selection();
    } else if (iid == IID_IHqLogService) {
        service = &Logs();
    } else if (iid == IID_IHqMessageService) {
        service = &Messages();
    }
    if (!service) {
        *out = nullptr;
        return ResultNoInterface;
    }
    return Core().HandOut(*service, service == this ? IID_IHqUnknown : iid, out);
}

} // namespace hqhost
