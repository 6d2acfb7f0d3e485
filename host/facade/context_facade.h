#pragma once

#include "host/facade/host_object.h"

#include <mutex>
#include <vector>

namespace hqhost {

// The context object that the host hands to the module: its QueryInterface answers each host
// service for its identifier, with one reference for the caller. The services are made on first
// request and live as long as the host.
class ContextFacade : public FacedObject<1> {
public:
    explicit ContextFacade(HostCore& core);
    [[nodiscard]] hqresult Query(const HqGuid& iid, void** out) override;

private:
    std::mutex mutex_;
    // The services made so far (null: not yet), in the order of the context's table of them.
    std::vector<HostObject*> services_;
};

// The services, each made once by the context in the file of its class.
HostObject& MakeIdentifierService(HostCore& core);
HostObject& MakeThreadService(HostCore& core);
HostObject& MakeSceneService(HostCore& core);
HostObject& MakeSelectionService(HostCore& core);
HostObject& MakeLogService(HostCore& core);
HostObject& MakeMessageService(HostCore& core);

} // namespace hqhost
