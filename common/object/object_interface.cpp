/*
 * Answers the host's questions about a spawned object from its record and factory, and ties one
 * object to another as dependent and owner. HqAttach sets the owner link, enters the record in the
 * owner's dependents list and, on request, puts a CObserver into the owner's observer set. When
 * the owner is destroyed, that observer is visited and calls HqDetachFromOwner, which undoes those
 * steps. The attached record and the owner's set hold separate references to the observer, and
 * each is given back on its own.
 */
#include "common/object/object_interface.h"

#include <memory>

#include "common/object/global_cache.h"
#include "common/object/hq_interface_ids.h"
#include "common/object/hq_plugin_interfaces.h"

void HqObjectModelAddDependent(HqInstanceRecord* owner, HqInstanceRecord* dependent);
void HqObjectModelRemoveDependent(HqInstanceRecord* owner, HqInstanceRecord* dependent);

hqresult CHqImpl_Object::Identifier(const char**) {
    return ResultNotImplemented;
}
hqresult CHqImpl_Object::InterfaceCount(std::uint32_t*) {
    return ResultNotImplemented;
}
hqresult CHqImpl_Object::InterfaceByIndex(std::uint32_t, const HqGuid**) {
    return ResultNotImplemented;
}
void CHqImpl_Object::AddObserver(void*) {}
void CHqImpl_Object::RemoveObserver(void*) {}

hqresult CHqImpl_Visitor::Visit() {
    return ResultNotImplemented;
}

// A record can outlive its factory: DetachObjects clears the factory pointer while interface
// pointers are still held. Both are tested here so that the callers can go through factory.
HqInstanceRecord* CObject::Live() const {
    return record != nullptr && record->factory != nullptr ? record : nullptr;
}

hqresult CObject::Identifier(const char** text) {
    HqInstanceRecord* live = Live();
    if (live == nullptr || text == nullptr) {
        return ResultFailed;
    }
    *text = live->factory->Name();
    return *text != nullptr ? ResultOk : ResultNotFound;
}

hqresult CObject::InterfaceCount(std::uint32_t* count) {
    HqInstanceRecord* live = Live();
    if (live == nullptr || count == nullptr) {
        return ResultFailed;
    }
    // A negative count becomes 0 before the cast, which would make 4294967295 of -1.
    std::int32_t n = live->factory->InterfaceCount();
    *count = n < 0 ? 0u : std::uint32_t(n);
    return ResultOk;
}

hqresult CObject::InterfaceByIndex(std::uint32_t index, const HqGuid** iid) {
    HqInstanceRecord* live = Live();
    if (live == nullptr || iid == nullptr) {
        return ResultFailed;
    }
    std::int32_t n = live->factory->InterfaceCount();
    // The sign is tested first, as the cast would turn a negative n into a huge bound. With n = 3,
    // index 2 passes and index 3 is refused.
    if (n <= 0 || index >= std::uint32_t(n)) {
        return ResultOutOfBounds;
    }
    const CHqInterfaceEntry* entry = live->factory->FirstEntry();
    for (std::uint32_t i = 0; entry != nullptr && i < index; ++i) {
        entry = entry->next;
    }
    if (entry == nullptr || entry->iid == nullptr) {
        return ResultOutOfBounds;
    }
    *iid = entry->iid;
    return ResultOk;
}

void CObject::AddObserver(void* observer) {
    HqInstanceRecord* live = Live();
    void* visitor = nullptr;
    if (live == nullptr || observer == nullptr ||
        HqFailed(HqQueryInterface(observer, IID_IHqVisitor, &visitor)) || visitor == nullptr) {
        return;
    }
    // The query's reference becomes the set's; a visitor already held keeps its one reference,
    // and so does one that memory ran out for.
    CHqReleaseGuard query(visitor);
    // The set compares pointers, so an observer counts as held when its query gives the same
    // visitor pointer as before.
    if (live->observers.insert(visitor).second) {
        query.Keep();
    }
}

void CObject::RemoveObserver(void* observer) {
    HqInstanceRecord* live = Live();
    void* visitor = nullptr;
    if (live == nullptr || observer == nullptr ||
        HqFailed(HqQueryInterface(observer, IID_IHqVisitor, &visitor)) || visitor == nullptr) {
        return;
    }
    // Two references are in play. For an observer placed by HqAttach the count is 2 and the query
    // makes it 3; the erase gives back the set's (2), the last line the query's (1), and
    // HqDetachFromOwner releases the remaining one.
    if (live->observers.erase(visitor) != 0) {
        HqRelease(visitor);
    }
    HqRelease(visitor);
}

hqresult CObserver::Visit() {
    if (HqInstanceRecord* watched = record) {
        HqDetachFromOwner(watched);
    }
    // The detach may have given back both the attached object's and the set's references; the one
    // Destroy queried for this call keeps the observer alive for this write.
    record = nullptr;
    return ResultOk;
}

