#pragma once

#include "host/facade/host_object.h"

#include <mutex>

namespace hqhost {

class IdentifierServiceFacade;
class ThreadServiceFacade;
class SceneServiceFacade;
class SelectionServiceFacade;
class LogServiceFacade;
class MessageServiceFacade;

// The context object that the host hands to the module: its QueryInterface answers each host
// service for its identifier, with one reference for the caller. The services are made on first
// request and live as long as the host.
class ContextFacade : public FacedObject<1> {
public:
    explicit ContextFacade(HostCore& core);
    [[nodiscard]] hqresult Query(const HqGuid& iid, void** out) override;

private:
    template <class T> T& Service(T*& slot);

    std::mutex mutex_;
    IdentifierServiceFacade* identifiers_ = nullptr;
    ThreadServiceFacade* threads_ = nullptr;
    SceneServiceFacade* scenes_ = nullptr;
    SelectionServiceFacade* selection_ = nullptr;
    LogServiceFacade* logs_ = nullptr;
    MessageServiceFacade* messages_ = nullptr;
};

} // namespace hqhost
