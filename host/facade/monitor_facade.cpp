/*
 * Connects the plug-in's monitor table to MonitorFacade, which keeps no progress itself: both
 * operations act on the MonitorState it refers to, and a refused step becomes ResultStepRefused.
 */
#include "host/facade/monitor_facade.h"

#include "host/facade/dispatch.h"
#include "host/facade/host_core.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_service_interfaces.h"

namespace hqhost {

namespace {

const vt_IHqMonitor kTable = {
    kFaceUnknown,
    HQ_HOST_OP(MonitorFacade, "Monitor.Initialize", Initialize),
    HQ_HOST_OP(MonitorFacade, "Monitor.Step", Step),
};

} // namespace

MonitorFacade::MonitorFacade(HostCore& core, MonitorState& state)
    : FacedObject(core, "Monitor", false, {{&IID_IHqMonitor, &kTable}}), state_(state) {}

} // namespace hqhost
