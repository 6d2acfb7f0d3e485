#pragma once

#include <cstdint>

#include "common/object/hq_guid.h"
#include "common/object/hq_result.h"

// The binary form of every object that crosses the host boundary, in both directions.
//
// An interface pointer points at a record whose first word is the pointer to the interface's
// method table vt_IHqX, so a typed interface pointer is a vt_IHqX**. Every function of a table
// receives the interface pointer as its first argument (as void*, so that the three standard
// functions are the same in every table), followed by the operation's arguments. A generic host
// or plug-in object is passed as void*; an object handed out through an out argument (void**)
// carries one reference that belongs to the caller. Texts handed out by the host belong to the
// host and stay valid during the call; the caller copies what it keeps.

// The three standard operations, first in every method table.
struct vt_IHqUnknown {
    // Answers the object's interface with that identifier in *out, with one reference for the
    // caller; the unknown identifier gives the object's first interface. An interface the object
    // lacks: ResultNoInterface with *out null.
    hqresult (*QueryInterface)(void* self, const HqGuid* iid, void** out);
    // Adds one reference; answers the interface's new count.
    std::uint32_t (*AddRef)(void* self);
    // Releases one reference; answers the interface's remaining count, 0 when it reached 0 (the
    // object may be gone then).
    std::uint32_t (*Release)(void* self);
};
static_assert(sizeof(vt_IHqUnknown) == 3 * sizeof(void*), "the 3 standard operations");

// The standard operations of any interface pointer, whatever its table.
inline const vt_IHqUnknown* HqUnknownTable(void* object) {
    return *static_cast<const vt_IHqUnknown* const*>(object);
}
[[nodiscard]] inline hqresult HqQueryInterface(void* object, const HqGuid& iid, void** out) {
    return HqUnknownTable(object)->QueryInterface(object, &iid, out);
}
inline std::uint32_t HqAddRef(void* object) {
    return HqUnknownTable(object)->AddRef(object);
}
inline std::uint32_t HqRelease(void* object) {
    return HqUnknownTable(object)->Release(object);
}

// Releases one reference of an interface pointer at the end of a scope, unless Keep handed the
// reference on: an operation left by an exception still gives back what it had taken.
class CHqReleaseGuard {
public:
    explicit CHqReleaseGuard(void* object) : object_(object) {}
    ~CHqReleaseGuard() {
        if (object_ != nullptr) {
            HqRelease(object_);
        }
    }
    CHqReleaseGuard(const CHqReleaseGuard&) = delete;
    CHqReleaseGuard& operator=(const CHqReleaseGuard&) = delete;

    // The reference now belongs elsewhere; answers the pointer.
    void* Keep() {
        void* kept = object_;
        object_ = nullptr;
        return kept;
    }

private:
    void* object_;
};

// Points, edges, polygons and vertex maps of a host mesh are named by opaque pointer-sized
// identifiers; 0 means none.
using HqPointId = std::uintptr_t;
using HqEdgeId = std::uintptr_t;
using HqPolygonId = std::uintptr_t;
using HqMapId = std::uintptr_t;

// A child position that means "append after the last child".
constexpr std::uint32_t kHqAppend = 0xFFFFFFFFu;
// The channel index used when a channel lookup failed.
constexpr std::uint32_t kHqNoChannel = 0xFFFFFFFFu;
