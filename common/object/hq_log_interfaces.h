#pragma once

#include <cstdint>

#include "common/object/hq_unknown.h"

// The host's event log and message tables.

// Entry types of the event log.
constexpr std::int32_t kLogEntryInfo = 1;
constexpr std::int32_t kLogEntryError = 2;

// The log service.
struct vt_IHqLogService {
    vt_IHqUnknown unknown;
    // The log of a subsystem ("io-status"); ResultNotFound when the host has none of that name.
    hqresult (*SubsystemLog)(void* self, const char* subsystem, void** log);
    // A new entry (IHqLogEntry) of the type with the text, not yet in any log.
    hqresult (*CreateEntry)(void* self, std::int32_t type, const char* text, void** entry);
};
static_assert(sizeof(vt_IHqLogService) == 5 * sizeof(void*), "3 standard + 2 operations");

// The log of one subsystem.
struct vt_IHqLog {
    vt_IHqUnknown unknown;
    // Appends the entry at the top level; the log adds a reference of its own.
    hqresult (*AddEntry)(void* self, void* entry);
};
static_assert(sizeof(vt_IHqLog) == 4 * sizeof(void*), "3 standard + 1 operation");

// One log entry.
struct vt_IHqLogEntry {
    vt_IHqUnknown unknown;
    // Appends the entry as a child; the parent adds a reference of its own.
    hqresult (*AddChild)(void* self, void* entry);
};
static_assert(sizeof(vt_IHqLogEntry) == 4 * sizeof(void*), "3 standard + 1 operation");

// The message service: message objects and the text they stand for.
struct vt_IHqMessageService {
    vt_IHqUnknown unknown;
    // A new, empty message object (IHqMessage).
    hqresult (*CreateMessage)(void* self, void** message);
    // Copies the message's text, NUL-terminated, into buffer; ResultBufferTooSmall when text and
    // terminator do not fit in size bytes (the buffer's content is then unspecified);
    // ResultNotFound when the message names no text.
    hqresult (*MessageText)(void* self, void* message, char* buffer, std::uint32_t size);
};
static_assert(sizeof(vt_IHqMessageService) == 5 * sizeof(void*), "3 standard + 2 operations");

// A message: a result code, or a text of a message table.
struct vt_IHqMessage {
    vt_IHqUnknown unknown;
    // Makes the message stand for a result code.
    hqresult (*SetCode)(void* self, hqresult code);
    // Makes the message stand for a text of a message table, by name or, with a null name, by
    // number ("common", 2401).
    hqresult (*SetMessage)(void* self, const char* table, const char* name, std::uint32_t number);
};
static_assert(sizeof(vt_IHqMessage) == 5 * sizeof(void*), "3 standard + 2 operations");
