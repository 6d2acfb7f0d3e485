/*
 * Drives the object model the way a host does: objects are spawned from small factories, queried
 * for interfaces, called through their method tables and released, and the counts left behind are
 * compared. A factory's constructor registers its entries and fills their tables with forwarders,
 * which lead a call to the class object. Factories that are fixture members are built before SetUp
 * makes the cache and are destroyed after TearDown has reset it. Interface pointers that a query
 * or spawn returns are counted references, so a test must give back each one before the
 * live-object checks in TearDown.
 */
#include "common/object/polymorph.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/object/global_cache.h"
#include "common/object/hq_interfaces.h"
#include "common/object/object_interface.h"
#include "tests/object/object_model_fixture.h"

namespace {

// A class with two interfaces; counts its lives.
class Widget {
public:
    // Construction and destruction are counted apart, so a missing destructor call and a doubled
    // one both show as unequal numbers.
    Widget() { ++made; }
    virtual ~Widget() { ++destroyed; }

    hqresult Name(const char** name) {
        *name = "widget";
        return ResultOk;
    }
    hqresult SetName(const char* name) {
        // Null is the one input that raises, which lets a test see a raised code come out of the
        // forwarder as a plain result.
        if (name == nullptr) {
            HqRaise(ResultOutOfBounds);
        }
        return ResultOk;
    }
    hqresult PointCount(std::uint32_t* count) {
        *count = 7;
        return ResultOk;
    }

    // Static, since the tests have no direct hold on the Widget that a factory makes;
    // PolymorphTest::SetUp zeroes both between tests.
    static inline int made = 0;
    static inline int destroyed = 0;
};

class WidgetFactory : public CHqPolymorph<Widget> {
public:
    // The order of registration matters: IHqItem becomes entry 0, the default for a spawn, and
    // IHqMesh becomes entry 1, which later tests ask for by index.
    WidgetFactory() : CHqPolymorph<Widget>("widgets") {
        auto& item = AddInterface<vt_IHqItem>(IID_IHqItem);
        item.Name = HqForward<Widget, &Widget::Name>;
        item.SetName = HqForward<Widget, &Widget::SetName>;
        auto& mesh = AddInterface<vt_IHqMesh>(IID_IHqMesh);
        mesh.PointCount = HqForward<Widget, &Widget::PointCount>;
    }
    // Counts the call and then leaves the real deletion to the base; without that second step the
    // Widget's destructor would not run.
    void DeleteObject(void* object) override {
        ++deletes;
        CHqPolymorph<Widget>::DeleteObject(object);
    }
    // Keeps the slot handed over at spawn so that a test can compare it with the returned pointer.
    // No reference is taken, so it must not be used after the object dies.
    void TypedSpawned(Widget*, HqInterfaceSlot* slot) override { spawnedSlot = slot; }

    int deletes = 0;
    HqInterfaceSlot* spawnedSlot = nullptr;
};

class PolymorphTest : public ObjectModelTest {
protected:
    void SetUp() override {
        ObjectModelTest::SetUp();
        // Statics survive from one test to the next, so the comparison in TearDown needs a fresh
        // start.
        Widget::made = Widget::destroyed = 0;
    }
    void TearDown() override {
        // Checked while the cache still exists, because the base TearDown destroys it.
        EXPECT_EQ(factory.LiveObjects(), 0);
        EXPECT_EQ(Widget::made, Widget::destroyed);
        ObjectModelTest::TearDown();
    }

    // The caller owns the reference that comes back and must release it. A failed query is
    // reported here but does not stop the test, and out then holds whatever the query left.
    static void* Query(void* object, const HqGuid& iid) {
        void* out = nullptr;
        EXPECT_EQ(HqQueryInterface(object, iid, &out), ResultOk) << HqInterfaceName(iid);
        return out;
    }

