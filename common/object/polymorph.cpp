/*
 * Runs the life of spawned objects, from creation through counting to destruction. Spawn builds a
 * record with an array of slots, and the address of a slot is the interface pointer the host
 * holds. References are counted in the slot and in the record together; when the record's count
 * reaches 0, Destroy tells the observers, cuts the owner and dependent links and frees the object.
 * A factory keeps its records in a linked list, so that DetachObjects can cut them loose when the
 * factory goes first. The method tables then stay until the last of those records is destroyed.
 */
#include "common/object/polymorph.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "common/object/global_cache.h"
#include "common/object/hq_interface_ids.h"
#include "common/object/hq_plugin_interfaces.h"
#include "common/object/object_interface.h"

namespace {

// Guards the dependents lists; held only for the list operation itself, never across a call.
std::mutex gDependentsMutex;

// Null without a module cache; the guards below are then given null.
vt_IHqLock** ModelLock() {
    CHqGlobalCache* cache = CHqGlobalCache::Module();
    return cache != nullptr ? cache->ObjectModelLock() : nullptr;
}

} // namespace

// Holds no state of its own: its functions work on the records and on the lists of the factory
// they are given.
struct HqObjectModel {
    static void Link(CHqGenericPolymorph* factory, HqInstanceRecord* record) {
        CHqLockGuard guard(ModelLock());
        record->prev = nullptr;
        // New records go to the front, so next leads to older ones and prev to newer ones. After A
        // and then B, newest_ is B, B's next is A and oldest_ is A.
        record->next = factory->newest_;
        if (factory->newest_ != nullptr) {
            factory->newest_->prev = record;
        } else {
            factory->oldest_ = record;
        }
        factory->newest_ = record;
    }

    static void Unlink(CHqGenericPolymorph* factory, HqInstanceRecord* record) {
        CHqLockGuard guard(ModelLock());
        // A missing neighbour means the record stands at that end of the list, so the factory's
        // end pointer moves instead. For a lone record both ends become null.
        if (record->prev != nullptr) {
            record->prev->next = record->next;
        } else {
            factory->newest_ = record->next;
        }
        if (record->next != nullptr) {
            record->next->prev = record->prev;
        } else {
            factory->oldest_ = record->prev;
        }
        record->next = record->prev = nullptr;
    }

    // A standard operation that the host calls directly: nothing raised inside may reach it.
    static hqresult QueryInterface(void* self, const HqGuid* iid, void** out) {
        if (out == nullptr) {
            return ResultFailed;
        }
        *out = nullptr;
        if (iid == nullptr) {
            return ResultNoInterface;
        }
        // HqAttach and the slot check inside Query can raise; the boundary turns that into a
        // result code.
        const hqresult result = HqBoundary([&] { return Query(HqSlot(self), *iid, out); });
        // Query passes out straight on to an owner, which may have written it before failing.
        if (HqFailed(result)) {
            *out = nullptr;
        }
        return result;
    }

    static hqresult Query(HqInterfaceSlot* slot, const HqGuid& iid, void** out) {
        HqInstanceRecord* record = slot->record;
        // With the factory gone there are no entries to search, so an owner is the one place left
        // to ask.
        if (record->factory == nullptr) {
            if (record->owner != nullptr) {
                return HqQueryInterface(record->owner, iid, out);
            }
            return ResultNoInterface;
        }
        // Answered ahead of the owner, so that an attached object is described by its own record
        // and not by its owner's.
        if (iid == IID_IHqObject) {
            void* object = HqObjectFactory().Spawn(&IID_IHqObject);
            if (object == nullptr) {
                return ResultNoInterface;
            }
            CHqReleaseGuard made(object);
            static_cast<CObject*>(HqSlot(object)->classObject)->record = record;
            // Attached without an observer, because placing one queries the owner for IHqObject
            // and would come back here without end. Destroy clears the description through the
            // dependents list instead.
            HqAttach(object, slot, false);
            *out = made.Keep();
            return ResultOk;
        }
        // An attached object leaves the question to its owner, even for interfaces among its own
        // entries.
        if (record->owner != nullptr) {
            return HqQueryInterface(record->owner, iid, out);
        }
        const CHqInterfaceEntry* entry = record->factory->FindEntry(&iid);
        if (entry != nullptr) {
            // The slot count is fixed by the first spawn, so an entry added later has no slot:
            // with 2 slots, a third entry has index 2 and raises.
            if (entry->index < 0 || entry->index >= record->slotCount) {
                HqRaise(ResultOutOfBounds);
            }
            HqInterfaceSlot* target = &record->slots[entry->index];
            // Both counts rise together, which keeps the record's count equal to the sum of its
            // slots' counts.
            HqAtomicIncrement(&target->count);
            HqAtomicIncrement(&record->count);
            *out = target;
            return ResultOk;
        }
        void* extra = record->factory->ExtraInterface(slot, &iid);
        if (extra == nullptr) {
            return ResultNoInterface;
        }
        // The guard adopts the reference that came with extra and gives it back if HqAttach
        // raises.
        CHqReleaseGuard attached(extra);
        HqAttach(extra, slot, true);
        *out = attached.Keep();
        return ResultOk;
    }

