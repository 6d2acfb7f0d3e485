/*
 * Wraps the host's log, its entries and its messages. Entries travel as raw interface pointers, so
 * one entry can be added to a log or placed under another entry, while a message is filled in by
 * its own setters.
 */
#pragma once

#include <cstdint>

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_log_interfaces.h"
#include "common/object/localize.h"

// Wrappers of the event log and message interfaces.

class CHqLoc_Log : public CHqLocalize<vt_IHqLog**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqLog; }
};

class CHqUser_Log : public CHqLoc_Log {
public:
    [[nodiscard]] hqresult AddEntry(void* entry) const { return Call(&vt_IHqLog::AddEntry, entry); }
};

class CHqLoc_LogEntry : public CHqLocalize<vt_IHqLogEntry**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqLogEntry; }
};

class CHqUser_LogEntry : public CHqLoc_LogEntry {
public:
    [[nodiscard]] hqresult AddChild(void* entry) const {
        return Call(&vt_IHqLogEntry::AddChild, entry);
    }
};

class CHqLoc_Message : public CHqLocalize<vt_IHqMessage**> {
public:
    const HqGuid* InterfaceId() const override { return &IID_IHqMessage; }
};

class CHqUser_Message : public CHqLoc_Message {
public:
    // Two results meet here: the argument is the code put into the message, and the returned one
    // tells whether that worked, so SetCode(ResultFailed) can itself succeed.
    [[nodiscard]] hqresult SetCode(hqresult code) const {
        return Call(&vt_IHqMessage::SetCode, code);
    }
    [[nodiscard]] hqresult SetMessage(const char* table, const char* name,
                                      std::uint32_t number) const {
        return Call(&vt_IHqMessage::SetMessage, table, name, number);
    }
};
