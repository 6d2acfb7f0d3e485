#pragma once

#include "host/cli/progress_bar.h"
#include "host/facade/host_object.h"

namespace hqhost {

class HostSession;

// An IHqMonitor of the command-line host that shows the plug-in's progress on a ProgressBar. It
// lives in the session's registry like every host object, so the leak report covers it too.
class ProgressMonitorFacade : public HostObject {
public:
    ProgressMonitorFacade(HostCore& core, ProgressBar& bar);

    FaceRecord* FindFace(const HqGuid& iid) override;

    hqresult Initialize(std::uint32_t total);
    hqresult Step(std::uint32_t count);

private:
    FaceRecord face_;
    ProgressBar& bar_;
};

// A new monitor over bar, as IHqMonitor; the host holds one reference on it and the bar must
// outlive the session's use of it.
void* NewProgressMonitor(HostSession& session, ProgressBar& bar);

} // namespace hqhost
