#pragma once

#include "host/facade/host_object.h"

#include <cstddef>
#include <cstdint>

namespace hqhost {

// IHqLogService: the log of a subsystem (a switch can hide one) and new, unattached entries.
class LogServiceFacade : public FacedObject<1> {
public:
    explicit LogServiceFacade(HostCore& core);

    [[nodiscard]] hqresult SubsystemLog(const char* subsystem, void** log);
    [[nodiscard]] hqresult CreateEntry(std::int32_t type, const char* text, void** entry);
};

// IHqLog: one subsystem's log. An entry added to it gets a reference held by the log.
class LogFacade : public FacedObject<1> {
public:
    LogFacade(HostCore& core, std::size_t log);

    [[nodiscard]] hqresult AddEntry(void* entry);

private:
    std::size_t log_;
};

// IHqLogEntry: one entry; a child added to it gets a reference held by the parent.
class LogEntryFacade : public FacedObject<1> {
public:
    LogEntryFacade(HostCore& core, std::size_t entry);

    [[nodiscard]] hqresult AddChild(void* entry);
    std::size_t Entry() const { return entry_; }

private:
    std::size_t entry_;
};

} // namespace hqhost
