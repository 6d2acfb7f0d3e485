/*
 * Lets the module drive the command line's progress line through the IHqMonitor interface. Calls
 * arrive through the function table, which leads to a facade object, and that passes totals and
 * steps on to a ProgressDisplay it does not own.
 */
#include "host/cli/progress_monitor.h"

#include "host/cli/progress_display.h"
#include "host/facade/dispatch.h"
#include "host/facade/host_core.h"
#include "host/facade/host_object.h"
#include "host/host_session.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_service_interfaces.h"

namespace hqhost {

namespace {

class ProgressMonitorFacade : public HostObject {
public:
    ProgressMonitorFacade(HostCore& core, ProgressDisplay& progress);

    FaceRecord* FindFace(const HqGuid& iid) override {
        // Both ids give the same face, and others give null.
        return iid == IID_IHqUnknown || iid == IID_IHqMonitor ? &face_ : nullptr;
    }

    // Reports success whatever the display does, so showing progress cannot make the module's work
    // fail.
    [[nodiscard]] hqresult Initialize(std::uint32_t total) {
        progress_.Start(total);
        return ResultOk;
    }
    [[nodiscard]] hqresult Step(std::uint32_t count) {
        progress_.Advance(count);
        return ResultOk;
    }

private:
    FaceRecord face_;
    ProgressDisplay& progress_;
};

// Entries are matched to the interface's slots by position, so their order must stay.
const vt_IHqMonitor kTable = {
    kFaceUnknown,
    HQ_HOST_OP(ProgressMonitorFacade, "Monitor.Initialize", Initialize),
    HQ_HOST_OP(ProgressMonitorFacade, "Monitor.Step", Step),
};

ProgressMonitorFacade::ProgressMonitorFacade(HostCore& core, ProgressDisplay& progress)
    : HostObject(core, "Monitor", false), face_{&kTable, this}, progress_(progress) {}

} // namespace

void* NewProgressMonitor(HostSession& session, ProgressDisplay& progress) {
    HostCore& core = session.Core();
    ProgressMonitorFacade& facade = core.Make<ProgressMonitorFacade>(progress);
    // Takes the host's own reference before the face is handed out.
    core.HostHold(facade);
    FaceRecord* face = facade.FindFace(IID_IHqMonitor);
    core.Registry().NoteFace(face);
    return face;
}

} // namespace hqhost
