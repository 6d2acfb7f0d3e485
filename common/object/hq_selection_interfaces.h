#pragma once

#include <cstdint>

#include "common/object/hq_unknown.h"

// The host's selection: ordered entries per selection type, oldest first. An entry is an opaque
// packet pointer owned by the host (no reference count), read through a packet translation.

// The selection service.
struct vt_IHqSelectionService {
    vt_IHqUnknown unknown;
    // The selection type code for a name ("item", "vmap"); ResultNotFound for an unknown name.
    hqresult (*LookupType)(void* self, const char* name, std::uint32_t* type);
    // Number of selected entries of the type.
    hqresult (*Count)(void* self, std::uint32_t type, std::uint32_t* count);
    // The index-th selected entry of the type, 0 the oldest; ResultOutOfBounds past the end. The
    // packet is the host's and carries no reference (it is no object).
    hqresult (*ByIndex)(void* self, std::uint32_t type, std::uint32_t index, void** packet);
    // A new packet translation for the type (IHqItemPacketTranslation for "item",
    // IHqVMapPacketTranslation for "vmap").
    hqresult (*Translation)(void* self, std::uint32_t type, void** translation);
};
static_assert(sizeof(vt_IHqSelectionService) == 7 * sizeof(void*), "3 standard + 4 operations");

// Reads item selection entries.
struct vt_IHqItemPacketTranslation {
    vt_IHqUnknown unknown;
    // The item the entry names.
    hqresult (*Item)(void* self, void* packet, void** item);
};
static_assert(sizeof(vt_IHqItemPacketTranslation) == 4 * sizeof(void*), "3 standard + 1 operation");

// Reads vertex map selection entries.
struct vt_IHqVMapPacketTranslation {
    vt_IHqUnknown unknown;
    // The type code of the picked map.
    hqresult (*MapType)(void* self, void* packet, std::uint32_t* type);
    // The name of the picked map.
    hqresult (*MapName)(void* self, void* packet, const char** name);
};
static_assert(sizeof(vt_IHqVMapPacketTranslation) == 5 * sizeof(void*),
              "3 standard + 2 operations");
