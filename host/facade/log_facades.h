#pragma once

#include "host/facade/host_object.h"

#include <cstddef>
#include <cstdint>

namespace hqhost {

// IHqLogService: the log of a subsystem (a switch can hide one) and new, unattached entries.
class LogServiceFacade : public HostObject {
public:
    explicit LogServiceFacade(HostCore& core);

    FaceRecord* FindFace(const HqGuid& iid) override;

    [[nodiscard]] hqresult SubsystemLog(const char* subsystem, void** log);
    [[nodiscard]] hqresult CreateEntry(std::int32_t type, const char* text, void** entry);

private:
    FaceRecord face_;
};

// IHqLog: one subsystem's log. An entry added to it gets a reference held by the log.
class LogFacade : public HostObject {
public:
    LogFacade(HostCore& core, std::size_t log);

    FaceRecord* FindFace(const HqGuid& iid) override;

    [[nodiscard]] hqresult AddEntry(void* entry);

private:
    FaceRecord face_;
    std::size_t log_;
};

// IHqLogEntry: one entry; a child added to it gets a reference held by the parent.
class LogEntryFacade : public HostObject {
public:
    LogEntryFacade(HostCore& core, std::size_t entry);

    FaceRecord* FindFace(const HqGuid& iid) override;

    [[nodiscard]] hqresult AddChild(void* entry);
    std::size_t Entry() const { return entry_; }

private:
    FaceRecord face_;
    std::size_t entry_;
};

} // namespace hqhost
