#include "host/facade/log_facades.h"

#include "host/facade/dispatch.h"
#include "host/facade/host_core.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_log_interfaces.h"

namespace hqhost {

namespace {

const vt_IHqLogService kServiceTable = {
    kFaceUnknown,
    HQ_HOST_OP(LogServiceFacade, "LogService.SubsystemLog", SubsystemLog),
    HQ_HOST_OP(LogServiceFacade, "LogService.CreateEntry", CreateEntry),
};

const FaceSpec kLogServiceFaces[] = {{&IID_IHqLogService, &kServiceTable}};

const vt_IHqLog kLogTable = {
    kFaceUnknown,
    HQ_HOST_OP(LogFacade, "Log.AddEntry", AddEntry),
};

const FaceSpec kLogFaces[] = {{&IID_IHqLog, &kLogTable}};

const vt_IHqLogEntry kEntryTable = {
    kFaceUnknown,
    HQ_HOST_OP(LogEntryFacade, "LogEntry.AddChild", AddChild),
};

const FaceSpec kLogEntryFaces[] = {{&IID_IHqLogEntry, &kEntryTable}};

} // namespace

LogServiceFacade::LogServiceFacade(HostCore& core)
    : FacedObject(core, "LogService", true, kLogServiceFaces) {}

hqresult LogServiceFacade::SubsystemLog(const char* subsystem, void** log) {
    if (!Cleared(log)) {
        return ResultFailed;
    }
    if (!subsystem) {
        return ResultNotFound;
    }
    Detail(subsystem);
    if (Core().switches.missingLogSubsystem == subsystem) {
        return ResultNotFound;
    }
    std::size_t index = Core().App().Logs().FindLog(subsystem);
    if (index == LogBook::kNone) {
        return ResultNotFound;
    }
    LogFacade& facade = Core().Make<LogFacade>(index);
    facade.SetLabel(subsystem);
    *log = Core().HandOut(facade);
    return ResultOk;
}

hqresult LogServiceFacade::CreateEntry(std::int32_t type, const char* text, void** entry) {
    if (!Cleared(entry)) {
        return ResultFailed;
    }
    std::size_t index = Core().App().Logs().NewEntry(type, text ? text : "");
    LogEntryFacade& facade = Core().Make<LogEntryFacade>(index);
    facade.SetLabel(text ? text : "");
    *entry = Core().HandOut(facade);
    return ResultOk;
}

LogFacade::LogFacade(HostCore& core, std::size_t log)
    : FacedObject(core, "Log", false, kLogFaces), log_(log) {}

hqresult LogFacade::AddEntry(void* entry) {
    LogEntryFacade* facade = Core().ResolveAs<LogEntryFacade>(entry);
    if (!facade) {
        return ResultNoInterface;
    }
    if (!Core().App().Logs().AddToLog(log_, facade->Entry())) {
        return ResultFailed;
    }
    Core().HostHold(*facade);
    return ResultOk;
}

LogEntryFacade::LogEntryFacade(HostCore& core, std::size_t entry)
    : FacedObject(core, "LogEntry", false, kLogEntryFaces), entry_(entry) {}

hqresult LogEntryFacade::AddChild(void* entry) {
    LogEntryFacade* child = Core().ResolveAs<LogEntryFacade>(entry);
    if (!child) {
        return ResultNoInterface;
    }
    if (!Core().App().Logs().AddChild(entry_, child->Entry())) {
        return ResultFailed;
    }
    Core().HostHold(*child);
    return ResultOk;
}

} // namespace hqhost
