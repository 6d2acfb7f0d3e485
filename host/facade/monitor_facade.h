#pragma once

#include "host/facade/host_object.h"
#include "host/model/monitor_state.h"

#include <cstdint>

namespace hqhost {

// IHqMonitor over a monitor of the application (which outlives it, so a test reads what the
// plug-in did after the plug-in let go).
class MonitorFacade : public FacedObject<1> {
public:
    MonitorFacade(HostCore& core, MonitorState& state);

    [[nodiscard]] hqresult Initialize(std::uint32_t total) {
        Detail(std::to_string(total));
        state_.Start(total);
        return ResultOk;
    }
    [[nodiscard]] hqresult Step(std::uint32_t count) {
        return state_.Step(count) ? ResultOk : ResultStepRefused;
    }

private:
    MonitorState& state_;
};

} // namespace hqhost