    // Answers the slot's count, not the object's: with slots at 1 and 1, adding to the first
    // answers 2 while the record goes to 3.
    static std::uint32_t AddRef(void* self) {
        HqInterfaceSlot* slot = HqSlot(self);
        std::int32_t now = HqAtomicIncrement(&slot->count);
        HqAtomicIncrement(&slot->record->count);
        return std::uint32_t(now);
    }

    static std::uint32_t Release(void* self) {
        HqInterfaceSlot* slot = HqSlot(self);
        HqInstanceRecord* record = slot->record;
        // The slot first, then the object: the thread whose decrement brings the object to 0
        // destroys it, and by then every other thread is done with its slot.
        std::int32_t slotCount = HqAtomicDecrement(&slot->count);
        std::int32_t objectCount = HqAtomicDecrement(&record->count);
        // If references remain, another thread may destroy slot and record from here on, so the
        // answer comes from the local value. It can be 0 while the object lives on through another
        // slot.
        if (objectCount != 0) {
            return slotCount > 0 ? std::uint32_t(slotCount) : 0u;
        }
        // The host calls this directly too: memory running out while the observers are copied
        // leaves the object unfreed rather than unwinding into the host.
        HqBoundaryValue<void>([record] { Destroy(record); });
        return 0;
    }

    // Runs once the record's count is 0. The order matters: observers are told while the record
    // still has its factory, since a detaching CObserver queries this object for IHqObject. That
    // query spawns a separate object and leaves this record's count alone, so it does not start a
    // second destruction.
    static void Destroy(HqInstanceRecord* record) {
        // Tell the observers, from the highest address to the lowest; each is asked for its
        // visitor afresh.
        std::vector<void*> observers(record->observers.begin(), record->observers.end());
        // A Visit can take observers out of the record's set; walking a copy keeps the iteration
        // valid.
        for (auto it = observers.rbegin(); it != observers.rend(); ++it) {
            void* visitor = nullptr;
            if (HqSucceeded(HqQueryInterface(*it, IID_IHqVisitor, &visitor)) &&
                visitor != nullptr) {
                auto typed = static_cast<vt_IHqVisitor**>(visitor);
                (*typed)->Visit(typed);
                HqRelease(visitor);
            }
        }
        // Copied anew, because observers that removed themselves during Visit have had the set's
        // reference released already. The set is emptied before the releases, so that a call back
        // into it finds nothing to release twice.
        std::vector<void*> held(record->observers.begin(), record->observers.end());
        record->observers.clear();
        for (void* observer : held) {
            HqRelease(observer);
        }

        // Takes the record out of its owner's dependents list and observer set before the memory
        // goes.
        HqDetachFromOwner(record);

        // Objects attached to this one lose their owner; an IHqObject that described this one
        // describes nothing from now on.
        std::vector<HqInstanceRecord*> dependents;
        {
            std::lock_guard<std::mutex> guard(gDependentsMutex);
            // Swapping the list out under the lock lets the second loop run without it.
            dependents.swap(record->dependents);
            for (HqInstanceRecord* dependent : dependents) {
                dependent->owner = nullptr;
            }
        }
        for (HqInstanceRecord* dependent : dependents) {
            // The factory's address tells whether the class object is a CObject, which makes the
            // cast valid. Its operations then find no live record.
            if (dependent->factory == &HqObjectFactory() && dependent->classObject != nullptr) {
                static_cast<CObject*>(dependent->classObject)->record = nullptr;
            }
        }

        // Unlinked before the class object is deleted, so that DetachObjects cannot come upon it
        // in the list. A record cut loose earlier has neither a list nor a class object.
        if (CHqGenericPolymorph* factory = record->factory) {
            Unlink(factory, record);
            factory->DeleteObject(record->classObject);
        }
        // Read before the record is deleted, and used after it.
        HqOrphanedEntries* orphans = record->orphans;
        delete[] record->slots;
        delete record;
        // fetch_sub answers the value before the subtraction: three orphaned records see 3, 2 and
        // 1, and the one that sees 1 deletes the entries.
        if (orphans != nullptr && orphans->records.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            DeleteEntries(orphans->first);
            delete orphans;
        }
    }