    WidgetFactory factory;
};

TEST_F(PolymorphTest, SpawnWithUnknownOrNoIdentifierGivesTheFirstInterface) {
    // A null identifier and IHqUnknown are two ways of asking for the default, and both must end
    // at entry 0.
    for (const HqGuid* iid : {static_cast<const HqGuid*>(nullptr), &IID_IHqUnknown}) {
        void* object = factory.Spawn(iid);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(HqSlot(object)->methods, factory.FirstEntry()->methods);
        EXPECT_EQ(factory.spawnedSlot, HqSlot(object));
        // The spawn's reference is the sole one, so this release deletes the object; two passes of
        // the loop give the two deletes expected below.
        EXPECT_EQ(HqRelease(object), 0u);
    }
    EXPECT_EQ(factory.deletes, 2);
}

// One object has a slot for each entry, with different addresses but one shared record. The
// queries walk from slot to slot and must come back to the same pointers.
TEST_F(PolymorphTest, SlotsOfOneObjectLeadToEachOther) {
    void* mesh = factory.Spawn(&IID_IHqMesh);
    ASSERT_NE(mesh, nullptr);
    void* item = Query(mesh, IID_IHqItem);
    EXPECT_NE(item, mesh);
    EXPECT_EQ(HqSlot(item)->record, HqSlot(mesh)->record);
    void* fromItem = Query(item, IID_IHqUnknown);
    // Asking any slot for IHqUnknown leads to the first one, so this pointer can serve to tell
    // whether two interfaces belong to one object.
    void* fromMesh = Query(mesh, IID_IHqUnknown);
    EXPECT_EQ(fromItem, item);
    EXPECT_EQ(fromMesh, item);
    EXPECT_EQ(Query(item, IID_IHqMesh), mesh);
    // Five references are out: three on the item slot (the query for it and both IHqUnknown
    // answers) and two on the mesh slot (the spawn and the last query). The loop returns exactly
    // these.
    for (void* p : {fromItem, fromMesh, mesh, item, mesh}) {
        HqRelease(p);
    }
    EXPECT_EQ(Widget::destroyed, 1);
}

TEST_F(PolymorphTest, CountsFollowAddRefAndRelease) {
    void* object = factory.Spawn();
    // The spawn gave the first reference, so adding one makes 2, and the two releases below answer
    // 1 and then 0.
    EXPECT_EQ(HqAddRef(object), 2u);
    EXPECT_EQ(HqRelease(object), 1u);
    EXPECT_EQ(Widget::destroyed, 0);
    EXPECT_EQ(HqRelease(object), 0u);
    EXPECT_EQ(Widget::destroyed, 1);
    // Counting went through the host's thread service.
    EXPECT_GT(host.atomicCalls.load(), 0);
}

// Counts are kept per slot, so a release that answers 0 means that this slot is free, not that the
// object is gone.
TEST_F(PolymorphTest, ObjectDiesOnlyWhenEverySlotIsReleased) {
    void* item = factory.Spawn();
    void* mesh = Query(item, IID_IHqMesh);
    EXPECT_EQ(HqRelease(item), 0u);
    // The mesh slot still holds a reference, so the object must have survived the item slot's
    // zero.
    EXPECT_EQ(factory.deletes, 0);
    EXPECT_EQ(factory.LiveObjects(), 1);
    EXPECT_EQ(HqRelease(mesh), 0u);
    EXPECT_EQ(factory.deletes, 1);
    EXPECT_EQ(Widget::destroyed, 1);
}

TEST_F(PolymorphTest, UnknownInterfaceAnswersNoInterfaceAndNull) {
    void* object = factory.Spawn();
    // Starts as a valid pointer, so the null found afterwards proves that the failing query
    // cleared it.
    void* out = object;
    EXPECT_EQ(HqQueryInterface(object, IID_IHqScene, &out), ResultNoInterface);
    EXPECT_EQ(out, nullptr);
    // Spawning through an interface without an entry answers null, and TearDown confirms that no
    // object stays behind.
    EXPECT_EQ(factory.Spawn(&IID_IHqScene), nullptr);
    HqRelease(object);
}

TEST_F(PolymorphTest, QueryWithoutIdentifierOrOutIsRefused) {
    void* object = factory.Spawn();
    void* out = object;
    // Called through the table because the helper takes the identifier by reference and so cannot
    // pass a null one.
    EXPECT_EQ(HqUnknownTable(object)->QueryInterface(object, nullptr, &out), ResultNoInterface);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(HqUnknownTable(object)->QueryInterface(object, &IID_IHqItem, nullptr), ResultFailed);
    // A zero here shows that the two refused queries took no reference.
    EXPECT_EQ(HqRelease(object), 0u);
}

TEST_F(PolymorphTest, ForwardersCallTheClassAndTurnRaisedCodesIntoResults) {
    auto item = static_cast<vt_IHqItem**>(factory.Spawn());
    const char* name = nullptr;
    EXPECT_EQ((*item)->Name(item, &name), ResultOk);
    EXPECT_STREQ(name, "widget");
    EXPECT_EQ((*item)->SetName(item, "x"), ResultOk);
    // SetName raises for null; the forwarder catches that and hands the raised code back as the
    // result.
    EXPECT_EQ((*item)->SetName(item, nullptr), ResultOutOfBounds);
    HqRelease(item);
}

// A class whose operations raise what the case says: an operation with a code, one with a count,
// one without a result, and the query of an interface it answers beyond its entries.
class Raiser {
public:
    // The three operations differ in result type, since a forwarder has to find a substitute
    // answer for each kind: a code, nothing at all, or a number.
    hqresult TestFile(const char*, void*) {
        Raise();
        return ResultOk;
    }
    void ReleaseLoad() {
        Raise();
        // Reached when Raise returns normally, so the counter tells whether the operation ran to
        // its end.
        ++released;
    }
    std::uint32_t TagCount() {
        Raise();
        return 3;
    }

