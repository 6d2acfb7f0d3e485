#pragma once

#include <cstddef>
#include <cstdint>

#include "common/object/global_cache.h"
#include "common/object/hq_guid.h"
#include "common/object/hq_plugin_interfaces.h"
#include "common/object/hq_result.h"
#include "common/object/polymorph.h"

// The implementation side of the host's IHqModule.
class CHqImpl_Module {
public:
    virtual ~CHqImpl_Module() = default;
    // A new object of the server called name whose class is iid, through that interface, in
    // *out with one reference for the caller. Base: ResultNotImplemented.
    [[nodiscard]] virtual hqresult Generate(const char* name, const HqGuid* iid, void** out);
    // The module interface's second operation, which no module offers: ResultNotImplemented.
    [[nodiscard]] virtual hqresult Reserved();
};

// The implementation side of the host's IHqTagDescription.
class CHqImpl_TagDescription {
public:
    virtual ~CHqImpl_TagDescription() = default;
    virtual std::uint32_t TagCount() = 0;
    // Copies row index into *record; ResultOutOfBounds, record untouched, past the last row.
    // Base: ResultNotImplemented.
    [[nodiscard]] virtual hqresult DescribeTag(std::uint32_t index, HqTagRecord* record);
};

// The implementation side of the host's IHqNeedContext.
class CHqImpl_NeedContext {
public:
    virtual ~CHqImpl_NeedContext() = default;
    // Takes the host's context object. Base: ResultNotImplemented.
    [[nodiscard]] virtual hqresult SetContext(void* context);
};

// The plug-in module: one object per loaded library, built when the library is loaded and
// destroyed when it is unloaded. It is its own factory (every host-visible module object stands
// for this one object) and the owner of the module's cache of host services. The host reaches it
// through IHqModule (the default interface), IHqTagDescription and IHqNeedContext.
class CHqThisModule : public CHqImpl_Module,
                      public CHqImpl_TagDescription,
                      public CHqImpl_NeedContext,
                      public CHqGenericPolymorph,
                      public CHqGlobalCache {
public:
    // The name both GoZ servers are registered under.
    static constexpr const char* kGoZServerName = "io_GoZ";
    // The server table grows by this many entries at a time.
    static constexpr std::int32_t kServerTableGrowth = 20;

    // How the server table's arrays are grown: std::realloc unless a test says otherwise.
    using Reallocator = void* (*)(void* block, std::size_t size);

    // An empty server table, the cache's record, and the module's three interfaces.
    CHqThisModule();
    // Unload: deletes the server factories and frees the table, destroys the cache's record if it
    // still exists (every host service, the context), then detaches the module objects the host
    // still holds.
    ~CHqThisModule() override;

    // The first server whose name equals name byte for byte and whose class identifier equals
    // iid: a new object of it in *out, ResultOk; ResultFailed with *out null when the object
    // cannot be made. No such server: ResultNotFound, *out untouched.
    [[nodiscard]] hqresult Generate(const char* name, const HqGuid* iid, void** out) override;
    [[nodiscard]] hqresult Reserved() override;
    // One row per server: ("server", its name, its class identifier), in registration order.
    std::uint32_t TagCount() override;
    [[nodiscard]] hqresult DescribeTag(std::uint32_t index, HqTagRecord* record) override;
    // Keeps the host's context (whose reference the host hands over with the call) as the object
    // through which services are looked up; a context handed over before is released. Once the
    // module has let go of the host, the context is released at once. Always ResultOk.
    [[nodiscard]] hqresult SetContext(void* context) override;

    // The module itself: it is never created per request.
    void* NewObject() override;
    // Called when a module object dies. When it was the last one alive, the host has let go of
    // the module: the cache's record is destroyed, which releases every host service.
    void DeleteObject(void* object) override;

    // What _IHqModule_Create does: the first successful call registers the servers; every call
    // answers a new module object with one reference for the caller, or null when the
    // registration failed (the next call tries again from the start).
    void* Create();

    // Registers the two "io_GoZ" servers, the loader and then the saver, each with its tag table.
    // Raises on failure, having removed the servers it had added.
    void RegisterServers();
    // Appends a server; the table owns the factory from then on, also when this raises. The name
    // is not copied. Raises ResultOutOfMemory, with the table emptied, when it cannot grow.
    void AddServer(const char* name, CHqGenericPolymorph* factory);

    std::int32_t ServerCount() const { return serverCount; }
    std::int32_t ServerCapacity() const { return serverCapacity; }
    CHqGenericPolymorph* Server(std::int32_t index) const { return servers[index]; }
    // 0 after load, 1 once the servers are registered, 2 once the module let go of the host.
    std::int32_t Created() const { return created; }

    void SetReallocator(Reallocator given) { reallocate = given; }

private:
    template <class T> bool Grow(T*& array, std::int32_t capacity);
    void RemoveServersFrom(std::int32_t first);

    CHqGenericPolymorph** servers = nullptr;
    const char** serverNames = nullptr;
    const HqGuid** serverClasses = nullptr;
    std::int32_t serverCount = 0;
    std::int32_t serverCapacity = 0;
    std::int32_t created = 0;
    // Set at load, cleared by the first successful registration.
    bool firstCall = true;
    Reallocator reallocate;
};

// The module object of this library.
CHqThisModule& HqThisModule();

#if defined(_WIN32)
// The DLL's export list is its .def file.
#define HQ_MODULE_EXPORT
#else
#define HQ_MODULE_EXPORT __attribute__((visibility("default")))
#endif

// The one function the host finds in the library: a new module object (IHqModule) with one
// reference for the caller, or null when the servers could not be registered.
extern "C" HQ_MODULE_EXPORT void* _IHqModule_Create();