    static void DeleteEntries(CHqInterfaceEntry* entry) {
        while (entry != nullptr) {
            // Read first, since the entry is gone after the delete.
            CHqInterfaceEntry* next = entry->next;
            delete entry;
            entry = next;
        }
    }

    static void AddDependent(HqInstanceRecord* owner, HqInstanceRecord* dependent) {
        std::lock_guard<std::mutex> guard(gDependentsMutex);
        // Duplicates are not checked here; HqAttach calls this when the owner changes.
        owner->dependents.push_back(dependent);
    }

    static void RemoveDependent(HqInstanceRecord* owner, HqInstanceRecord* dependent) {
        std::lock_guard<std::mutex> guard(gDependentsMutex);
        auto& list = owner->dependents;
        // remove moves the other records forward and erase cuts the tail; a dependent that is not
        // listed leaves the list as it was.
        list.erase(std::remove(list.begin(), list.end(), dependent), list.end());
    }
};

// Lets object_interface.cpp reach the list operations, as HqObjectModel is defined in this source
// file.
void HqObjectModelAddDependent(HqInstanceRecord* owner, HqInstanceRecord* dependent) {
    HqObjectModel::AddDependent(owner, dependent);
}

void HqObjectModelRemoveDependent(HqInstanceRecord* owner, HqInstanceRecord* dependent) {
    HqObjectModel::RemoveDependent(owner, dependent);
}

const vt_IHqUnknown& HqStandardOperations() {
    // Filled by position, so the order must be that of vt_IHqUnknown.
    static const vt_IHqUnknown operations = {HqObjectModel::QueryInterface, HqObjectModel::AddRef,
                                             HqObjectModel::Release};
    return operations;
}

bool CHqGenericPolymorph::TestInterface(const HqGuid* iid) {
    if (iid == nullptr || *iid == IID_IHqUnknown) {
        return firstEntry_ != nullptr;
    }
    return FindEntry(iid) != nullptr;
}

CHqGenericPolymorph::~CHqGenericPolymorph() {
    DetachObjects(nullptr);
    // Once records have been orphaned the entries belong to them, also when DetachObjects ran
    // before the destructor and finds an empty list now.
    if (!orphaned_) {
        HqObjectModel::DeleteEntries(firstEntry_);
    }
    firstEntry_ = lastEntry_ = nullptr;
}

void CHqGenericPolymorph::DetachObjects(std::vector<void*>* classObjects) {
    CHqLockGuard guard(ModelLock());
    if (newest_ == nullptr) {
        return;
    }
    // The host still holds objects of this factory and calls through the tables inside the
    // entries (Release at the least): the entries go with the last of them.
    auto* orphans = new HqOrphanedEntries;
    orphans->first = firstEntry_;
    orphaned_ = true;
    // The full count is stored before any record points at orphans, as the release of the last one
    // decides when the entries are freed.
    std::int32_t count = 0;
    for (HqInstanceRecord* record = newest_; record != nullptr; record = record->next) {
        ++count;
    }
    orphans->records.store(count, std::memory_order_release);
    for (HqInstanceRecord* record = newest_; record != nullptr;) {
        HqInstanceRecord* next = record->next;
        record->orphans = orphans;
        // From here on Query asks the owner or refuses, and Destroy no longer deletes a class
        // object through the factory.
        record->factory = nullptr;
        // The class objects pass to the caller through the vector, as the records forget them.
        if (classObjects != nullptr && record->classObject != nullptr) {
            classObjects->push_back(record->classObject);
        }
        record->classObject = nullptr;
        // Spawn gave every slot its own copy of the class object pointer, so these are cleared
        // too.
        for (std::int32_t i = 0; i < record->slotCount; ++i) {
            record->slots[i].classObject = nullptr;
        }
        record->next = record->prev = nullptr;
        record = next;
    }
    newest_ = oldest_ = nullptr;
}