    static void Raise() {
        // A null hook means that nothing is raised, which is the state outside the raising part of
        // a test.
        if (raise != nullptr) {
            raise();
        }
    }
    static inline void (*raise)() = nullptr;
    static inline int released = 0;
};

class RaiserFactory : public CHqPolymorph<Raiser> {
public:
    RaiserFactory() {
        auto& loader = AddInterface<vt_IHqLoader>(IID_IHqLoader);
        loader.TestFile = HqForward<Raiser, &Raiser::TestFile>;
        loader.ReleaseLoad = HqForward<Raiser, &Raiser::ReleaseLoad>;
        auto& tags = AddInterface<vt_IHqTagDescription>(IID_IHqTagDescription);
        tags.TagCount = HqForward<Raiser, &Raiser::TagCount>;
    }
    // Consulted for identifiers that the entries do not cover. It raises inside a query while the
    // hook is set, and otherwise answers null, which the query reports as ResultNoInterface.
    void* ExtraInterface(HqInterfaceSlot*, const HqGuid*) override {
        Raiser::Raise();
        return nullptr;
    }
};

struct RaisedCase {
    const char* name;
    void (*raise)();
    // What the host gets from an operation that answers a code.
    hqresult result;
};

// One row for each way out of an operation: a raised code passes through as it is, std::bad_alloc
// becomes ResultOutOfMemory, and another exception becomes ResultFailed.
const RaisedCase kRaisedCases[] = {
    {"ResultCode", [] { HqRaise(ResultOutOfBounds); }, ResultOutOfBounds},
    {"MemoryRunningOut", [] { throw std::bad_alloc(); }, ResultOutOfMemory},
    {"AnyOtherException", [] { throw std::logic_error("not a result code"); }, ResultFailed},
};

class RaisedInsideTest : public ObjectModelTest, public ::testing::WithParamInterface<RaisedCase> {
protected:
    void TearDown() override {
        // The hook is static, so it is cleared here even if a failed assertion ended the test
        // early; otherwise it would raise in the next case.
        Raiser::raise = nullptr;
        EXPECT_EQ(factory.LiveObjects(), 0);
        ObjectModelTest::TearDown();
    }

