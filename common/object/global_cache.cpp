/*
 * Keeps the host services, locks and named factories that a module shares, each obtained on first
 * use and held until the cache is destroyed. The shared state sits in a record behind an atomic
 * pointer; once that pointer is null, lookups find nothing new. SetContext has to come before any
 * service lookup, since services are queried from the context. A first lookup translates the
 * identifier, obtains the cache lock, queries the host and publishes the entry, while factories
 * are guarded by a separate mutex. The free functions at the end reach the module's registered
 * cache, or do without one.
 */
#include "common/object/global_cache.h"

#include <cstring>

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_unknown.h"
#include "common/object/polymorph.h"

namespace {

// The cache that the free functions use. It is a plain pointer without ownership: the constructor
// sets it and the destructor clears it.
std::atomic<CHqGlobalCache*> gModuleCache{nullptr};

// Stores fresh in slot unless another thread stored one first; the loser's object is released
// and the winner's answered, so every thread ends up with the same object.
template <class T> T* PublishOnce(std::atomic<T*>& slot, T* fresh) {
    T* expected = nullptr;
    // When the slot is already taken, the exchange writes the stored pointer into expected, which
    // is how the winner's object gets answered below.
    if (slot.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) {
        return fresh;
    }
    HqRelease(fresh);
    return expected;
}

} // namespace

// The record is made before the cache is registered, so a thread that finds the cache through
// Module also finds its record. A second cache leaves the first one registered.
CHqGlobalCache::CHqGlobalCache() : record_(new CHqCacheRecord) {
    CHqGlobalCache* none = nullptr;
    gModuleCache.compare_exchange_strong(none, this);
}

CHqGlobalCache::~CHqGlobalCache() {
    DestroyRecord();
    // Clears the registration only if it names this cache, so destroying another one does not
    // unregister the module's.
    CHqGlobalCache* self = this;
    gModuleCache.compare_exchange_strong(self, nullptr);
}

CHqGlobalCache* CHqGlobalCache::Module() {
    return gModuleCache.load(std::memory_order_acquire);
}

// Takes no reference of its own, yet DestroyRecord releases the context: the caller hands one
// reference over. After the record is gone the call does nothing.
void CHqGlobalCache::SetContext(void* context) {
    CHqCacheRecord* record = record_.load(std::memory_order_acquire);
    if (record != nullptr) {
        record->context.store(context, std::memory_order_release);
    }
}

void* CHqGlobalCache::Context() const {
    CHqCacheRecord* record = record_.load(std::memory_order_acquire);
    return record != nullptr ? record->context.load(std::memory_order_acquire) : nullptr;
}

// Works without the cache lock, because CacheLock comes through here, by way of LookupIdentifier,
// before that lock exists. Threads that race are settled by PublishOnce. The record must not be
// null.
vt_IHqIdentifierService** CHqGlobalCache::IdentifierService(CHqCacheRecord* record) {
    vt_IHqIdentifierService** service = record->identifierService.load(std::memory_order_acquire);
    if (service != nullptr) {
        return service;
    }
    void* context = record->context.load(std::memory_order_acquire);
    if (context == nullptr) {
        return nullptr;
    }
    void* found = nullptr;
    if (HqFailed(HqQueryInterface(context, IID_IHqIdentifierService, &found)) || found == nullptr) {
        return nullptr;
    }
    return PublishOnce(record->identifierService, static_cast<vt_IHqIdentifierService**>(found));
}

// Queries the thread service directly and not through LookupService, which needs this very lock to
// add an entry and would call back here without end.
vt_IHqLock** CHqGlobalCache::CacheLock(CHqCacheRecord* record) {
    vt_IHqLock** lock = record->cacheLock.load(std::memory_order_acquire);
    if (lock != nullptr) {
        return lock;
    }
    // The cache's own lock comes from the thread service found through its text form.
    const HqGuid* threadId = LookupIdentifier(kThreadServiceIdText);
    void* context = record->context.load(std::memory_order_acquire);
    if (threadId == nullptr || context == nullptr) {
        return nullptr;
    }
    void* service = nullptr;
    if (HqFailed(HqQueryInterface(context, *threadId, &service)) || service == nullptr) {
        return nullptr;
    }
    auto thread = static_cast<vt_IHqThreadService**>(service);
    void* made = nullptr;
    hqresult created = (*thread)->CreateLock(thread, &made);
    // Only the lock is kept. The service is released before the result is tested, so the failure
    // path gives its reference back too.
    HqRelease(service);
    if (HqFailed(created) || made == nullptr) {
        return nullptr;
    }
    return PublishOnce(record->cacheLock, static_cast<vt_IHqLock**>(made));
}

