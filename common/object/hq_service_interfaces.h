#pragma once

#include <cstdint>

#include "common/object/hq_unknown.h"

// Global host services, found through the context object by identifier, and the small objects
// they make.

// Identifiers by their text form.
struct vt_IHqIdentifierService {
    vt_IHqUnknown unknown;
    // The identifier written in registry text form; the host owns it and keeps it valid while
    // the service exists. ResultNotFound for a malformed text.
    hqresult (*IdentifierFromText)(void* self, const char* text, const HqGuid** id);
    // The host's own copy of an identifier (the same pointer for equal identifiers), kept valid
    // while the service exists.
    hqresult (*HostIdentifier)(void* self, const HqGuid* id, const HqGuid** hostId);
};
static_assert(sizeof(vt_IHqIdentifierService) == 5 * sizeof(void*), "3 standard + 2 operations");

// Locks and atomic counts.
struct vt_IHqThreadService {
    vt_IHqUnknown unknown;
    // A new lock (IHqLock) with one reference for the caller.
    hqresult (*CreateLock)(void* self, void** lock);
    // Atomically adds one to the 32-bit count; answers the new value.
    std::int32_t (*IncrementCount)(void* self, std::int32_t* count);
    // Atomically subtracts one from the 32-bit count; answers the new value.
    std::int32_t (*DecrementCount)(void* self, std::int32_t* count);
    // The host's yes/no test: ResultOk for yes, ResultNoValue (1) for no.
    hqresult (*Test)(void* self);
};
static_assert(sizeof(vt_IHqThreadService) == 7 * sizeof(void*), "3 standard + 4 operations");

// A lock made by the thread service; it has no identifier of its own and is released with the
// standard Release.
struct vt_IHqLock {
    vt_IHqUnknown unknown;
    // Waits for and takes the lock; not recursive.
    void (*EnterLock)(void* self);
    void (*LeaveLock)(void* self);
};
static_assert(sizeof(vt_IHqLock) == 5 * sizeof(void*), "3 standard + 2 operations");

// Item types, image clips and instances.
struct vt_IHqSceneService {
    vt_IHqUnknown unknown;
    // The item type code of a type name ("mesh"); ResultNotFound for an unknown name.
    hqresult (*LookupType)(void* self, const char* name, std::uint32_t* type);
    // The name of an item type code; ResultNotFound for an unknown code.
    hqresult (*TypeName)(void* self, std::uint32_t type, const char** name);
    // A new image clip item in the scene for the file (its "filename" channel holds fileName);
    // flags 0. A file that cannot be opened: ResultNotFound; one that is not an image:
    // ResultImageUnavailable.
    hqresult (*ImageClip)(void* self, void* scene, const char* fileName, std::int32_t flags,
                          void** clip);
    // The source item of a mesh instance; ResultNotFound when the item is no instance or has no
    // source.
    hqresult (*InstanceSource)(void* self, void* instance, void** source);
};
static_assert(sizeof(vt_IHqSceneService) == 7 * sizeof(void*), "3 standard + 4 operations");

// A progress monitor.
struct vt_IHqMonitor {
    vt_IHqUnknown unknown;
    // Starts the monitor with the total number of steps.
    hqresult (*Initialize)(void* self, std::uint32_t total);
    // Advances by count steps; ResultStepRefused when the monitor refuses (the user aborted).
    hqresult (*Step)(void* self, std::uint32_t count);
};
static_assert(sizeof(vt_IHqMonitor) == 5 * sizeof(void*), "3 standard + 2 operations");

// Takes a loader's declaration of what a recognised file produces.
struct vt_IHqLoaderInfo {
    vt_IHqUnknown unknown;
    // The interface identifier of the load's result (IHqScene's for a scene loader).
    hqresult (*SetClass)(void* self, const HqGuid* iid);
    // The loader's flags.
    hqresult (*SetFlags)(void* self, std::uint32_t flags);
};
static_assert(sizeof(vt_IHqLoaderInfo) == 5 * sizeof(void*), "3 standard + 2 operations");

// Takes a scene loader's declaration of the item a load produces.
struct vt_IHqSceneLoaderTarget {
    vt_IHqUnknown unknown;
    // The type name of the load's root item ("mesh").
    hqresult (*SetRootType)(void* self, const char* typeName);
};
static_assert(sizeof(vt_IHqSceneLoaderTarget) == 4 * sizeof(void*), "3 standard + 1 operation");
