// The module object's own rules, on a module object of the test's making (linked directly): the
// server table, the registration and its failure, the tags, and the module letting go of the
// host when its last module object dies.

#include "extra/quillet/this_module.h"

#include "host/host_session.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_plugin_interfaces.h"
#include "common/object/polymorph.h"

#include "tests/support/failing_reallocate.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Each test drives a fresh CHqThisModule owned by the fixture and fills its server table either by
// hand with AddServer or through Create, whose first success registers two servers. The interface
// id given to FactoryWithClass is what Generate must later match and what DescribeTag reports.
// Allocation failures come from a counter outside the fixture, armed by FailReallocation and reset
// before each test. Objects obtained from Create and Generate belong to the test, which releases
// them before the fixture's module is destroyed.
struct Plain {};

// A null iid gives a factory with no interface at all, whose tag then carries a null info pointer.
// Tests hand the factory to AddServer and do not delete it afterwards.
CHqGenericPolymorph* FactoryWithClass(const HqGuid* iid) {
    auto* factory = new CHqPolymorph<Plain>();
    if (iid != nullptr) {
        factory->AddInterface<vt_IHqVisitor>(*iid);
    }
    return factory;
}

class ModuleObjectTest : public ::testing::Test {
protected:
    // The counter outlives a fixture, so a count left armed by one test would otherwise reach the
    // next. Calls are numbered from 1, so 0 selects none.
    void SetUp() override { failing_reallocate::FailNthReallocation(0); }

    // Counting starts here, so reallocations made earlier do not use up nth. The replacement
    // reallocator stays installed, yet the failure happens once: later growth succeeds.
    void FailReallocation(int nth) {
        failing_reallocate::FailNthReallocation(nth);
        module.SetReallocator(&failing_reallocate::Reallocate);
    }

    // A plain function pointer accepts only lambdas without captures, which is why the module is
    // passed as an argument. Exceptions of other types escape and fail the test.
    hqresult Raised(void (*call)(CHqThisModule&)) {
        try {
            call(module);
        } catch (const CHqResultException& e) {
            return e.Result();
        }
        return ResultOk;
    }

    CHqThisModule module;
};

// The expected capacity is the server count rounded up to a multiple of 20, so 21 servers give 40.
struct GrowthCase {
    int servers;
    int capacity;
};

class ServerTableGrowth : public ModuleObjectTest,
                          public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(ServerTableGrowth, GrowsTwentyEntriesAtATime) {
    for (int i = 0; i < GetParam().servers; ++i) {
        module.AddServer("s", FactoryWithClass(&IID_IHqVisitor));
    }
    EXPECT_EQ(module.ServerCount(), GetParam().servers);
    EXPECT_EQ(module.ServerCapacity(), GetParam().capacity);
    // Unused slots yield no tags: 21 servers in a table of 40 still give 21.
    EXPECT_EQ(module.TagCount(), std::uint32_t(GetParam().servers));
}

INSTANTIATE_TEST_SUITE_P(Counts, ServerTableGrowth,
                         ::testing::Values(GrowthCase{0, 0}, GrowthCase{1, 20}, GrowthCase{20, 20},
                                           GrowthCase{21, 40}, GrowthCase{41, 60}));

class ServerTableOutOfMemory : public ModuleObjectTest,
                               public ::testing::WithParamInterface<int> {};

// Growth reallocates the factories, the names and the classes in turn; any of them failing
// empties the table and raises out of memory, and the table grows again afterwards.
TEST_P(ServerTableOutOfMemory, EmptiesTheTableAndRaisesOutOfMemory) {
    // Twenty entries fill the first block exactly, so the next AddServer has to grow the table and
    // reach the armed failure.
    for (int i = 0; i < 20; ++i) {
        module.AddServer("s", FactoryWithClass(&IID_IHqVisitor));
    }
    FailReallocation(GetParam());
    EXPECT_EQ(Raised([](CHqThisModule& m) { m.AddServer("t", FactoryWithClass(nullptr)); }),
              ResultOutOfMemory);
    EXPECT_EQ(module.ServerCount(), 0);
    EXPECT_EQ(module.ServerCapacity(), 0);
    EXPECT_EQ(module.TagCount(), 0u);

    // Growth starts over from the emptied table, hence a capacity of 20 and not 40.
    module.AddServer("u", FactoryWithClass(&IID_IHqVisitor));
    EXPECT_EQ(module.ServerCount(), 1);
    EXPECT_EQ(module.ServerCapacity(), 20);
}

INSTANTIATE_TEST_SUITE_P(EachArray, ServerTableOutOfMemory, ::testing::Values(1, 2, 3));

TEST_F(ModuleObjectTest, AddServerNamesAnUnnamedFactoryAndKeepsAGivenName) {
    CHqGenericPolymorph* unnamed = FactoryWithClass(&IID_IHqVisitor);
    auto* named = new CHqPolymorph<Plain>("own");
    module.AddServer("io_GoZ", unnamed);
    module.AddServer("other", named);
    EXPECT_STREQ(unnamed->Name(), "io_GoZ");
    EXPECT_STREQ(named->Name(), "own");
}

