#pragma once

#include <atomic>
#include <cstdint>
#include <set>
#include <type_traits>
#include <vector>

#include "common/object/hq_guid.h"
#include "common/object/hq_result.h"
#include "common/object/hq_unknown.h"

class CHqGenericPolymorph;
class CHqInterfaceEntry;
struct HqInstanceRecord;

// The entries of a destroyed factory whose objects are still alive: the host keeps calling through
// their method tables, so they are freed with the last of those objects.
struct HqOrphanedEntries {
    CHqInterfaceEntry* first = nullptr;
    std::atomic<std::int32_t> records{0};
};

// One interface that a class offers: created once, owned by its factory. The method table lies
// inside the entry, after the index; its first three functions are the standard ones of every
// entry, the rest forward to the class (HqForward).
class CHqInterfaceEntry {
public:
    CHqInterfaceEntry(const HqGuid* identifier, const void* table)
        : methods(table), iid(identifier) {}
    virtual ~CHqInterfaceEntry() = default;

    CHqInterfaceEntry(const CHqInterfaceEntry&) = delete;
    CHqInterfaceEntry& operator=(const CHqInterfaceEntry&) = delete;

    CHqInterfaceEntry* next = nullptr;
    CHqInterfaceEntry* prev = nullptr;
    const void* methods;
    const HqGuid* iid;
    // Position in the factory's list, from 0.
    std::int32_t index = -1;
};

// The three standard operations of every spawned object.
const vt_IHqUnknown& HqStandardOperations();

// An entry with the method table vt_IHqX; the caller fills the operations after the standard
// ones, usually with HqForward.
template <class VT> class CHqInterface : public CHqInterfaceEntry {
public:
    explicit CHqInterface(const HqGuid& identifier) : CHqInterfaceEntry(&identifier, &table) {
        table.unknown = HqStandardOperations();
    }

    VT table{};
};

// What the host holds: one per interface of a spawned object, in the factory's entry order. The
// first word is the method table, so a slot is an interface pointer.
struct HqInterfaceSlot {
    const void* methods;
    HqInstanceRecord* record;
    // Null once the factory is gone.
    void* classObject;
    std::int32_t count;
};

static_assert(std::is_standard_layout<HqInterfaceSlot>::value, "the host reads the first word");

// One spawned object.
struct HqInstanceRecord {
    // Null once the factory is gone.
    CHqGenericPolymorph* factory = nullptr;
    HqInstanceRecord* next = nullptr;
    HqInstanceRecord* prev = nullptr;
    HqInterfaceSlot* slots = nullptr;
    std::int32_t slotCount = 0;
    void* classObject = nullptr;
    // The interface slot of the object this one is attached to, or null.
    HqInterfaceSlot* owner = nullptr;
    // The sum of the slots' counts.
    std::int32_t count = 0;
    // Visitors told once when the object dies, each held with one reference.
    std::set<void*> observers;
    // The host-visible observer this object has placed on its owner, or null.
    void* observerObject = nullptr;
    // Objects attached to one of this object's slots; they lose their owner when this one dies.
    std::vector<HqInstanceRecord*> dependents;
    // Set when the factory was destroyed while this object lived.
    HqOrphanedEntries* orphans = nullptr;
};

// The slot behind an interface pointer of a spawned object.
inline HqInterfaceSlot* HqSlot(void* object) {
    return static_cast<HqInterfaceSlot*>(object);
}

// A factory per class: knows the interfaces the class offers and spawns host-visible objects.
class CHqGenericPolymorph {
public:
    explicit CHqGenericPolymorph(const char* name = nullptr) : name_(name) {}

    // True when the factory has an entry with that identifier; a null or unknown identifier asks
    // whether it has any entry.
    [[nodiscard]] virtual bool TestInterface(const HqGuid* iid);
    // Detaches every object spawned and still alive: each loses its factory and class object,
    // answers queries only through its owner, and is freed without touching a class object.
    virtual ~CHqGenericPolymorph();
    // An interface the class answers beyond its entries (an attached object), or null.
    virtual void* ExtraInterface(HqInterfaceSlot* slot, const HqGuid* iid);
    // A new class object for a spawn; null refuses the spawn.
    virtual void* NewObject() = 0;
    virtual void DeleteObject(void* object) = 0;
    // The value a class object hands to the objects attached to it.
    virtual void* OwnerValue(void* object);
    virtual void AcceptOwner(void* object, void* value);
    virtual void ObjectSpawned(void* object, HqInterfaceSlot* slot);