// The answered pointer is borrowed: the table holds the single reference and DestroyRecord
// releases it, so callers must not release it. Null means no context, an identifier unknown to the
// host, a refused query or a full table.
void* CHqGlobalCache::LookupService(const HqGuid& iid) {
    CHqCacheRecord* record = record_.load(std::memory_order_acquire);
    if (record == nullptr || record->context.load(std::memory_order_acquire) == nullptr) {
        return nullptr;
    }

    // Without the lock: entries below the published count are complete.
    std::int32_t count = record->serviceCount.load(std::memory_order_acquire);
    for (std::int32_t i = 0; i < count; ++i) {
        // Entries are stored under the host's identifier. If the host translates A to B, a later
        // lookup of A misses here, is translated again and is found under B in the second search;
        // if A translates to an equal value, this search finds it.
        if (*record->serviceKeys[i] == iid && record->services[i] != nullptr) {
            return record->services[i];
        }
    }

    vt_IHqIdentifierService** identifiers = IdentifierService(record);
    if (identifiers == nullptr) {
        return nullptr;
    }
    const HqGuid* hostId = nullptr;
    if (HqFailed((*identifiers)->HostIdentifier(identifiers, &iid, &hostId)) || hostId == nullptr) {
        return nullptr;
    }

    vt_IHqLock** lock = CacheLock(record);
    if (lock == nullptr) {
        return nullptr;
    }

    // Another thread may have added the service since the first search, so the count is read and
    // the table searched again under the lock. Without that, one service could take two slots.
    CHqLockGuard guard(lock);
    count = record->serviceCount.load(std::memory_order_acquire);
    for (std::int32_t i = 0; i < count; ++i) {
        if (*record->serviceKeys[i] == *hostId && record->services[i] != nullptr) {
            return record->services[i];
        }
    }
    // The table has room for a fixed number of services; beyond it a lookup answers null rather
    // than writing past the end (the module asks for far fewer).
    if (count >= CHqCacheRecord::kServiceCapacity) {
        return nullptr;
    }
    void* service = nullptr;
    void* context = record->context.load(std::memory_order_acquire);
    if (HqFailed(HqQueryInterface(context, *hostId, &service)) || service == nullptr) {
        return nullptr;
    }
    record->services[count] = service;
    // Stores the pointer and not a copy, so the host's identifier has to stay valid as long as the
    // table.
    record->serviceKeys[count] = hostId;
    // Stored last, with release order, so that readers without the lock never see a half-filled
    // entry. With a count of 3, slot 3 is filled first and then 4 is published; a reader that
    // still sees 3 does not look at slot 3.
    record->serviceCount.store(count + 1, std::memory_order_release);
    return service;
}

const HqGuid* CHqGlobalCache::LookupIdentifier(const char* text) {
    CHqCacheRecord* record = record_.load(std::memory_order_acquire);
    if (record == nullptr || text == nullptr ||
        record->context.load(std::memory_order_acquire) == nullptr) {
        return nullptr;
    }
    vt_IHqIdentifierService** identifiers = IdentifierService(record);
    if (identifiers == nullptr) {
        return nullptr;
    }
    // Starts as null, so a service that succeeds without giving an identifier is answered as null;
    // CacheLock tests for that.
    const HqGuid* id = nullptr;
    if (HqFailed((*identifiers)->IdentifierFromText(identifiers, text, &id))) {
        return nullptr;
    }
    return id;
}

void CHqGlobalCache::AddNamedFactory(const char* name, CHqGenericPolymorph* factory) {
    CHqCacheRecord* record = record_.load(std::memory_order_acquire);
    if (record == nullptr || name == nullptr) {
        // The cache owns the factory from the moment of the call, so one it cannot store is
        // deleted here.
        delete factory;
        return;
    }
    CHqGenericPolymorph* replaced = nullptr;
    {
        std::lock_guard<std::mutex> guard(record->factoryMutex);
        // If the name is already present, emplace keeps the old entry and answers its position, so
        // the same code serves adding and replacing.
        auto slot = record->namedFactories.emplace(name, nullptr).first;
        // The name the factory is given is the table's copy, which lives as long as the entry.
        factory->GiveName(slot->first.c_str());
        CHqGenericPolymorph*& entry = slot->second;
        // Adding the same factory twice under one name must not delete it, hence the comparison.
        if (entry != factory) {
            replaced = entry;
        }
        entry = factory;
    }
    // Deleted after the mutex is released, so a destructor that uses the named factories does not
    // block on it. Pointers to the replaced factory answered earlier are invalid from here on.
    delete replaced;
}

