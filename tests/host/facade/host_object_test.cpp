/*
 * Checks the bookkeeping that the other facade tests rely on: reference counts, error and leak
 * reports, injected faults, call counts and call records. Messages serve as objects the plug-in
 * owns from birth, scenes as objects the host owns, and LookupType and TypeName of the scene
 * service as cheap operations to fail, count or record. Fault rules, counting and recording must
 * be switched on before the calls they should affect. Several tests go on using a pointer after
 * its last release, so the host must keep such an object addressable for the life of the session.
 */
#include "host/host_session.h"
#include "tests/host/facade/facade_test_support.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_log_interfaces.h"
#include "common/object/hq_service_interfaces.h"

#include <gtest/gtest.h>

namespace hqhost {
namespace {

class HostObjectTest : public testing::Test {
protected:
    // A transient object: a new message, handed out with one reference for the plug-in.
    void* NewMessage() {
        // Borrowed from the host, hence no release; the tests that end with an empty leak report
        // depend on this.
        void* service = host.Service(IID_IHqMessageService);
        void* message = nullptr;
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(Vt<vt_IHqMessageService>(service).CreateMessage(service, &message), ResultOk);
        return message;
    }

    HostSession host;
};

// HqAddRef and HqRelease answer the count after the call, so the sequence is 1, 2, 1, 0. At 1 the
// report must begin with the object's kind, and at 0 it must be empty.
TEST_F(HostObjectTest, AddRefAndReleaseCountPerObject) {
    void* message = NewMessage();
    EXPECT_EQ(host.PluginReferences(message), 1);
    EXPECT_EQ(HqAddRef(message), 2u);
    EXPECT_EQ(HqRelease(message), 1u);
    EXPECT_EQ(host.LeakReport().find("Message"), 0u) << host.LeakReport();
    EXPECT_EQ(HqRelease(message), 0u);
    EXPECT_EQ(host.LeakReport(), "");
    EXPECT_EQ(host.Errors(), "");
}

TEST_F(HostObjectTest, OverReleaseIsRecordedAtOnce) {
    void* message = NewMessage();
    HqRelease(message);
    // The count is 0 already; it has to stay there instead of wrapping round to a huge unsigned
    // value, and the error must be on record without waiting for the session to end.
    EXPECT_EQ(HqRelease(message), 0u);
    EXPECT_NE(host.Errors().find("over-release"), std::string::npos) << host.Errors();
}

TEST_F(HostObjectTest, ACallAfterTheLastReleaseIsAnError) {
    void* message = NewMessage();
    HqRelease(message);
    // The table must still be readable after the last release, so that the call reaches the host
    // and is recorded under its operation name.
    EXPECT_EQ(Vt<vt_IHqMessage>(message).SetCode(message, ResultFailed), ResultFailed);
    EXPECT_NE(host.Errors().find("Message.SetCode called on"), std::string::npos) << host.Errors();
}

// SceneObject() lends its pointer without a plug-in reference. A release therefore has nothing to
// take away: the plug-in count stays 0 and the host's own hold is not used up.
TEST_F(HostObjectTest, ReleasingTheHostsOwnReferenceIsAnOverRelease) {
    void* scene = host.SceneObject(host.NewScene());
    EXPECT_EQ(HqRelease(scene), 0u);
    EXPECT_NE(host.Errors().find("over-release"), std::string::npos);
    EXPECT_EQ(host.PluginReferences(scene), 0);
}

TEST_F(HostObjectTest, QueryGivesAReferenceAndUnknownInterfacesNone) {
    void* message = NewMessage();
    void* again = nullptr;
    ASSERT_EQ(HqQueryInterface(message, IID_IHqUnknown, &again), ResultOk);
    EXPECT_EQ(again, message);
    EXPECT_EQ(host.PluginReferences(message), 2);
    // Preset to a live object to show that the refused query writes null. The count must not grow
    // either, or the two releases below would leave a leak.
    void* none = message;
    EXPECT_EQ(HqQueryInterface(message, IID_IHqScene, &none), ResultNoInterface);
    EXPECT_EQ(none, nullptr);
    HqRelease(again);
    HqRelease(message);
    EXPECT_EQ(host.LeakReport(), "");
}

TEST_F(HostObjectTest, LeakReportNamesEveryObjectStillReferenced) {
    void* message = NewMessage();
    void* scene = host.SceneObject(host.NewScene());
    // Turns the borrowed scene into a plug-in reference; without it the report would have no
    // reason to name the scene.
    HqAddRef(scene);
    std::string report = host.LeakReport();
    EXPECT_NE(report.find("Message"), std::string::npos) << report;
    EXPECT_NE(report.find("Scene"), std::string::npos) << report;
    HqRelease(message);
    HqRelease(scene);
    EXPECT_EQ(host.LeakReport(), "");
}

struct FaultCase {
    const char* name;
    // Counted from 1; 0 makes the rule apply to every call.
    unsigned nth;
    std::vector<bool> fails; // per call, in order
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class FaultPlanTest : public testing::TestWithParam<FaultCase> {};

// Makes as many calls as the case has entries. With nth = 3 and four entries, calls 1 and 2
// succeed, call 3 gets the injected code and call 4 succeeds again, so a rule for one call does
// not linger.
TEST_P(FaultPlanTest, FailsTheChosenCallsWithTheChosenCode) {
    HostSession host;
    void* service = host.Service(IID_IHqSceneService);
    host.faults.Fail("SceneService.LookupType", 0x80000002, GetParam().nth);
    for (std::size_t i = 0; i < GetParam().fails.size(); ++i) {
        std::uint32_t type = 0;
        hqresult code = Vt<vt_IHqSceneService>(service).LookupType(service, "mesh", &type);
        EXPECT_EQ(code, GetParam().fails[i] ? ResultOutOfMemory : ResultOk) << "call " << i + 1;
    }
    // Failed calls count too: ThirdCallOnly must give 4, EveryCall 3.
    EXPECT_EQ(host.faults.Calls("SceneService.LookupType"), GetParam().fails.size());
}

INSTANTIATE_TEST_SUITE_P(Calls, FaultPlanTest,
                         testing::Values(FaultCase{"EveryCall", 0, {true, true, true}},
                                         FaultCase{"ThirdCallOnly", 3, {false, false, true, false}},
                                         FaultCase{"FirstCallOnly", 1, {true, false}}),
                         [](const testing::TestParamInfo<FaultCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(FaultPlan, OtherOperationsAndClearedRulesRunNormally) {
    HostSession host;
    void* service = host.Service(IID_IHqSceneService);
    // With no call number given, the rule hits the first TypeName call, while LookupType on the
    // same service is untouched and supplies the type for the round trip back to "mesh".
    host.faults.Fail("SceneService.TypeName", 0x80000017);
    std::uint32_t type = 0;
    EXPECT_EQ(Vt<vt_IHqSceneService>(service).LookupType(service, "mesh", &type), ResultOk);
    const char* name = nullptr;
    EXPECT_EQ(Vt<vt_IHqSceneService>(service).TypeName(service, type, &name), ResultNotFound);
    host.faults.ClearAll();
    EXPECT_EQ(Vt<vt_IHqSceneService>(service).TypeName(service, type, &name), ResultOk);
    EXPECT_STREQ(name, "mesh");
}

TEST(FaultPlan, CountingAllOperationsListsWhatARunUsed) {
    HostSession host;
    void* service = host.Service(IID_IHqSceneService);
    host.faults.CountAll(true);
    std::uint32_t type = 0;
    Vt<vt_IHqSceneService>(service).LookupType(service, "mesh", &type);
    Vt<vt_IHqSceneService>(service).LookupType(service, "mask", &type);
    // A local map, so the lookup by [] may insert into it without harm. The absent operation is
    // tested with count(), which would show an entry even if its value were 0.
    auto counts = host.faults.Counts();
    EXPECT_EQ(counts["SceneService.LookupType"], 2u);
    EXPECT_EQ(counts.count("SceneService.TypeName"), 0u);
}

// A record holds the operation and its text argument, not the outcome, so the lookup of an unknown
// type is listed like the successful one. Recording is switched on before the service is fetched,
// yet the list has just the calls made on that object.
TEST(CallRecords, KeepTheOrderOfCallsPerObject) {
    HostSession host;
    host.RecordCalls(true);
    void* service = host.Service(IID_IHqSceneService);
    std::uint32_t type = 0;
    Vt<vt_IHqSceneService>(service).LookupType(service, "mesh", &type);
    Vt<vt_IHqSceneService>(service).LookupType(service, "nosuchtype", &type);
    EXPECT_EQ(host.CallsOn(service),
              (std::vector<std::string>{"SceneService.LookupType(mesh)",
                                        "SceneService.LookupType(nosuchtype)"}));
}

} // namespace
} // namespace hqhost