    CHqGenericPolymorph(const CHqGenericPolymorph&) = delete;
    CHqGenericPolymorph& operator=(const CHqGenericPolymorph&) = delete;

    // Appends an entry (the factory owns it from then on); the first one added is the default
    // interface. Entries are added before the first spawn.
    void AddInterface(CHqInterfaceEntry* entry);
    // Adds an entry for vt_IHqX and answers its table for the caller to fill.
    template <class VT> VT& AddInterface(const HqGuid& iid) {
        auto* entry = new CHqInterface<VT>(iid);
        AddInterface(entry);
        return entry->table;
    }

    // A new host-visible object with one reference for the caller, through the entry of iid (the
    // first entry for null or the unknown identifier); null when there is no such entry or the
    // class object cannot be made.
    void* Spawn(const HqGuid* iid = nullptr);

    // The name (server name), null until one is given; GiveName sets it only when there is none.
    const char* Name() const { return name_; }
    void GiveName(const char* name);

    // 0 until the first spawn, then the number of entries.
    std::int32_t InterfaceCount() const { return interfaceCount_.load(std::memory_order_acquire); }
    const CHqInterfaceEntry* FirstEntry() const { return firstEntry_; }
    // The entry with that identifier (the first for the unknown identifier), or null.
    const CHqInterfaceEntry* FindEntry(const HqGuid* iid) const;

    // Number of spawned objects still linked to the factory.
    int LiveObjects() const;

protected:
    // Detaches every object still alive (see the destructor); with classObjects, hands their
    // class objects to the caller, which deletes them.
    void DetachObjects(std::vector<void*>* classObjects);

private:
    friend struct HqObjectModel;

    bool orphaned_ = false;

    HqInstanceRecord* newest_ = nullptr;
    HqInstanceRecord* oldest_ = nullptr;
    CHqInterfaceEntry* firstEntry_ = nullptr;
    CHqInterfaceEntry* lastEntry_ = nullptr;
    std::atomic<std::int32_t> interfaceCount_{0};
    std::int32_t entryCount_ = 0;
    const char* name_;
};

// The factory of a class T with a default constructor.
template <class T> class CHqPolymorph : public CHqGenericPolymorph {
public:
    using CHqGenericPolymorph::CHqGenericPolymorph;

    // The class objects of objects that outlive the factory are deleted here, since only this
    // class knows their type; the objects themselves are freed when the host lets go of them.
    ~CHqPolymorph() override {
        std::vector<void*> classObjects;
        DetachObjects(&classObjects);
        for (void* object : classObjects) {
            delete static_cast<T*>(object);
        }
    }

    void* NewObject() override { return new T(); }
    void DeleteObject(void* object) override { delete static_cast<T*>(object); }
    void ObjectSpawned(void* object, HqInterfaceSlot* slot) override {
        TypedSpawned(static_cast<T*>(object), slot);
    }
    virtual void TypedSpawned(T* object, HqInterfaceSlot* slot) {
        (void)object;
        (void)slot;
    }
};

// Forwarding functions: the host calls fn(slot, args...); the forwarder takes the class object
// from the slot, casts it to the base that implements the interface and calls the operation with
// the arguments unchanged. No exception leaves a forwarder: an operation that answers an hqresult
// answers the code of what it raised (HqCaughtResult), and ResultFailed for an object whose
// factory is gone; other operations answer R() for either.
template <class T, class Sig, Sig Method> struct HqForwarder;

template <class T, class C, class R, class... A, R (C::*Method)(A...)>
struct HqForwarder<T, R (C::*)(A...), Method> {
    static R Call(void* self, A... args) {
        void* object = HqSlot(self)->classObject;
        auto call = [&]() -> R {
            return (static_cast<C*>(static_cast<T*>(object))->*Method)(args...);
        };
        if constexpr (std::is_same<R, hqresult>::value) {
            if (object == nullptr) {
                return ResultFailed;
            }
            return HqBoundary(call);
        } else {
            if (object == nullptr) {
                return R();
            }
            return HqBoundaryValue<R>(call);
        }
    }
};

// The forwarding function of operation Method (a member of a base of T) for objects of class T:
//     table.TestFile = HqForward<CGoZLoader, &CHqImpl_Loader::TestFile>;
template <class T, auto Method>
constexpr auto HqForward = &HqForwarder<T, decltype(Method), Method>::Call;