CHqGenericPolymorph* CHqGlobalCache::FindNamedFactory(const char* name) {
    CHqCacheRecord* record = record_.load(std::memory_order_acquire);
    if (record == nullptr || name == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(record->factoryMutex);
    auto found = record->namedFactories.find(name);
    return found != record->namedFactories.end() ? found->second : nullptr;
}

// Finds or makes the factory in one locked step, so make runs once even when two threads ask for a
// new name together. make must not answer null, and must not use the named factories itself,
// because the mutex is held and not recursive. If it throws, the entry stays null and the next
// call tries again.
CHqGenericPolymorph* CHqGlobalCache::NamedFactory(const char* name,
                                                  CHqGenericPolymorph* (*make)()) {
    CHqCacheRecord* record = record_.load(std::memory_order_acquire);
    if (record == nullptr || name == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(record->factoryMutex);
    CHqGenericPolymorph*& entry = record->namedFactories[name];
    if (entry == nullptr) {
        entry = make();
        entry->GiveName(record->namedFactories.find(name)->first.c_str());
    }
    return entry;
}

vt_IHqThreadService** CHqGlobalCache::ThreadService() {
    vt_IHqThreadService** service = threadService_.load(std::memory_order_acquire);
    if (service != nullptr) {
        return service;
    }
    // The cache keeps the service's reference, and a second lookup answers the same pointer, so
    // two threads that race here store the same value.
    service = static_cast<vt_IHqThreadService**>(LookupService(IID_IHqThreadService));
    if (service != nullptr) {
        threadService_.store(service, std::memory_order_release);
    }
    return service;
}

vt_IHqLock** CHqGlobalCache::ObjectModelLock() {
    vt_IHqLock** lock = objectModelLock_.load(std::memory_order_acquire);
    if (lock != nullptr) {
        return lock;
    }
    vt_IHqThreadService** service = ThreadService();
    if (service == nullptr) {
        return nullptr;
    }
    void* made = nullptr;
    if (HqFailed((*service)->CreateLock(service, &made)) || made == nullptr) {
        return nullptr;
    }
    // Two threads may each have created a lock; PublishOnce keeps one, so all callers contend on
    // the same lock.
    return PublishOnce(objectModelLock_, static_cast<vt_IHqLock**>(made));
}

std::int32_t CHqGlobalCache::AtomicIncrement(std::int32_t* count) {
    vt_IHqThreadService** service = ThreadService();
    if (service != nullptr) {
        return (*service)->IncrementCount(service, count);
    }
    // Without a thread service the count changes by a plain increment, which is not atomic, so no
    // other thread may touch it then. The new value is answered: a count of 1 gives 2.
    return ++*count;
}

std::int32_t CHqGlobalCache::AtomicDecrement(std::int32_t* count) {
    vt_IHqThreadService** service = ThreadService();
    if (service != nullptr) {
        return (*service)->DecrementCount(service, count);
    }
    return --*count;
}

void CHqGlobalCache::DestroyRecord() {
    // The exchange lets only one caller take the record, and a second call returns at once. A
    // thread already inside a lookup still holds the old pointer, so teardown must wait until no
    // other thread uses the cache.
    CHqCacheRecord* record = record_.exchange(nullptr, std::memory_order_acq_rel);
    if (record == nullptr) {
        return;
    }
    // Factories go first, while the services are still held. The context goes last, because the
    // services were obtained from it.
    for (auto& entry : record->namedFactories) {
        delete entry.second;
    }
    record->namedFactories.clear();
    std::int32_t count = record->serviceCount.load(std::memory_order_acquire);
    for (std::int32_t i = 0; i < count; ++i) {
        if (record->services[i] != nullptr) {
            HqRelease(record->services[i]);
        }
    }
    // The thread service's reference was the table's.
    threadService_.store(nullptr, std::memory_order_release);
    // This lock lives in the cache and not in the record, so it has to be set to null as well as
    // released.
    if (vt_IHqLock** lock = objectModelLock_.exchange(nullptr, std::memory_order_acq_rel)) {
        HqRelease(lock);
    }
    if (vt_IHqIdentifierService** identifiers = record->identifierService.load()) {
        HqRelease(identifiers);
    }
    if (vt_IHqLock** lock = record->cacheLock.load()) {
        HqRelease(lock);
    }
    if (void* context = record->context.load()) {
        HqRelease(context);
    }
    delete record;
}

bool CHqGlobalCache::HasRecord() const {
    return record_.load(std::memory_order_acquire) != nullptr;
}

int CHqGlobalCache::ServiceCount() const {
    CHqCacheRecord* record = record_.load(std::memory_order_acquire);
    return record != nullptr ? int(record->serviceCount.load(std::memory_order_acquire)) : 0;
}

void* HqLookupService(const HqGuid& iid) {
    CHqGlobalCache* cache = CHqGlobalCache::Module();
    return cache != nullptr ? cache->LookupService(iid) : nullptr;
}

vt_IHqThreadService** HqThreadService() {
    CHqGlobalCache* cache = CHqGlobalCache::Module();
    return cache != nullptr ? cache->ThreadService() : nullptr;
}

// Also works before a cache is registered and after it is gone; counting is then a plain
// increment, not an atomic one.
std::int32_t HqAtomicIncrement(std::int32_t* count) {
    CHqGlobalCache* cache = CHqGlobalCache::Module();
    return cache != nullptr ? cache->AtomicIncrement(count) : ++*count;
}

std::int32_t HqAtomicDecrement(std::int32_t* count) {
    CHqGlobalCache* cache = CHqGlobalCache::Module();
    return cache != nullptr ? cache->AtomicDecrement(count) : --*count;
}