namespace {

struct ObjectFactory {
    CHqPolymorph<CObject> factory;

    ObjectFactory() {
        auto& vt = factory.AddInterface<vt_IHqObject>(IID_IHqObject);
        vt.Identifier = HqForward<CObject, &CHqImpl_Object::Identifier>;
        vt.InterfaceCount = HqForward<CObject, &CHqImpl_Object::InterfaceCount>;
        vt.InterfaceByIndex = HqForward<CObject, &CHqImpl_Object::InterfaceByIndex>;
        vt.AddObserver = HqForward<CObject, &CHqImpl_Object::AddObserver>;
        vt.RemoveObserver = HqForward<CObject, &CHqImpl_Object::RemoveObserver>;
    }
};

CHqGenericPolymorph* MakeObserverFactory() {
    // The unique_ptr frees the factory if AddInterface raises; release hands it to the caller.
    auto factory = std::make_unique<CHqPolymorph<CObserver>>();
    auto& vt = factory->AddInterface<vt_IHqVisitor>(IID_IHqVisitor);
    vt.Visit = HqForward<CObserver, &CHqImpl_Visitor::Visit>;
    return factory.release();
}

} // namespace

CHqPolymorph<CObject>& HqObjectFactory() {
    // Built on the first call, once even when threads race for it. Destroy recognises IHqObject
    // records by this factory's address, so there must be a single one.
    static ObjectFactory instance;
    return instance.factory;
}

CHqGenericPolymorph* HqObserverFactory() {
    CHqGlobalCache* cache = CHqGlobalCache::Module();
    return cache != nullptr ? cache->NamedFactory(kObserverFactoryName, MakeObserverFactory)
                            : nullptr;
}

void HqDetachFromOwner(HqInstanceRecord* record) {
    HqInterfaceSlot* owner = record->owner;
    if (owner == nullptr) {
        return;
    }
    if (void* observer = record->observerObject) {
        // The owner is reached through a temporary IHqObject that describes it. An owner without
        // its factory may not give one, and the observer then stays in its set.
        void* ownerObject = nullptr;
        if (HqSucceeded(HqQueryInterface(owner, IID_IHqObject, &ownerObject)) &&
            ownerObject != nullptr) {
            auto typed = static_cast<vt_IHqObject**>(ownerObject);
            (*typed)->RemoveObserver(typed, observer);
            HqRelease(ownerObject);
        }
        // Unbinding makes a later Visit of an observer still in the owner's set do nothing,
        // instead of following a record that may be gone.
        if (auto* watcher = static_cast<CObserver*>(HqSlot(observer)->classObject)) {
            watcher->record = nullptr;
        }
        record->observerObject = nullptr;
        HqRelease(observer);
    }
    HqObjectModelRemoveDependent(owner->record, record);
    record->owner = nullptr;
}

void HqAttach(void* extra, HqInterfaceSlot* owner, bool withObserver) {
    HqInstanceRecord* record = HqSlot(extra)->record;
    // Owners are compared by slot, not by record: attaching through another interface of the same
    // owner also detaches first and then links anew.
    if (record->owner != nullptr && record->owner != owner) {
        HqDetachFromOwner(record);
    }
    // Attaching again to the same slot skips this, so the dependents list gets no second entry.
    if (record->owner != owner) {
        record->owner = owner;
        HqObjectModelAddDependent(owner->record, record);
    }

    if (withObserver && record->observerObject == nullptr) {
        CHqGenericPolymorph* observers = HqObserverFactory();
        void* ownerObject = nullptr;
        if (observers == nullptr ||
            HqFailed(HqQueryInterface(owner, IID_IHqObject, &ownerObject)) ||
            ownerObject == nullptr) {
            HqRaise(ResultFailed);
        }
        CHqReleaseGuard ownerGuard(ownerObject);
        // Spawn's reference is the attached record's own; AddObserver below takes another for the
        // owner's set.
        void* observer = observers->Spawn(&IID_IHqVisitor);
        if (observer == nullptr) {
            HqRaise(ResultFailed);
        }
        // Bound before the observer is placed, so that a Visit finds the record to detach.
        static_cast<CObserver*>(HqSlot(observer)->classObject)->record = record;
        record->observerObject = observer;
        auto typed = static_cast<vt_IHqObject**>(ownerObject);
        (*typed)->AddObserver(typed, observer);
    }

    CHqGenericPolymorph* ownerFactory = owner->record->factory;
    // Without a factory a record's class object is null too, so both sides must still have theirs
    // before the owner's value is passed on.
    if (ownerFactory != nullptr && record->factory != nullptr) {
        record->factory->AcceptOwner(record->classObject,
                                     ownerFactory->OwnerValue(owner->record->classObject));
    }
}
