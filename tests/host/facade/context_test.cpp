/*
 * Exercises the host's context and the identifier and thread services it hands out, from the side
 * of a plug-in that calls through method tables. A test builds its own HostSession, takes a
 * pointer from it, makes calls and then reads the host's books: plug-in references, leak report
 * and error text. Pointers from Context() and Service() are borrowed and are not released here,
 * while a pointer from a query, from CreateLock or from ContextForModule() carries a reference
 * that the test must release. Switches and faults are set on the session before the call they are
 * meant to change.
 */
#include "facade_test_support.h"

#include "common/object/hq_service_interfaces.h"

#include <gtest/gtest.h>

namespace hqhost {
namespace {

struct ServiceCase {
    const char* name;
    const HqGuid* iid;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ServiceCase; without it a failure would print the raw bytes of the two pointers.
void PrintTo(const ServiceCase& c, std::ostream* os) {
    *os << c.name;
}

class ContextServiceTest : public testing::TestWithParam<ServiceCase> {};

// Two queries must give one pointer with a count of 2, which shows that a query adds a reference
// but makes no new object. The third query goes through the service itself, so three releases are
// needed before the leak report is empty.
TEST_P(ContextServiceTest, AnswersTheServiceWithOneReferenceAndTheSameObjectEachTime) {
    HostSession host;
    void* context = host.Context();
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(HqQueryInterface(context, *GetParam().iid, &first), ResultOk);
    ASSERT_EQ(HqQueryInterface(context, *GetParam().iid, &second), ResultOk);
    EXPECT_EQ(first, second);
    EXPECT_EQ(host.PluginReferences(first), 2);
    void* again = nullptr;
    ASSERT_EQ(HqQueryInterface(first, *GetParam().iid, &again), ResultOk) << "its own interface";
    HqRelease(again);
    HqRelease(first);
    HqRelease(second);
    EXPECT_EQ(host.LeakReport(), "");
    EXPECT_EQ(host.Errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Services, ContextServiceTest,
                         testing::Values(ServiceCase{"Identifiers", &IID_IHqIdentifierService},
                                         ServiceCase{"Threads", &IID_IHqThreadService},
                                         ServiceCase{"Scenes", &IID_IHqSceneService},
                                         ServiceCase{"Selection", &IID_IHqSelectionService},
                                         ServiceCase{"Logs", &IID_IHqLogService},
                                         ServiceCase{"Messages", &IID_IHqMessageService}),
                         [](const testing::TestParamInfo<ServiceCase>& param) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the suite and free of spaces and punctuation.
                             return std::string(param.param.name);
                         });

TEST(Context, RefusesWhatItDoesNotOffer) {
    HostSession host;
    // Starts as a valid pointer, so the null check below proves that a refused query clears its
    // output.
    void* out = host.Context();
    EXPECT_EQ(HqQueryInterface(host.Context(), IID_IHqScene, &out), ResultNoInterface);
    EXPECT_EQ(out, nullptr);
    host.switches.noThreadService = true;
    EXPECT_EQ(HqQueryInterface(host.Context(), IID_IHqThreadService, &out), ResultNoInterface);
    EXPECT_EQ(host.Service(IID_IHqThreadService), nullptr);
}

// The rule is set for call 1 alone: the first query answers the injected code and leaves null, the
// second one succeeds and so has a reference to release.
TEST(Context, AQueryFaultAnswersTheInjectedCode) {
    HostSession host;
    host.faults.Fail("Context.QueryInterface", 0x80000017, 1);
    void* out = nullptr;
    EXPECT_EQ(HqQueryInterface(host.Context(), IID_IHqSceneService, &out), ResultNotFound);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(HqQueryInterface(host.Context(), IID_IHqSceneService, &out), ResultOk);
    HqRelease(out);
}

// Unlike Context(), ContextForModule() counts as one plug-in reference at once, and the leak
// report names it until the module lets go.
TEST(Context, TheModulesReferenceIsAReferenceOfThePlugIn) {
    HostSession host;
    void* context = host.ContextForModule();
    EXPECT_EQ(host.PluginReferences(context), 1);
    EXPECT_NE(host.LeakReport(), "");
    HqRelease(context);
    EXPECT_EQ(host.LeakReport(), "");
}

// Upper or lower case text and the address of a known identifier must all lead to one stored copy.
// The first check compares identifier values, the next two compare addresses, since a caller may
// hold on to the pointer.
TEST(IdentifierService, GivesOneStableCopyPerIdentifier) {
    HostSession host;
    void* service = host.Service(IID_IHqIdentifierService);
    const auto& vt = Vt<vt_IHqIdentifierService>(service);
    const HqGuid* fromText = nullptr;
    const HqGuid* fromLower = nullptr;
    const HqGuid* copy = nullptr;
    ASSERT_EQ(vt.IdentifierFromText(service, kThreadServiceIdText, &fromText), ResultOk);
    ASSERT_EQ(vt.IdentifierFromText(service, "0a9d5b42-1da6-42a4-8fc4-01fcce939ac4", &fromLower),
              ResultOk);
    ASSERT_EQ(vt.HostIdentifier(service, &IID_IHqThreadService, &copy), ResultOk);
    EXPECT_EQ(*fromText, IID_IHqThreadService);
    EXPECT_EQ(fromText, fromLower);
    EXPECT_EQ(fromText, copy);
    EXPECT_NE(copy, &IID_IHqThreadService) << "the host's own copy";
    // Not null beforehand, so that the failed parse is seen to reset it.
    const HqGuid* bad = &IID_IHqItem;
    EXPECT_EQ(vt.IdentifierFromText(service, "not an identifier", &bad), ResultNotFound);
    EXPECT_EQ(bad, nullptr);
}

TEST(ThreadService, CountsAtomicallyAndAnswersTheTestSwitch) {
    HostSession host;
    void* service = host.Service(IID_IHqThreadService);
    const auto& vt = Vt<vt_IHqThreadService>(service);
    // The counter belongs to the caller, and both calls answer the new value: 5 goes to 6 and back
    // to 5.
    std::int32_t count = 5;
    EXPECT_EQ(vt.IncrementCount(service, &count), 6);
    EXPECT_EQ(vt.DecrementCount(service, &count), 5);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(vt.Test(service), ResultOk);
    host.switches.threadTestAnswer = false;
    EXPECT_EQ(vt.Test(service), ResultNoValue);
}

TEST(ThreadService, LocksAreNewObjectsAndReportMisuseInsteadOfHanging) {
    HostSession host;
    void* service = host.Service(IID_IHqThreadService);
    void* lock = nullptr;
    ASSERT_EQ(Vt<vt_IHqThreadService>(service).CreateLock(service, &lock), ResultOk);
    const auto& vt = Vt<vt_IHqLock>(lock);
    vt.EnterLock(lock);
    vt.LeaveLock(lock);
    EXPECT_EQ(host.Errors(), "");
    // The lock was already left once, so this call has no matching EnterLock. It must come back
    // with an error that names the operation, which is why this test does not expect an empty
    // error text at its end.
    vt.LeaveLock(lock);
    EXPECT_NE(host.Errors().find("LeaveLock"), std::string::npos);
    EXPECT_EQ(host.PluginReferences(lock), 1);
    HqRelease(lock);
    EXPECT_EQ(host.LeakReport(), "");
}

} // namespace
} // namespace hqhost
