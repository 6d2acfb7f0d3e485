#pragma once

#include "host/cli/progress_display.h"
#include "host/facade/host_object.h"

namespace hqhost {

class HostSession;

// An IHqMonitor of the command-line host that shows the plug-in's progress on a ProgressDisplay. It
// lives in the session's registry like every host object, so the leak report covers it too.
class ProgressMonitorFacade : public HostObject {
public:
    ProgressMonitorFacade(HostCore& core, ProgressDisplay& progress);

    FaceRecord* FindFace(const HqGuid& iid) override;

    [[nodiscard]] hqresult Initialize(std::uint32_t total);
    [[nodiscard]] hqresult Step(std::uint32_t count);

private:
    FaceRecord face_;
    ProgressDisplay& progress_;
};

// A new monitor over progress, as IHqMonitor; the host holds one reference on it and progress must
// outlive the session's use of it.
void* NewProgressMonitor(HostSession& session, ProgressDisplay& progress);

} // namespace hqhost
