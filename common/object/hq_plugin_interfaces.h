#pragma once

#include <cstddef>
#include <cstdint>

#include "common/object/hq_unknown.h"

// Interfaces that the plug-in offers and the host calls.

// One server tag as DescribeTag hands it out. A tag table is an array of these, ended by a record
// whose name is null.
struct HqTagRecord {
    const char* name;
    const char* value;
    // Null for server tags; the server's class identifier for the module's own tags.
    const void* info;
};

static_assert(offsetof(HqTagRecord, name) == 0, "the host reads the tag record field by field");
static_assert(offsetof(HqTagRecord, value) == sizeof(void*), "value follows name");
static_assert(offsetof(HqTagRecord, info) == 2 * sizeof(void*), "info follows value");
static_assert(sizeof(HqTagRecord) == 3 * sizeof(void*), "three pointer-sized fields");

// The module object that _IHqModule_Create returns.
struct vt_IHqModule {
    vt_IHqUnknown unknown;
    // A new object of the server of that name whose class is iid, through that interface, with
    // one reference for the caller; ResultNotFound (out untouched) when no server matches both,
    // ResultFailed (out null) when the object cannot be made.
    hqresult (*Generate)(void* self, const char* name, const HqGuid* iid, void** out);
    // Not offered: answers ResultNotImplemented.
    hqresult (*Reserved)(void* self);
};
static_assert(sizeof(vt_IHqModule) == 5 * sizeof(void*), "3 standard + 2 operations");
static_assert(offsetof(vt_IHqModule, Reserved) == 4 * sizeof(void*), "Generate, then Reserved");

// Tags of a module or a server.
struct vt_IHqTagDescription {
    vt_IHqUnknown unknown;
    std::uint32_t (*TagCount)(void* self);
    // Copies row index into *record; ResultOutOfBounds (record untouched) past the last row.
    hqresult (*DescribeTag)(void* self, std::uint32_t index, HqTagRecord* record);
};
static_assert(sizeof(vt_IHqTagDescription) == 5 * sizeof(void*), "3 standard + 2 operations");

// Takes the host's context object.
struct vt_IHqNeedContext {
    vt_IHqUnknown unknown;
    // Stores the context (no reference added; the module releases it once at its end); ResultOk.
    hqresult (*SetContext)(void* self, void* context);
};
static_assert(sizeof(vt_IHqNeedContext) == 4 * sizeof(void*), "3 standard + 1 operation");

// A scene loader server.
struct vt_IHqLoader {
    vt_IHqUnknown unknown;
    // ResultOk when the loader reads the file; it then declares the result through loaderInfo
    // (which offers IHqLoaderInfo and IHqSceneLoaderTarget). Any failure: it does not.
    hqresult (*TestFile)(void* self, const char* fileName, void* loaderInfo);
    // Not offered by scene loaders: ResultNotImplemented.
    hqresult (*LoadDirect)(void* self, void* target, void* monitor);
    // Loads the tested file into the scene; monitor may be null. ResultOk or the failure code;
    // what was created before a failure stays in the scene.
    hqresult (*LoadScene)(void* self, void* monitor, void* scene);
    // Ends a test or a load, whatever its result; closes the file.
    void (*ReleaseLoad)(void* self);
    // Answers the host's options request; ResultOk.
    hqresult (*MakeOptions)(void* self, void* a, void* b, void* c);
};
static_assert(sizeof(vt_IHqLoader) == 8 * sizeof(void*), "3 standard + 5 operations");

// A scene saver server.
struct vt_IHqSaver {
    vt_IHqUnknown unknown;
    // Checks the source (a scene, or a scene subset) before a save; message is a host IHqMessage
    // object. ResultOk, or ResultNotBound when message is no message.
    hqresult (*CheckScene)(void* self, void* source, void* message);
    // Writes the source to the file; monitor may be null. ResultOk or the failure code; a file
    // that was opened stays on disk with what was written.
    hqresult (*WriteScene)(void* self, void* source, const char* fileName, void* monitor);
};
static_assert(sizeof(vt_IHqSaver) == 5 * sizeof(void*), "3 standard + 2 operations");

// The object interface that every object of the plug-in answers: a new object per query.
struct vt_IHqObject {
    vt_IHqUnknown unknown;
    // The name of the object's class (the server name); ResultNotFound (text null) without one.
    hqresult (*Identifier)(void* self, const char** text);
    // Number of interfaces the object's class offers.
    hqresult (*InterfaceCount)(void* self, std::uint32_t* count);
    // The identifier of the class's index-th interface; ResultOutOfBounds past the end.
    hqresult (*InterfaceByIndex)(void* self, std::uint32_t index, const HqGuid** iid);
    // Adds an IHqVisitor that is visited once when the object dies; held once however often it
    // is added, with one reference.
    void (*AddObserver)(void* self, void* observer);
    // Removes the observer and releases the reference the object held on it.
    void (*RemoveObserver)(void* self, void* observer);
};
static_assert(sizeof(vt_IHqObject) == 8 * sizeof(void*), "3 standard + 5 operations");
static_assert(offsetof(vt_IHqObject, Identifier) == 3 * sizeof(void*), "operations after three");

// A visitor: called once per element of an enumeration, or once when an observed object dies.
struct vt_IHqVisitor {
    vt_IHqUnknown unknown;
    // ResultOk to go on; a failure asks the caller to stop.
    hqresult (*Visit)(void* self);
};
static_assert(sizeof(vt_IHqVisitor) == 4 * sizeof(void*), "3 standard + 1 operation");
static_assert(offsetof(vt_IHqVisitor, Visit) == 3 * sizeof(void*), "Visit is the fourth slot");
