#include "host/facade/context_facade.h"

#include "host/facade/host_core.h"

#include "common/object/hq_interface_ids.h"

namespace hqhost {

namespace {

// The context has no operations of its own beyond the standard three.
const vt_IHqUnknown kContextTable = kFaceUnknown;

} // namespace

ContextFacade::ContextFacade(HostCore& core)
    : FacedObject(core, "Context", true, {{&IID_IHqUnknown, &kContextTable}}) {}

HostObject& ContextFacade::Service(HostObject*& slot, HostObject& (*make)(HostCore&)) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!slot) {
        slot = &make(Core());
    }
    return *slot;
}

hqresult ContextFacade::Query(const HqGuid& iid, void** out) {
    HostObject* service = nullptr;
    if (iid == IID_IHqUnknown) {
        service = this;
    } else if (iid == IID_IHqIdentifierService) {
        service = &Service(identifiers_, MakeIdentifierService);
    } else if (iid == IID_IHqThreadService && !Core().switches.noThreadService) {
        service = &Service(threads_, MakeThreadService);
    } else if (iid == IID_IHqSceneService) {
        service = &Service(scenes_, MakeSceneService);
    } else if (iid == IID_IHqSelectionService) {
        service = &Service(selection_, MakeSelectionService);
    } else if (iid == IID_IHqLogService) {
        service = &Service(logs_, MakeLogService);
    } else if (iid == IID_IHqMessageService) {
        service = &Service(messages_, MakeMessageService);
    }
    if (!service) {
        *out = nullptr;
        return ResultNoInterface;
    }
    return Core().HandOut(*service, service == this ? IID_IHqUnknown : iid, out);
}

} // namespace hqhost
