#include "host/facade/context_facade.h"

#include "host/facade/dispatch.h"
#include "host/facade/host_core.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_log_interfaces.h"

#include <cstddef>
#include <cstdint>

namespace hqhost {

namespace {

// IHqLogEntry: one entry; a child added to it gets a reference held by the parent.
class LogEntryFacade : public FacedObject<1> {
public:
    LogEntryFacade(HostCore& core, std::size_t entry);

    [[nodiscard]] hqresult AddChild(void* entry) {
        return Adopt(Core(), entry, [this](std::size_t child) {
            return Core().App().Logs().AddChild(entry_, child);
        });
    }

    // Adds the entry behind pointer with add(its index), and holds a reference on it for the host
    // once it is added; ResultNoInterface when pointer is no entry.
    template <class Add>
    [[nodiscard]] static hqresult Adopt(HostCore& core, void* pointer, Add&& add) {
        LogEntryFacade* entry = core.ResolveAs<LogEntryFacade>(pointer);
        if (!entry) {
            return ResultNoInterface;
        }
        if (!add(entry->entry_)) {
            return ResultFailed;
        }
        core.HostHold(*entry);
        return ResultOk;
    }

private:
    std::size_t entry_;
};

// IHqLog: one subsystem's log. An entry added to it gets a reference held by the log.
class LogFacade : public FacedObject<1> {
public:
    LogFacade(HostCore& core, std::size_t log);

    [[nodiscard]] hqresult AddEntry(void* entry) {
        return LogEntryFacade::Adopt(Core(), entry, [this](std::size_t added) {
            return Core().App().Logs().AddToLog(log_, added);
        });
    }

private:
    std::size_t log_;
};

// IHqLogService: the log of a subsystem (a switch can hide one) and new, unattached entries.
class LogServiceFacade : public FacedObject<1> {
public:
    explicit LogServiceFacade(HostCore& core);

    [[nodiscard]] hqresult SubsystemLog(const char* subsystem, void** log) {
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
    [[nodiscard]] hqresult CreateEntry(std::int32_t type, const char* text, void** entry) {
        if (!Cleared(entry)) {
            return ResultFailed;
        }
        std::size_t index = Core().App().Logs().NewEntry(type, text ? text : "");
        LogEntryFacade& facade = Core().Make<LogEntryFacade>(index);
        facade.SetLabel(text ? text : "");
        *entry = Core().HandOut(facade);
        return ResultOk;
    }
};

const vt_IHqLogService kServiceTable = {
    kFaceUnknown,
    HQ_HOST_OP(LogServiceFacade, "LogService.SubsystemLog", SubsystemLog),
    HQ_HOST_OP(LogServiceFacade, "LogService.CreateEntry", CreateEntry),
};

const vt_IHqLog kLogTable = {
    kFaceUnknown,
    HQ_HOST_OP(LogFacade, "Log.AddEntry", AddEntry),
};

const vt_IHqLogEntry kEntryTable = {
    kFaceUnknown,
    HQ_HOST_OP(LogEntryFacade, "LogEntry.AddChild", AddChild),
};

} // namespace

LogServiceFacade::LogServiceFacade(HostCore& core)
    : FacedObject(core, "LogService", true, {{&IID_IHqLogService, &kServiceTable}}) {}

LogFacade::LogFacade(HostCore& core, std::size_t log)
    : FacedObject(core, "Log", false, {{&IID_IHqLog, &kLogTable}}), log_(log) {}

LogEntryFacade::LogEntryFacade(HostCore& core, std::size_t entry)
    : FacedObject(core, "LogEntry", false, {{&IID_IHqLogEntry, &kEntryTable}}), entry_(entry) {}

HostObject& MakeLogService(HostCore& core) {
    return core.Make<LogServiceFacade>();
}

} // namespace hqhost
