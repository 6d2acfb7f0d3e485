/*
 * Answers requests for host services by identifier. A fixed table pairs each service identifier
 * with the function that makes the service, and services_ has one slot per table entry, in the
 * same order. A query finds the entry, fills its slot if still empty, and lets the core hand the
 * object out with a reference.
 */
#include "host/facade/context_facade.h"

#include "host/facade/host_core.h"

#include "common/object/hq_interface_ids.h"

namespace hqhost {

namespace {

// Each service the context answers, and what makes it.
const struct {
    const HqGuid* iid;
    HostObject& (*make)(HostCore&);
} kServices[] = {
    {&IID_IHqIdentifierService, MakeIdentifierService},
    {&IID_IHqThreadService, MakeThreadService},
    {&IID_IHqSceneService, MakeSceneService},
    {&IID_IHqSelectionService, MakeSelectionService},
    {&IID_IHqLogService, MakeLogService},
    {&IID_IHqMessageService, MakeMessageService},
};

} // namespace

// The context has no operations of its own beyond the standard three.
ContextFacade::ContextFacade(HostCore& core)
    : FacedObject(core, "Context", true, {{&IID_IHqUnknown, &kFaceUnknown}}),
      services_(std::size(kServices), nullptr) {}

hqresult ContextFacade::Query(const HqGuid& iid, void** out) {
    HostObject* service = iid == IID_IHqUnknown ? this : nullptr;
    for (std::size_t i = 0; i < services_.size(); ++i) {
        // With noThreadService set, the thread service matches no entry, so the query ends in
        // ResultNoInterface and no object is made.
        if (iid == *kServices[i].iid &&
            !(iid == IID_IHqThreadService && Core().switches.noThreadService)) {
            // Test and creation share one lock, so two threads that ask at once get the same
            // object.
            std::lock_guard<std::mutex> lock(mutex_);
            if (!services_[i]) {
                services_[i] = &kServices[i].make(Core());
            }
            service = services_[i];
        }
    }
    if (!service) {
        *out = nullptr;
        return ResultNoInterface;
    }
    return Core().HandOut(*service, iid, out);
}

} // namespace hqhost
