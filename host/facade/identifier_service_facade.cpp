/*
 * Turns an identifier's text form, or a caller's own identifier, into a pointer to the host's copy
 * of it. Both operations empty the caller's output first and end in HostCore::HostIdentifier, so a
 * text and an identifier of equal value lead to the same address.
 */
#include "host/facade/context_facade.h"

#include "host/facade/dispatch.h"
#include "host/facade/host_core.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_service_interfaces.h"

namespace hqhost {

namespace {

// IHqIdentifierService: identifiers from their text form, and the host's own copy of an
// identifier (one stable address per value, valid as long as the host).
class IdentifierServiceFacade : public FacedObject<1> {
public:
    explicit IdentifierServiceFacade(HostCore& core);

    [[nodiscard]] hqresult IdentifierFromText(const char* text, const HqGuid** id) {
        if (!Cleared(id)) {
            return ResultFailed;
        }
        HqGuid parsed{};
        // A null text and a text that does not parse get the same answer, and *id stays null in
        // both cases.
        if (!text || !HqGuidFromText(text, parsed)) {
            return ResultNotFound;
        }
        *id = Core().HostIdentifier(parsed);
        return ResultOk;
    }
    [[nodiscard]] hqresult HostIdentifier(const HqGuid* id, const HqGuid** hostId) {
        if (!Cleared(hostId)) {
            return ResultFailed;
        }
        // A missing input is answered as not found; ResultFailed is kept for a missing output
        // pointer.
        if (!id) {
            return ResultNotFound;
        }
        *hostId = Core().HostIdentifier(*id);
        return ResultOk;
    }
};

const vt_IHqIdentifierService kTable = {
    kFaceUnknown,
    HQ_HOST_OP(IdentifierServiceFacade, "IdentifierService.IdentifierFromText", IdentifierFromText),
    HQ_HOST_OP(IdentifierServiceFacade, "IdentifierService.HostIdentifier", HostIdentifier),
};

} // namespace

// Defined below kTable because it takes the table's address, while the table needs the complete
// class.
IdentifierServiceFacade::IdentifierServiceFacade(HostCore& core)
    : FacedObject(core, "IdentifierService", true, {{&IID_IHqIdentifierService, &kTable}}) {}

HostObject& MakeIdentifierService(HostCore& core) {
    return core.Make<IdentifierServiceFacade>();
}

} // namespace hqhost