// The hooks from here to ObjectSpawned are defaults: no extra interface, no value for an attached
// object, and nothing done on attaching or spawning.
void* CHqGenericPolymorph::ExtraInterface(HqInterfaceSlot*, const HqGuid*) {
    return nullptr;
}
void* CHqGenericPolymorph::OwnerValue(void*) {
    return nullptr;
}
void CHqGenericPolymorph::AcceptOwner(void*, void*) {}
void CHqGenericPolymorph::ObjectSpawned(void*, HqInterfaceSlot*) {}

// The factory takes the entry over and frees it with delete, so it must come from new. Indexes run
// 0, 1, 2 in order of adding and name the slot in a record.
void CHqGenericPolymorph::AddInterface(CHqInterfaceEntry* entry) {
    entry->next = nullptr;
    entry->prev = lastEntry_;
    entry->index = entryCount_++;
    if (lastEntry_ != nullptr) {
        lastEntry_->next = entry;
    } else {
        firstEntry_ = entry;
    }
    lastEntry_ = entry;
}

void CHqGenericPolymorph::GiveName(const char* name) {
    // The first name stays. The pointer is kept, not a copy, so the text must outlive the factory.
    if (name_ == nullptr) {
        name_ = name;
    }
}

const CHqInterfaceEntry* CHqGenericPolymorph::FindEntry(const HqGuid* iid) const {
    if (iid == nullptr || *iid == IID_IHqUnknown) {
        // Null and the unknown identifier stand for the entry added first, or null when there is
        // none.
        return firstEntry_;
    }
    for (const CHqInterfaceEntry* entry = firstEntry_; entry != nullptr; entry = entry->next) {
        if (entry->iid != nullptr && *entry->iid == *iid) {
            return entry;
        }
    }
    return nullptr;
}

int CHqGenericPolymorph::LiveObjects() const {
    CHqLockGuard guard(ModelLock());
    int count = 0;
    for (const HqInstanceRecord* record = newest_; record != nullptr; record = record->next) {
        ++count;
    }
    return count;
}

// Answers the slot of the requested interface with one reference for the caller. Null means that
// the factory lacks the interface or that NewObject made nothing.
void* CHqGenericPolymorph::Spawn(const HqGuid* iid) {
    const CHqInterfaceEntry* chosen = FindEntry(iid);
    if (chosen == nullptr) {
        return nullptr;
    }
    // The count is fixed by the first spawn; every spawn that races for it stores the same value.
    std::int32_t slots = interfaceCount_.load(std::memory_order_acquire);
    // 0 stands for a count not fixed yet.
    if (slots == 0) {
        slots = entryCount_;
        interfaceCount_.store(slots, std::memory_order_release);
    }
    if (chosen->index < 0 || chosen->index >= slots) {
        HqRaise(ResultOutOfBounds);
    }

    // Record and slots are allocated before NewObject, so that running out of memory cannot strand
    // a class object; the unique_ptrs free both if it gives null or raises.
    auto record = std::make_unique<HqInstanceRecord>();
    record->factory = this;
    std::unique_ptr<HqInterfaceSlot[]> slotArray(new HqInterfaceSlot[std::size_t(slots)]);
    void* object = NewObject();
    if (object == nullptr) {
        return nullptr;
    }
    record->classObject = object;
    for (std::int32_t i = 0; i < slots; ++i) {
        slotArray[i] = HqInterfaceSlot{nullptr, record.get(), object, 0};
    }
    // Entries added after the count was fixed have no slot and are passed over.
    for (const CHqInterfaceEntry* entry = firstEntry_; entry != nullptr; entry = entry->next) {
        if (entry->index >= 0 && entry->index < slots) {
            slotArray[entry->index].methods = entry->methods;
        }
    }
    record->slots = slotArray.release();
    record->slotCount = slots;

    // From here the reference counts govern the record's life.
    HqInstanceRecord* linked = record.release();
    HqObjectModel::Link(this, linked);
    HqInterfaceSlot* slot = &linked->slots[chosen->index];
    HqAtomicIncrement(&slot->count);
    HqAtomicIncrement(&linked->count);
    // Called with the caller's reference already counted, so a hook that queries the slot and
    // releases the result does not bring the object to 0.
    ObjectSpawned(object, slot);
    return slot;
}
