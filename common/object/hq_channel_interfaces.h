#pragma once

#include <cstdint>

#include "common/object/hq_unknown.h"

// Channel values of items, per action. A channel is named by its item and its index on that item
// (IHqItem::ChannelLookup). Reading an action gives the value written in that action, else the
// one written in "setup", else the channel's default. A value of the wrong kind for the channel:
// ResultFailed; an index the item does not have: ResultOutOfBounds.

// Reads channel values of one action at one time.
struct vt_IHqChannelRead {
    vt_IHqUnknown unknown;
    hqresult (*Integer)(void* self, void* item, std::uint32_t channel, std::int32_t* value);
    hqresult (*Double)(void* self, void* item, std::uint32_t channel, double* value);
    // The text stays valid at least until the next call on this reader.
    hqresult (*String)(void* self, void* item, std::uint32_t channel, const char** value);
    // The object held by an object channel (the mesh of "mesh", the triangle group of "surf"),
    // with one reference for the caller.
    hqresult (*Object)(void* self, void* item, std::uint32_t channel, void** object);
};
static_assert(sizeof(vt_IHqChannelRead) == 7 * sizeof(void*), "3 standard + 4 operations");

// Writes channel values of one action at one time.
struct vt_IHqChannelWrite {
    vt_IHqUnknown unknown;
    hqresult (*Integer)(void* self, void* item, std::uint32_t channel, std::int32_t value);
    hqresult (*Double)(void* self, void* item, std::uint32_t channel, double value);
    // The host copies the text.
    hqresult (*String)(void* self, void* item, std::uint32_t channel, const char* value);
    // The writable object of an object channel (the mesh of "mesh", to be edited in place),
    // with one reference for the caller.
    hqresult (*ValueObject)(void* self, void* item, std::uint32_t channel, void** object);
};
static_assert(sizeof(vt_IHqChannelWrite) == 7 * sizeof(void*), "3 standard + 4 operations");
