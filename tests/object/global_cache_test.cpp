/*
 * Runs CHqGlobalCache against a fake host that counts queries, references, locks and atomic calls,
 * so a test can tell an answer from the cache's table from one fetched through the context. The
 * fixture delegates a scene service from the context before the test body starts, while the first
 * test builds host and cache by hand to use the cache before SetContext. Later tests fill the
 * table to its limit, hand over named factories and destroy the record, then read the counts to
 * see what was kept and what was given back.
 */
#include "common/object/global_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>

#include "common/object/hq_interfaces.h"
#include "common/object/polymorph.h"
#include "tests/object/object_model_fixture.h"

namespace {

// The table is static because Offer receives its address, so it has to outlive the constructor
// call; instances share the one copy.
class FakeSceneService : public FakeObject {
public:
    explicit FakeSceneService(FakeHost& host) : FakeObject(host, "sceneService") {
        static const vt_IHqSceneService table = FakeTable<vt_IHqSceneService>();
        Offer(&IID_IHqSceneService, &table);
    }
};

class GlobalCacheTest : public ObjectModelTest {
protected:
    // The base set-up has to run first, since host and context are used right after it. The final
    // release gives back the reference that Make handed to the test, which leaves the count at 0
    // until the cache takes its own; that is why a test can expect exactly 1 after a lookup.
    void SetUp() override {
        ObjectModelTest::SetUp();
        scenes = host.Make<FakeSceneService>();
        context->Delegate(IID_IHqSceneService, scenes);
        HqRelease(scenes->Face());
    }
    FakeSceneService* scenes = nullptr;
};

TEST(GlobalCacheWithoutContext, LooksUpNothingUntilTheContextIsSet) {
    FakeHost host;
    {
        // The inner block ends the cache's life before the leak check below, which would otherwise
        // see the references the cache still holds.
        CHqGlobalCache cache;
        EXPECT_EQ(cache.LookupService(IID_IHqThreadService), nullptr);
        EXPECT_EQ(cache.LookupIdentifier(kThreadServiceIdText), nullptr);
        EXPECT_EQ(cache.ThreadService(), nullptr);
        EXPECT_EQ(cache.ObjectModelLock(), nullptr);
        std::int32_t count = 5;
        // Counting works even with no thread service to ask: 5 becomes 6 and then 5 again, and the
        // new value is returned.
        EXPECT_EQ(cache.AtomicIncrement(&count), 6);
        EXPECT_EQ(cache.AtomicDecrement(&count), 5);

        FakeObject* context = host.MakeContext();
        cache.SetContext(context->Face());
        void* threads = cache.LookupService(IID_IHqThreadService);
        EXPECT_EQ(threads, host.threads->Face(&IID_IHqThreadService));
        // The query made for the lock does not occupy a table entry, so the count is 1 although
        // the context was asked twice.
        EXPECT_EQ(cache.ServiceCount(), 1);
        EXPECT_EQ(cache.LookupService(IID_IHqThreadService), threads);
        EXPECT_EQ(context->Queries(IID_IHqThreadService), 2) << "one for the lock, one kept";
    }
    EXPECT_NO_LEAKS(host);
}

// Three lookups lead to one query and one reference, so a hit in the table neither asks the
// context again nor adds to the service's count.
TEST_F(GlobalCacheTest, ThirdLookupIsAnsweredFromTheTable) {
    void* first = cache->LookupService(IID_IHqSceneService);
    ASSERT_EQ(first, scenes->Face());
    EXPECT_EQ(cache->LookupService(IID_IHqSceneService), first);
    EXPECT_EQ(cache->LookupService(IID_IHqSceneService), first);
    EXPECT_EQ(context->Queries(IID_IHqSceneService), 1);
    EXPECT_EQ(scenes->Refs(), 1) << "the cache holds one reference";
    EXPECT_EQ(cache->ServiceCount(), 1);
}

TEST_F(GlobalCacheTest, TableKeepsTheHostsCopyOfAnIdentifierNotTheCallers) {
    // The caller's identifier lives only for its call; the table must not point at it.
    auto asked = std::make_unique<HqGuid>(IID_IHqSceneService);
    ASSERT_EQ(cache->LookupService(*asked), scenes->Face());
    *asked = IID_IHqSelectionService;
    // Had the table stored the caller's pointer, its entry would now read as the selection
    // service, this lookup would miss and the query count would rise to 2.
    EXPECT_EQ(cache->LookupService(IID_IHqSceneService), scenes->Face());
    EXPECT_EQ(context->Queries(IID_IHqSceneService), 1);
}

// A null answer takes no table entry, so the second lookup asks the context again. A service
// refused at first can therefore still be found by a later call.
TEST_F(GlobalCacheTest, RefusedServiceIsNotRemembered) {
    context->Refuse(IID_IHqSelectionService);
    EXPECT_EQ(cache->LookupService(IID_IHqSelectionService), nullptr);
    EXPECT_EQ(cache->ServiceCount(), 0);
    EXPECT_EQ(cache->LookupService(IID_IHqSelectionService), nullptr);
    EXPECT_EQ(context->Queries(IID_IHqSelectionService), 2);
    EXPECT_EQ(cache->ServiceCount(), 0);
}

TEST_F(GlobalCacheTest, IdentifierComesFromTheHostsIdentifierService) {
    const HqGuid* id = cache->LookupIdentifier("50DCCB9D-9856-4A33-9BDA-DAF3A71BBD2D");
    ASSERT_NE(id, nullptr);
    // Compared by value, since the pointer leads to the host's own copy of the identifier. Text
    // that is no identifier and a null text both give null instead of an error.
    EXPECT_EQ(*id, IID_IHqLocator);
    EXPECT_EQ(cache->LookupIdentifier("not an identifier"), nullptr);
    EXPECT_EQ(cache->LookupIdentifier(nullptr), nullptr);
}

TEST_F(GlobalCacheTest, ThreadServiceAndObjectModelLockAreMadeOnce) {
    vt_IHqThreadService** threads = cache->ThreadService();
    ASSERT_NE(threads, nullptr);
    EXPECT_EQ(cache->ThreadService(), threads);
    vt_IHqLock** lock = cache->ObjectModelLock();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(cache->ObjectModelLock(), lock);
    // The cache's own lock and the object model's.
    EXPECT_EQ(host.locksMade.load(), 2);
    std::int32_t count = 0;
    // Taking the total first keeps the check independent of atomic calls made during set-up; one
    // increment and one decrement then add exactly 2 through the host.
    int before = host.atomicCalls.load();
    EXPECT_EQ(cache->AtomicIncrement(&count), 1);
    EXPECT_EQ(cache->AtomicDecrement(&count), 0);
    EXPECT_EQ(host.atomicCalls.load(), before + 2);
}

TEST_F(GlobalCacheTest, DestroyedRecordLetsGoOfTheHost) {
    ASSERT_NE(cache->LookupService(IID_IHqSceneService), nullptr);
    ASSERT_NE(cache->ObjectModelLock(), nullptr);
    // Destroying the record drops the context as well as the services, so later lookups answer
    // null rather than fetching again. The leak check runs here, while the cache object itself is
    // still alive.
    cache->DestroyRecord();
    EXPECT_FALSE(cache->HasRecord());
    EXPECT_EQ(cache->LookupService(IID_IHqSceneService), nullptr);
    EXPECT_EQ(cache->ThreadService(), nullptr);
    EXPECT_EQ(cache->Context(), nullptr);
    EXPECT_NO_LEAKS(host);
    // A second call finds no record and must do nothing.
    cache->DestroyRecord();
}

// Reports its own deletion through a counter that belongs to the test, because the object is gone
// by the time the count is read. NewObject returns the factory itself and DeleteObject does
// nothing, so no further objects need tracking.
class NamedFactory : public CHqGenericPolymorph {
public:
    explicit NamedFactory(int* deaths, const char* name = nullptr)
        : CHqGenericPolymorph(name), deaths_(deaths) {}
    ~NamedFactory() override { ++*deaths_; }
    void* NewObject() override { return this; }
    void DeleteObject(void*) override {}

private:
    int* deaths_;
};

// AddNamedFactory takes ownership, which is why nothing here is deleted by the test. The deaths
// run 1 for the replaced factory, 3 once the record takes the remaining two with it, and 4 for the
// one offered too late.
TEST_F(GlobalCacheTest, NamedFactoriesAreFoundByExactNameAndDeletedWithTheRecord) {
    int deaths = 0;
    EXPECT_EQ(cache->FindNamedFactory("tools"), nullptr);
    auto* tools = new NamedFactory(&deaths);
    // A factory made without a name receives the one it is registered under.
    cache->AddNamedFactory("tools", tools);
    EXPECT_EQ(cache->FindNamedFactory("tools"), tools);
    EXPECT_STREQ(tools->Name(), "tools");
    EXPECT_EQ(cache->FindNamedFactory("Tools"), nullptr);

    auto* named = new NamedFactory(&deaths, "own name");
    cache->AddNamedFactory("other", named);
    EXPECT_STREQ(named->Name(), "own name") << "a name already given is kept";

    auto* replacement = new NamedFactory(&deaths);
    // Reusing a name deletes the earlier factory at once, so the pointer in tools must not be used
    // after this line.
    cache->AddNamedFactory("tools", replacement);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(cache->FindNamedFactory("tools"), replacement);

    cache->DestroyRecord();
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(cache->FindNamedFactory("tools"), nullptr);
    cache->AddNamedFactory("late", new NamedFactory(&deaths));
    EXPECT_EQ(deaths, 4) << "without a record the factory is not kept";
}

// One host object that answers as many services as the test gives identifiers.
class ManyServices : public FakeObject {
public:
    explicit ManyServices(FakeHost& host) : FakeObject(host, "services") {}
    // A service of a new identifier, delegated to from the context.
    const HqGuid& Add(FakeObject& context) {
        static const vt_IHqSceneService table = FakeTable<vt_IHqSceneService>();
        HqGuid id{};
        // The running index makes the identifiers differ: the first is 0x5E000000, the third
        // 0x5E000002.
        id.data1 = 0x5E000000u + std::uint32_t(ids_.size());
        ids_.push_back(id);
        Offer(&ids_.back(), &table);
        context.Delegate(ids_.back(), this);
        return ids_.back();
    }

private:
    // A deque, because push_back leaves its existing elements where they are. Offer and Delegate
    // are given the elements themselves and Add returns a reference to one; a vector could move
    // them while growing.
    std::deque<HqGuid> ids_;
};

TEST_F(GlobalCacheTest, TableHoldsAHundredServicesAndAnswersNullBeyond) {
    auto* services = host.Make<ManyServices>();
    const int made = services->Refs();
    // Set-up may already have filled some entries, so the loop adds just as many as still fit
    // instead of a fixed hundred.
    const int room = CHqCacheRecord::kServiceCapacity - cache->ServiceCount();
    ASSERT_EQ(CHqCacheRecord::kServiceCapacity, 100);
    for (int i = 0; i < room; ++i) {
        const HqGuid& id = services->Add(*context);
        EXPECT_NE(cache->LookupService(id), nullptr) << "service " << i;
    }
    EXPECT_EQ(cache->ServiceCount(), 100);
    // The services are all faces of one object, so its single count rises by one for each entry
    // kept.
    EXPECT_EQ(services->Refs(), made + room) << "one reference per kept service";

    const HqGuid& beyond = services->Add(*context);
    // The context would supply this service, but with no free entry the cache answers null and
    // keeps no reference, so the caller cannot be left with a pointer that nobody releases.
    EXPECT_EQ(cache->LookupService(beyond), nullptr);
    EXPECT_EQ(cache->ServiceCount(), 100);
    EXPECT_EQ(services->Refs(), made + room) << "nothing taken for a service that is not kept";
    HqRelease(services->Face());
}

TEST_F(GlobalCacheTest, OnlyTheFirstCacheIsTheModules) {
    // The second cache has no context and could not find the service. The free function's success
    // therefore shows that it still goes through the first one.
    CHqGlobalCache second;
    EXPECT_EQ(CHqGlobalCache::Module(), cache.get());
    EXPECT_EQ(HqLookupService(IID_IHqSceneService), scenes->Face());
}

} // namespace