    RaiserFactory factory;
};

// The host's frames do not expect an exception: whatever an operation raises ends at the
// forwarder or the standard query, and the object stays usable.
TEST_P(RaisedInsideTest, NeverUnwindsIntoTheHost) {
    auto loader = static_cast<vt_IHqLoader**>(factory.Spawn());
    ASSERT_NE(loader, nullptr);
    void* tags = nullptr;
    // Done before the hook is set, so that both interfaces are in hand when operations begin to
    // raise.
    ASSERT_EQ(HqQueryInterface(loader, IID_IHqTagDescription, &tags), ResultOk);
    auto typedTags = static_cast<vt_IHqTagDescription**>(tags);
    Raiser::released = 0;

    Raiser::raise = GetParam().raise;
    EXPECT_EQ((*loader)->TestFile(loader, "x.GoZ", nullptr), GetParam().result);
    (*loader)->ReleaseLoad(loader);
    // ReleaseLoad has no result to carry a code, so the unchanged counter is the sign that it was
    // cut short.
    EXPECT_EQ(Raiser::released, 0);
    // A count cannot carry a code either; the forwarder answers 0 in place of the usual 3.
    EXPECT_EQ((*typedTags)->TagCount(typedTags), 0u);
    void* out = loader;
    // IHqMesh is not among this factory's entries, so the query goes on to ExtraInterface, and the
    // exception starts there.
    EXPECT_EQ(HqQueryInterface(loader, IID_IHqMesh, &out), GetParam().result);
    EXPECT_EQ(out, nullptr);

    // With the hook cleared, the same calls on the same object must now succeed, which shows that
    // the exceptions did it no harm.
    Raiser::raise = nullptr;
    EXPECT_EQ((*loader)->TestFile(loader, "x.GoZ", nullptr), ResultOk);
    (*loader)->ReleaseLoad(loader);
    EXPECT_EQ(Raiser::released, 1);
    EXPECT_EQ((*typedTags)->TagCount(typedTags), 3u);
    EXPECT_EQ(HqQueryInterface(loader, IID_IHqMesh, &out), ResultNoInterface);
    HqRelease(tags);
    EXPECT_EQ(HqRelease(loader), 0u);
}

INSTANTIATE_TEST_SUITE_P(Each, RaisedInsideTest, ::testing::ValuesIn(kRaisedCases),
                         [](const ::testing::TestParamInfo<RaisedCase>& row) {
                             // The row's name becomes part of the test's name, where GoogleTest
                             // accepts no spaces or punctuation, so the names in the table are
                             // plain words.
                             return std::string(row.param.name);
                         });

// IHqObject is not one of the factory's entries: each query makes a separate description with its
// own reference, and that reference is released apart from the object's.
TEST_F(PolymorphTest, ObjectInterfaceIsNewPerQueryAndDescribesTheFactory) {
    void* object = factory.Spawn();
    auto first = static_cast<vt_IHqObject**>(Query(object, IID_IHqObject));
    auto second = static_cast<vt_IHqObject**>(Query(object, IID_IHqObject));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    for (auto described : {first, second}) {
        const char* name = nullptr;
        EXPECT_EQ((*described)->Identifier(described, &name), ResultOk);
        EXPECT_STREQ(name, "widgets");
        std::uint32_t count = 0;
        EXPECT_EQ((*described)->InterfaceCount(described, &count), ResultOk);
        EXPECT_EQ(count, 2u);
        const HqGuid* iid = nullptr;
        // With two entries the valid indices are 0 and 1, so index 2 below is the first one out of
        // bounds.
        EXPECT_EQ((*described)->InterfaceByIndex(described, 1, &iid), ResultOk);
        EXPECT_EQ(*iid, IID_IHqMesh);
        EXPECT_EQ((*described)->InterfaceByIndex(described, 2, &iid), ResultOutOfBounds);
    }
    HqRelease(first);
    HqRelease(second);
    // Zero although two descriptions were made, so neither left a reference on this slot.
    EXPECT_EQ(HqRelease(object), 0u);
    EXPECT_EQ(Widget::destroyed, 1);
}

TEST_F(PolymorphTest, ObjectInterfaceOfANamelessFactoryAnswersNotFound) {
    CHqPolymorph<Widget> nameless;
    nameless.AddInterface<vt_IHqItem>(IID_IHqItem);
    void* object = nameless.Spawn();
    auto described = static_cast<vt_IHqObject**>(Query(object, IID_IHqObject));
    // Preset so that the test can see the pointer being cleared and not merely left alone.
    const char* name = "stale";
    EXPECT_EQ((*described)->Identifier(described, &name), ResultNotFound);
    EXPECT_EQ(name, nullptr);
    HqRelease(described);
    HqRelease(object);
}

TEST_F(PolymorphTest, ObjectInterfaceOutlivingItsObjectDescribesNothing) {
    void* object = factory.Spawn();
    auto described = static_cast<vt_IHqObject**>(Query(object, IID_IHqObject));
    // The description does not keep its object alive: the object dies here while described is
    // still held.
    EXPECT_EQ(HqRelease(object), 0u);
    EXPECT_EQ(Widget::destroyed, 1);
    std::uint32_t count = 99;
    // The description itself remains valid to call, but with its object gone it answers a failure.
    EXPECT_EQ((*described)->InterfaceCount(described, &count), ResultFailed);
    void* out = nullptr;
    EXPECT_EQ(HqQueryInterface(described, IID_IHqItem, &out), ResultNoInterface);
    EXPECT_EQ(HqRelease(described), 0u);
}

// A visitor object of the fake host that counts its visits.
class CountingVisitor : public FakeObject {
public:
    // The table is static and shared by all visitors, so its function finds the right one through
    // self and must not capture anything.
    explicit CountingVisitor(FakeHost& host) : FakeObject(host, "visitor") {
        static const vt_IHqVisitor table = [] {
            auto t = FakeTable<vt_IHqVisitor>();
            t.Visit = [](void* self) -> hqresult {
                ++static_cast<CountingVisitor*>(Of(self))->visits;
                return ResultOk;
            };
            return t;
        }();
        Offer(&IID_IHqVisitor, &table);
    }
    int visits = 0;
};

TEST_F(PolymorphTest, ObserverIsHeldOnceReleasedOnceAndToldOnce) {
    auto* visitor = host.Make<CountingVisitor>();
    void* object = factory.Spawn();
    auto described = static_cast<vt_IHqObject**>(Query(object, IID_IHqObject));
    (*described)->AddObserver(described, visitor->Face());
    (*described)->AddObserver(described, visitor->Face());
    // One reference belongs to the test and one to the observer set; the second AddObserver of the
    // same visitor added none.
    EXPECT_EQ(visitor->Refs(), 2);
    (*described)->RemoveObserver(described, visitor->Face());
    EXPECT_EQ(visitor->Refs(), 1);
    (*described)->RemoveObserver(described, visitor->Face());
    // Removing a visitor that is no longer held must not release it again, or the test's own
    // reference would be lost.
    EXPECT_EQ(visitor->Refs(), 1);

    (*described)->AddObserver(described, visitor->Face());
    // Observers belong to the object and not to the description they were added through, so
    // releasing the description neither visits nor drops them.
    HqRelease(described);
    EXPECT_EQ(visitor->visits, 0);
    HqRelease(object);
    // The object's death visits the observer once and then gives back the set's reference, leaving
    // the one that belongs to the test.
    EXPECT_EQ(visitor->visits, 1);
    EXPECT_EQ(visitor->Refs(), 1);
    HqRelease(visitor->Face());
}

// The owner class answers IHqMesh through an object of another factory, attached to it.
class Part {
public:
    hqresult PointCount(std::uint32_t* count) {
        *count = 3;
        return ResultOk;
    }
};

class PartFactory : public CHqPolymorph<Part> {
public:
    PartFactory() : CHqPolymorph<Part>("parts") {
        auto& mesh = AddInterface<vt_IHqMesh>(IID_IHqMesh);
        mesh.PointCount = HqForward<Part, &Part::PointCount>;
    }
    // Counted here because Part keeps no count of its own lives.
    void DeleteObject(void* object) override {
        ++deletes;
        CHqPolymorph<Part>::DeleteObject(object);
    }
    int deletes = 0;
};

class Assembly {};

class AssemblyFactory : public CHqPolymorph<Assembly> {
public:
    explicit AssemblyFactory(PartFactory* parts)
        : CHqPolymorph<Assembly>("assembly"), parts_(parts) {
        AddInterface<vt_IHqItem>(IID_IHqItem);
    }
    // Spawns a new part for each query of IHqMesh and passes its reference on. Without a parts
    // factory, or for another identifier, it answers null and the query finds nothing.
    void* ExtraInterface(HqInterfaceSlot*, const HqGuid* iid) override {
        return *iid == IID_IHqMesh && parts_ != nullptr ? parts_->Spawn(iid) : nullptr;
    }

private:
    // Not owned; the factory must outlive any query that could spawn from it.
    PartFactory* parts_;
};

TEST_F(PolymorphTest, ExtraInterfaceIsAttachedAndWatchesItsOwner) {
    auto parts = std::make_unique<PartFactory>();
    AssemblyFactory assemblies(parts.get());
    // The factory for observers does not exist until the first attachment needs it, and it then
    // stays in the cache, as the last check shows.
    EXPECT_EQ(cache->FindNamedFactory(kObserverFactoryName), nullptr);

    void* owner = assemblies.Spawn();
    auto mesh = static_cast<vt_IHqMesh**>(Query(owner, IID_IHqMesh));
    ASSERT_NE(mesh, nullptr);
    CHqGenericPolymorph* observers = cache->FindNamedFactory(kObserverFactoryName);
    ASSERT_NE(observers, nullptr);
    EXPECT_STREQ(observers->Name(), kObserverFactoryName);
    std::uint32_t points = 0;
    EXPECT_EQ((*mesh)->PointCount(mesh, &points), ResultOk);
    EXPECT_EQ(points, 3u);
    // The attached object answers with its owner's interfaces.
    void* back = Query(mesh, IID_IHqItem);
    // Part has no IHqItem entry, so this query is passed on to the owner and returns the owner's
    // own pointer.
    EXPECT_EQ(back, owner);
    HqRelease(back);

    // The owner dies first: the attached part lives on without owner.
    EXPECT_EQ(HqRelease(owner), 0u);
    // The observer linking the two goes with the owner, although the part is still held.
    EXPECT_EQ(observers->LiveObjects(), 0);
    void* out = nullptr;
    // The same query that reached the owner before now finds nobody to pass it to.
    EXPECT_EQ(HqQueryInterface(mesh, IID_IHqItem, &out), ResultNoInterface);
    EXPECT_EQ((*mesh)->PointCount(mesh, &points), ResultOk);
    EXPECT_EQ(HqRelease(mesh), 0u);
    EXPECT_EQ(parts->deletes, 1);
    EXPECT_EQ(cache->FindNamedFactory(kObserverFactoryName), observers);
}

TEST_F(PolymorphTest, AttachedObjectDyingFirstTakesItsObserverAlong) {
    PartFactory parts;
    AssemblyFactory assemblies(&parts);
    void* owner = assemblies.Spawn();
    void* mesh = Query(owner, IID_IHqMesh);
    void* again = Query(owner, IID_IHqMesh);
    EXPECT_NE(mesh, again) << "every extra query attaches a new object";
    CHqGenericPolymorph* observers = cache->FindNamedFactory(kObserverFactoryName);
    ASSERT_NE(observers, nullptr);
    // Two queries attached two parts, and each has an observer of its own.
    EXPECT_EQ(observers->LiveObjects(), 2);
    EXPECT_EQ(HqRelease(mesh), 0u);
    EXPECT_EQ(HqRelease(again), 0u);
    // The observers go with their parts while the owner is still alive, so the owner's later death
    // finds nothing left to notify.
    EXPECT_EQ(observers->LiveObjects(), 0);
    EXPECT_EQ(parts.deletes, 2);
    EXPECT_EQ(HqRelease(owner), 0u);
}

// The owner's class hands the objects attached to it a value of its choosing.
class ValuedAssemblyFactory : public AssemblyFactory {
public:
    using AssemblyFactory::AssemblyFactory;
    void* OwnerValue(void* object) override { return object; }
};

class ValuedPartFactory : public PartFactory {
public:
    // Records what arrives so that the test can check both the receiver and the value.
    void AcceptOwner(void* object, void* value) override { accepted.push_back({object, value}); }
    std::vector<std::pair<void*, void*>> accepted;
};

TEST_F(PolymorphTest, AttachedObjectIsGivenItsOwnersValue) {
    ValuedPartFactory parts;
    ValuedAssemblyFactory assemblies(&parts);
    void* owner = assemblies.Spawn();
    void* mesh = Query(owner, IID_IHqMesh);
    // Given once, during the query that attached the part.
    ASSERT_EQ(parts.accepted.size(), 1u);
    // Both pointers are class objects and not slots: the first is the attached part, the second is
    // what OwnerValue returned for the owner.
    EXPECT_EQ(parts.accepted[0].first, HqSlot(mesh)->classObject);
    EXPECT_EQ(parts.accepted[0].second, HqSlot(owner)->classObject);
    EXPECT_EQ(HqRelease(mesh), 0u);
    EXPECT_EQ(HqRelease(owner), 0u);
}

TEST_F(PolymorphTest, ObjectsOfADestroyedFactoryAnswerThroughTheirOwnerOnly) {
    auto parts = std::make_unique<PartFactory>();
    AssemblyFactory assemblies(parts.get());
    void* owner = assemblies.Spawn();
    auto mesh = static_cast<vt_IHqMesh**>(Query(owner, IID_IHqMesh));

    // Destroys the factory while one of its objects is still held; the object stays callable but
    // loses its way to its class object.
    parts.reset();
    // Operations of the detached part reach no class object.
    std::uint32_t points = 99;
    EXPECT_EQ((*mesh)->PointCount(mesh, &points), ResultFailed);
    // Still the preset 99, so the failing call did not write through its argument.
    EXPECT_EQ(points, 99u);
    // The link to the owner does not depend on the part's factory, so this query still succeeds.
    void* back = Query(mesh, IID_IHqItem);
    EXPECT_EQ(back, owner);
    HqRelease(back);
    // Freed through the orphaned table without reaching any class object; the owner is
    // unaffected.
    EXPECT_EQ(HqRelease(mesh), 0u);
    EXPECT_EQ(HqRelease(owner), 0u);
}

TEST_F(PolymorphTest, EntryWithoutASlotIsRefusedWithOutOfBounds) {
    CHqPolymorph<Widget> late("late");
    late.AddInterface<vt_IHqItem>(IID_IHqItem);
    void* object = late.Spawn();
    // The object was spawned when the factory had one entry, so it has no slot for this second
    // one.
    late.AddInterface<vt_IHqMesh>(IID_IHqMesh);
    void* out = object;
    EXPECT_EQ(HqQueryInterface(object, IID_IHqMesh, &out), ResultOutOfBounds);
    EXPECT_EQ(out, nullptr);
    // The query goes through the table and answers a code, but Spawn is a direct C++ call, so here
    // the exception reaches the caller.
    EXPECT_THROW(late.Spawn(&IID_IHqMesh), CHqResultException);
    HqRelease(object);
}

TEST_F(PolymorphTest, TestInterfaceKnowsTheEntries) {
    EXPECT_TRUE(factory.TestInterface(nullptr));
    EXPECT_TRUE(factory.TestInterface(&IID_IHqUnknown));
    EXPECT_TRUE(factory.TestInterface(&IID_IHqMesh));
    EXPECT_FALSE(factory.TestInterface(&IID_IHqScene));
    // Without entries there is no first interface, so even the null identifier is refused and a
    // spawn gives null.
    CHqPolymorph<Widget> empty;
    EXPECT_FALSE(empty.TestInterface(nullptr));
    EXPECT_EQ(empty.Spawn(), nullptr);
}

// Without a thread service counts are plain and nothing is locked; the model works the same.
class PolymorphWithoutThreadsTest : public ObjectModelTest {
protected:
    // Passing false makes the fake host's context without a thread service.
    PolymorphWithoutThreadsTest() : ObjectModelTest(false) {}
};

TEST_F(PolymorphWithoutThreadsTest, CountsAreKeptWithoutAThreadService) {
    WidgetFactory factory;
    void* object = factory.Spawn();
    EXPECT_EQ(HqAddRef(object), 2u);
    EXPECT_EQ(HqRelease(object), 1u);
    EXPECT_EQ(HqRelease(object), 0u);
    EXPECT_EQ(factory.deletes, 1);
    // No thread service means no lock to hand out, so callers of ObjectModelLock must expect null.
    EXPECT_EQ(cache->ObjectModelLock(), nullptr);
}

} // namespace