TEST_F(ModuleObjectTest, TagsNameEachServerWithItsClassAndAFactoryWithoutInterfacesHasNone) {
    module.AddServer("first", FactoryWithClass(&IID_IHqVisitor));
    module.AddServer("second", FactoryWithClass(nullptr));
    HqTagRecord record{};
    ASSERT_EQ(module.DescribeTag(0, &record), ResultOk);
    EXPECT_STREQ(record.name, "server");
    EXPECT_STREQ(record.value, "first");
    // This compares addresses, so the tag must point at the very id object passed to the factory,
    // not at a copy.
    EXPECT_EQ(record.info, &IID_IHqVisitor);
    ASSERT_EQ(module.DescribeTag(1, &record), ResultOk);
    EXPECT_STREQ(record.value, "second");
    EXPECT_EQ(record.info, nullptr);

    // Index 2 is the first past the two servers; the non-null fillers would reveal a write made
    // before the bounds check.
    HqTagRecord untouched{"a", "b", &record};
    EXPECT_EQ(module.DescribeTag(2, &untouched), ResultOutOfBounds);
    EXPECT_STREQ(untouched.name, "a");
}

TEST_F(ModuleObjectTest, TagCountIsZeroBeforeCreationAndTwoAfter) {
    EXPECT_EQ(module.TagCount(), 0u);
    EXPECT_EQ(module.Created(), 0);
    void* object = module.Create();
    ASSERT_NE(object, nullptr);
    // The two registered servers give one tag each.
    EXPECT_EQ(module.TagCount(), 2u);
    EXPECT_EQ(module.Created(), 1);
    HqRelease(object);
}

TEST_F(ModuleObjectTest, FailedRegistrationLeavesNoServerAndTheNextCreateRegisters) {
    // The first reallocation belongs to the first server's registration; Create turns that failure
    // into a null result instead of letting it raise.
    FailReallocation(1);
    EXPECT_EQ(module.Create(), nullptr);
    EXPECT_EQ(module.ServerCount(), 0);
    EXPECT_EQ(module.Created(), 0);

    void* object = module.Create();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(module.ServerCount(), 2);
    EXPECT_EQ(module.Created(), 1);
    HqRelease(object);
}

TEST_F(ModuleObjectTest, LaterCreatesDoNotRegisterAgain) {
    void* first = module.Create();
    void* second = module.Create();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(module.ServerCount(), 2);
    HqRelease(first);
    HqRelease(second);
}

TEST_F(ModuleObjectTest, GenerateMatchesNameAndClassExactly) {
    module.AddServer("io_GoZ", FactoryWithClass(&IID_IHqVisitor));
    // A non-null start value tells an untouched out from one set to null.
    void* out = &module;
    EXPECT_EQ(module.Generate("IO_GOZ", &IID_IHqVisitor, &out), ResultNotFound);
    EXPECT_EQ(module.Generate("io_GoZ", &IID_IHqObject, &out), ResultNotFound);
    // A proper prefix of the registered name must not match either.
    EXPECT_EQ(module.Generate("io_Go", &IID_IHqVisitor, &out), ResultNotFound);
    EXPECT_EQ(out, &module) << "a refused Generate leaves out untouched";

    ASSERT_EQ(module.Generate("io_GoZ", &IID_IHqVisitor, &out), ResultOk);
    ASSERT_NE(out, nullptr);
    // A count of zero shows that Generate handed over exactly one reference.
    EXPECT_EQ(HqRelease(out), 0u);
}

// A factory that cannot make its class object.
struct Refusing : CHqGenericPolymorph {
    // The interface lets Generate find a match and get as far as NewObject; without it the answer
    // would be ResultNotFound.
    Refusing() { AddInterface<vt_IHqVisitor>(IID_IHqVisitor); }
    void* NewObject() override { return nullptr; }
    void DeleteObject(void*) override {}
};

TEST_F(ModuleObjectTest, GenerateWhoseObjectCannotBeMadeFailsWithOutNull) {
    module.AddServer("refusing", new Refusing);
    void* out = &module;
    EXPECT_EQ(module.Generate("refusing", &IID_IHqVisitor, &out), ResultFailed);
    EXPECT_EQ(out, nullptr);
}

TEST_F(ModuleObjectTest, OnlyTheLastModuleObjectLetsGoOfTheHost) {
    hqhost::HostSession host;
    void* first = module.Create();
    void* second = module.Create();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(module.SetContext(host.ContextForModule()), ResultOk);
    ASSERT_NE(module.LookupService(IID_IHqThreadService), nullptr);

    EXPECT_EQ(HqRelease(first), 0u);
    EXPECT_TRUE(module.HasRecord());
    // Created is no count of living objects: it reads 1 while one remains and 2 once none does.
    EXPECT_EQ(module.Created(), 1);
    // The module still holds host references here, which gives the empty report after the last
    // release its meaning.
    EXPECT_NE(host.LeakReport(), "");

    EXPECT_EQ(HqRelease(second), 0u);
    EXPECT_FALSE(module.HasRecord());
    EXPECT_EQ(module.Created(), 2);
    EXPECT_EQ(module.LookupService(IID_IHqThreadService), nullptr);
    EXPECT_EQ(host.LeakReport(), "");
    EXPECT_EQ(host.Errors(), "");
}

TEST_F(ModuleObjectTest, ReservedOperationAndBaseClassesAnswerNotImplemented) {
    EXPECT_EQ(module.Reserved(), ResultNotImplemented);
    // Instantiating the base classes directly checks their default answers, without the overrides
    // in CHqThisModule.
    CHqImpl_Module plainModule;
    void* out = nullptr;
    EXPECT_EQ(plainModule.Generate("io_GoZ", &IID_IHqLoader, &out), ResultNotImplemented);
    CHqImpl_NeedContext plainContext;
    EXPECT_EQ(plainContext.SetContext(nullptr), ResultNotImplemented);
}

} // namespace
