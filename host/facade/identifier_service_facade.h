#pragma once

#include "host/facade/host_object.h"

namespace hqhost {

// IHqIdentifierService: identifiers from their text form, and the host's own copy of an
// identifier (one stable address per value, valid as long as the host).
class IdentifierServiceFacade : public FacedObject<1> {
public:
    explicit IdentifierServiceFacade(HostCore& core);

    [[nodiscard]] hqresult IdentifierFromText(const char* text, const HqGuid** id);
    [[nodiscard]] hqresult HostIdentifier(const HqGuid* id, const HqGuid** hostId);
};

} // namespace hqhost
