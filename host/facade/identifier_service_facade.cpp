/*
 * Turns identifier text, or an identifier the caller holds, into the host core's own copy of that
 * value, so the plug-in gets an address from the core and not one into a local variable. Both
 * operations clear the output before they look at the input, so a failed lookup leaves null
 * behind.
 */
#include "host/facade/identifier_service_facade.h"

#include "host/facade/dispatch.h"
#include "host/facade/host_core.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_service_interfaces.h"

namespace hqhost {

namespace {

using Self = IdentifierServiceFacade;

const vt_IHqIdentifierService kTable = {
    kFaceUnknown,
    HQ_HOST_OP(Self, "IdentifierService.IdentifierFromText", IdentifierFromText),
    HQ_HOST_OP(Self, "IdentifierService.HostIdentifier", HostIdentifier),
};

} // namespace

IdentifierServiceFacade::IdentifierServiceFacade(HostCore& core)
    : HostObject(core, "IdentifierService", true), face_{&kTable, this} {}

FaceRecord* IdentifierServiceFacade::FindFace(const HqGuid& iid) {
    return iid == IID_IHqUnknown || iid == IID_IHqIdentifierService ? &face_ : nullptr;
}

hqresult IdentifierServiceFacade::IdentifierFromText(const char* text, const HqGuid** id) {
    if (!id) {
        return ResultFailed;
    }
    *id = nullptr;
    HqGuid parsed{};
    // Null text and text that does not parse get the same answer, and the core is not asked for a
    // copy.
    if (!text || !HqGuidFromText(text, parsed)) {
        return ResultNotFound;
    }
    *id = Core().HostIdentifier(parsed);
    return ResultOk;
}

hqresult IdentifierServiceFacade::HostIdentifier(const HqGuid* id, const HqGuid** hostId) {
    if (!hostId) {
        return ResultFailed;
    }
    *hostId = nullptr;
    if (!id) {
        return ResultNotFound;
    }
    *hostId = Core().HostIdentifier(*id);
    return ResultOk;
}

} // namespace hqhost
