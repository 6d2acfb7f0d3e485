#pragma once

#include <cstdint>

#include "common/object/hq_guid.h"
#include "common/object/hq_result.h"
#include "common/object/polymorph.h"

// The implementation side of IHqObject; the base answers nothing.
class CHqImpl_Object {
public:
    virtual ~CHqImpl_Object() = default;
    [[nodiscard]] virtual hqresult Identifier(const char** text);
    [[nodiscard]] virtual hqresult InterfaceCount(std::uint32_t* count);
    [[nodiscard]] virtual hqresult InterfaceByIndex(std::uint32_t index, const HqGuid** iid);
    virtual void AddObserver(void* observer);
    virtual void RemoveObserver(void* observer);
};

// The IHqObject of a spawned object: describes the object's record. A new one is made for every
// query of IHqObject.
class CObject : public CHqImpl_Object {
public:
    ~CObject() override = default;
    // The factory's name; ResultNotFound (text null) when it has none.
    [[nodiscard]] hqresult Identifier(const char** text) override;
    // The factory's interface count.
    [[nodiscard]] hqresult InterfaceCount(std::uint32_t* count) override;
    // The identifier of the factory's index-th entry; ResultOutOfBounds past the end.
    [[nodiscard]] hqresult InterfaceByIndex(std::uint32_t index, const HqGuid** iid) override;
    // Holds the object's IHqVisitor once, with one reference; an observer already held is not
    // added again.
    void AddObserver(void* observer) override;
    // Drops the object's IHqVisitor from the set and releases the set's reference.
    void RemoveObserver(void* observer) override;

    // The record described; null once that object is gone.
    HqInstanceRecord* record = nullptr;

private:
    // The record, when it still has its factory.
    HqInstanceRecord* Live() const;
};

// The implementation side of IHqVisitor; the base answers ResultNotImplemented.
class CHqImpl_Visitor {
public:
    virtual ~CHqImpl_Visitor() = default;
    [[nodiscard]] virtual hqresult Visit();
};

// Placed by an attached object on its owner: when the owner dies, the attached object is
// detached and lives on without owner.
class CObserver : public CHqImpl_Visitor {
public:
    ~CObserver() override = default;
    [[nodiscard]] hqresult Visit() override;

    // The attached object watched for; null once unbound.
    HqInstanceRecord* record = nullptr;
};

// The module-wide factory of IHqObject objects (one entry, IHqObject); it lives until the
// process ends.
CHqPolymorph<CObject>& HqObjectFactory();

// The name of the internal factory of observers in the cache's name table.
constexpr const char* kObserverFactoryName = "__observer";

// The observer factory (one entry, IHqVisitor), made and entered in the module cache's name
// table on first use; null without a cache record.
CHqGenericPolymorph* HqObserverFactory();

// Attaches the object of the interface pointer extra to the slot owner: the object answers its
// owner's interfaces from then on. With an observer, the owner is watched and the object detached
// when the owner dies; without, the object holds no observer. Raises ResultFailed when the
// observer cannot be made.
void HqAttach(void* extra, HqInterfaceSlot* owner, bool withObserver);

// Detaches the object of record from its owner: removes its observer from the owner, releases it
// and clears the owner.
void HqDetachFromOwner(HqInstanceRecord* record);
