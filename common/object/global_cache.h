#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "common/object/hq_guid.h"
#include "common/object/hq_service_interfaces.h"

class CHqGenericPolymorph;

// The module-wide record of host services: the context the host handed over, the services asked
// for so far with the host's copy of their identifier, the cache's lock and the named internal
// factories. One per cache; destroying it releases everything it holds.
struct CHqCacheRecord {
    static constexpr int kServiceCapacity = 100;

    std::atomic<void*> context{nullptr};
    std::atomic<vt_IHqIdentifierService**> identifierService{nullptr};
    std::atomic<vt_IHqLock**> cacheLock{nullptr};
    void* services[kServiceCapacity] = {};
    const HqGuid* serviceKeys[kServiceCapacity] = {};
    // Published after the entry below it is complete, so that a reader without the lock that
    // takes the count first sees only complete entries.
    std::atomic<std::int32_t> serviceCount{0};
    std::mutex factoryMutex;
    std::map<std::string, CHqGenericPolymorph*> namedFactories;
};

// The cache of host services that every part of the plug-in asks. The module object derives from
// it; a test may make one of its own. The first cache made while no other exists becomes the
// module's cache (Module()), which the object model takes its counters and lock from, until it is
// destroyed.
class CHqGlobalCache {
public:
    CHqGlobalCache();
    virtual ~CHqGlobalCache();

    CHqGlobalCache(const CHqGlobalCache&) = delete;
    CHqGlobalCache& operator=(const CHqGlobalCache&) = delete;

    // The cache the object model uses, or null when there is none.
    static CHqGlobalCache* Module();

    // Stores the host's context, replacing any earlier one without releasing it and without
    // adding a reference: the record releases the context it holds once, when it is destroyed.
    // Without a record nothing happens.
    void SetContext(void* context);
    void* Context() const;

    // The host service for an identifier, or null (no record, no context, or the host refuses).
    // Borrowed: the cache keeps the reference. A refused service is asked again next time.
    void* LookupService(const HqGuid& iid);
    // The identifier named by its registry text form through the host's identifier service, or
    // null.
    const HqGuid* LookupIdentifier(const char* text);

    // Enters a factory in the name table (the table owns it from then on and deletes it with the
    // record); gives the factory the name if it has none. Replaces the factory of an existing
    // entry of that name, deleting the one replaced. Without a record the factory is deleted.
    void AddNamedFactory(const char* name, CHqGenericPolymorph* factory);
    // The factory under exactly that name, or null (also without a record).
    CHqGenericPolymorph* FindNamedFactory(const char* name);
    // The factory under that name, made with make and entered on first use, also when two
    // threads ask at the same moment; null without a record.
    CHqGenericPolymorph* NamedFactory(const char* name, CHqGenericPolymorph* (*make)());

    // The thread service, looked up on first use; null while the host offers none.
    vt_IHqThreadService** ThreadService();
    // The object model's lock, made from the thread service on first use; null without one.
    vt_IHqLock** ObjectModelLock();

    // Atomic increment and decrement through the thread service; plain arithmetic without one.
    // Each answers the new value.
    std::int32_t AtomicIncrement(std::int32_t* count);
    std::int32_t AtomicDecrement(std::int32_t* count);

    // Destroys the record: deletes the named factories, releases every cached service, the
    // object-model lock, the identifier service, the cache lock and the context. Lookups answer
    // null afterwards and counting falls back to plain arithmetic.
    void DestroyRecord();
    [[nodiscard]] bool HasRecord() const;

    // Number of services in the table (for tests and diagnostics).
    int ServiceCount() const;

private:
    vt_IHqIdentifierService** IdentifierService(CHqCacheRecord* record);
    vt_IHqLock** CacheLock(CHqCacheRecord* record);

    std::atomic<CHqCacheRecord*> record_;
    std::atomic<vt_IHqThreadService**> threadService_{nullptr};
    std::atomic<vt_IHqLock**> objectModelLock_{nullptr};
};

// Shorthands for the module's cache; each answers null (or plain arithmetic) without one.
void* HqLookupService(const HqGuid& iid);
vt_IHqThreadService** HqThreadService();
std::int32_t HqAtomicIncrement(std::int32_t* count);
std::int32_t HqAtomicDecrement(std::int32_t* count);

// Enters and leaves a lock that may be null (then nothing happens).
class CHqLockGuard {
public:
    explicit CHqLockGuard(vt_IHqLock** lock) : lock_(lock) {
        if (lock_ != nullptr) {
            (*lock_)->EnterLock(lock_);
        }
    }
    ~CHqLockGuard() {
        if (lock_ != nullptr) {
            (*lock_)->LeaveLock(lock_);
        }
    }
    CHqLockGuard(const CHqLockGuard&) = delete;
    CHqLockGuard& operator=(const CHqLockGuard&) = delete;

private:
    vt_IHqLock** lock_;
};
