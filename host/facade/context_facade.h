#pragma once

#include "host/facade/host_object.h"

#include <mutex>

namespace hqhost {

// The context object that the host hands to the module: its QueryInterface answers each host
// service for its identifier, with one reference for the caller. The services are made on first
// request and live as long as the host.
class ContextFacade : public FacedObject<1> {
public:
    explicit ContextFacade(HostCore& core);
    [[nodiscard]] hqresult Query(const HqGuid& iid, void** out) override;

private:
    // The service in slot, made by make on first request.
    HostObject& Service(HostObject*& slot, HostObject& (*make)(HostCore&));

    std::mutex mutex_;
    HostObject* identifiers_ = nullptr;
    HostObject* threads_ = nullptr;
    HostObject* scenes_ = nullptr;
    HostObject* selection_ = nullptr;
    HostObject* logs_ = nullptr;
    HostObject* messages_ = nullptr;
};

// The services, each made once by the context in the file of its class.
HostObject& MakeIdentifierService(HostCore& core);
HostObject& MakeThreadService(HostCore& core);
HostObject& MakeSceneService(HostCore& core);
HostObject& MakeSelectionService(HostCore& core);
HostObject& MakeLogService(HostCore& core);
HostObject& MakeMessageService(HostCore& core);

} // namespace hqhost
