/*
 * Tests the log, message, monitor and loader-info objects that a plug-in reports through. Log
 * entries are created by the service, joined into a tree, added to a subsystem's log and read back
 * as text from the host; messages are filled in first and then turned into text by the message
 * service. The two fixtures share one TearDown, so their tests must release what they created and
 * leave no host error, even where a call is refused. The monitor and loader tests instead read a
 * state record that the host fills as calls arrive.
 */
#include "facade_test_support.h"

#include "common/object/hq_log_interfaces.h"
#include "common/object/hq_service_interfaces.h"

#include <gtest/gtest.h>

namespace hqhost {
namespace {

class LogFacadeTest : public testing::Test {
protected:
    // Runs for MessageFacadeTest as well. A refused call, such as adding an entry twice, must
    // therefore answer a code without being recorded as an error.
    void TearDown() override {
        EXPECT_EQ(host.LeakReport(), "");
        EXPECT_EQ(host.Errors(), "");
    }
    // The entry comes with one reference, which the calling test has to release.
    void* Entry(std::int32_t type, const char* text) {
        void* entry = nullptr;
        EXPECT_EQ(Vt<vt_IHqLogService>(logs).CreateEntry(logs, type, text, &entry), ResultOk);
        return entry;
    }

    HostSession host;
    // Must stay below host: members are initialised in declaration order, and this one calls into
    // the session.
    void* logs = host.Service(IID_IHqLogService);
};

TEST_F(LogFacadeTest, AnEntryWithAChildAppearsOnceInItsSubsystem) {
    void* log = nullptr;
    ASSERT_EQ(Vt<vt_IHqLogService>(logs).SubsystemLog(logs, "io-status", &log), ResultOk);
    void* heading = Entry(kLogEntryInfo, "tesk ZBrush: load/save");
    void* text = Entry(kLogEntryInfo, "GoZ recognized.");
    // The child is joined to its heading and never added to the log itself, so it appears once,
    // indented by two spaces under the heading.
    ASSERT_EQ(Vt<vt_IHqLogEntry>(heading).AddChild(heading, text), ResultOk);
    ASSERT_EQ(Vt<vt_IHqLog>(log).AddEntry(log, heading), ResultOk);
    // The second attempt must leave the log as it was, which the exact text on the next line
    // confirms.
    EXPECT_EQ(Vt<vt_IHqLog>(log).AddEntry(log, heading), ResultFailed) << "attached already";
    EXPECT_EQ(host.LogText(), "info: tesk ZBrush: load/save\n  info: GoZ recognized.\n");
    for (void* object : {text, heading, log}) {
        HqRelease(object);
    }
}

TEST_F(LogFacadeTest, AMissingOrUnknownSubsystemGivesNoLog) {
    void* log = nullptr;
    EXPECT_EQ(Vt<vt_IHqLogService>(logs).SubsystemLog(logs, "nosuch", &log), ResultNotFound);
    // Makes a name that normally works behave like an unknown one. The output stays null in both
    // cases, so there is nothing to release.
    host.switches.missingLogSubsystem = "io-status";
    EXPECT_EQ(Vt<vt_IHqLogService>(logs).SubsystemLog(logs, "io-status", &log), ResultNotFound);
    EXPECT_EQ(log, nullptr);
}

TEST_F(LogFacadeTest, ALogEntryKeepsItsPlaceAfterThePlugInLetsGo) {
    void* log = nullptr;
    ASSERT_EQ(Vt<vt_IHqLogService>(logs).SubsystemLog(logs, "io-status", &log), ResultOk);
    void* entry = Entry(kLogEntryError, "Saver failed with unknown error.");
    ASSERT_EQ(Vt<vt_IHqLog>(log).AddEntry(log, entry), ResultOk);
    // AddEntry must not raise the plug-in's count; otherwise one release would not be enough and
    // TearDown would report a leak.
    EXPECT_EQ(host.PluginReferences(entry), 1) << "the log's own reference is the host's";
    HqRelease(entry);
    HqRelease(log);
    EXPECT_EQ(host.LogText(), "error: Saver failed with unknown error.\n");
}

class MessageFacadeTest : public LogFacadeTest {
protected:
    void* NewMessage() {
        void* message = nullptr;
        EXPECT_EQ(Vt<vt_IHqMessageService>(messages).CreateMessage(messages, &message), ResultOk);
        return message;
    }
    // The text comes from the service, not from the message, and goes into a buffer the caller
    // owns; size includes room for the closing NUL.
    hqresult Text(void* message, char* buffer, std::uint32_t size) {
        return Vt<vt_IHqMessageService>(messages).MessageText(messages, message, buffer, size);
    }

    void* messages = host.Service(IID_IHqMessageService);
};

// "load/save" has 9 characters, so a buffer of 9 is refused and one of 10 is just enough. A number
// absent from the table gives ResultNotFound, which a caller can tell apart from a buffer that
// needs to grow.
TEST_F(MessageFacadeTest, ATableTextFitsOrAsksForALargerBuffer) {
    void* message = NewMessage();
    ASSERT_EQ(Vt<vt_IHqMessage>(message).SetMessage(message, "common", nullptr, 2402), ResultOk);
    char small[9];
    EXPECT_EQ(Text(message, small, sizeof small), ResultBufferTooSmall) << "9 bytes + NUL needed";
    char exact[10];
    ASSERT_EQ(Text(message, exact, sizeof exact), ResultOk);
    EXPECT_STREQ(exact, "load/save");
    ASSERT_EQ(Vt<vt_IHqMessage>(message).SetMessage(message, "common", nullptr, 9999), ResultOk);
    EXPECT_EQ(Text(message, exact, sizeof exact), ResultNotFound);
    HqRelease(message);
}

TEST_F(MessageFacadeTest, TheSwitchAnswersBufferTooSmallAsOftenAsSet) {
    void* message = NewMessage();
    Vt<vt_IHqMessage>(message).SetMessage(message, "common", nullptr, 2401);
    // Forces the answer for the next two calls although 1024 bytes are ample, so a caller's retry
    // loop can be tested; the third call delivers the text.
    host.switches.messageTooSmall = 2;
    char buffer[1024];
    EXPECT_EQ(Text(message, buffer, sizeof buffer), ResultBufferTooSmall);
    EXPECT_EQ(Text(message, buffer, sizeof buffer), ResultBufferTooSmall);
    ASSERT_EQ(Text(message, buffer, sizeof buffer), ResultOk);
    EXPECT_STREQ(buffer, "load/save error");
    HqRelease(message);
}

// The state pointer gives the test a view of what the monitor received. Start values are kept as a
// list and steps are tallied as accepted or refused, separately for each of the two monitors.
// Neither monitor is released, because the host holds them.
TEST(MonitorFacade, RecordsItsStartsAndRefusesWhenSwitched) {
    HostSession host;
    MonitorState* state = nullptr;
    void* monitor = host.NewMonitor(&state);
    const auto& vt = Vt<vt_IHqMonitor>(monitor);
    ASSERT_EQ(vt.Initialize(monitor, 132), ResultOk);
    EXPECT_EQ(vt.Step(monitor, 1), ResultOk);
    EXPECT_EQ(state->starts, (std::vector<std::uint32_t>{132}));
    EXPECT_EQ(state->stepsAccepted, 1u);
    host.switches.monitorRefusesSteps = true;
    MonitorState* refusing = nullptr;
    void* other = host.NewMonitor(&refusing);
    EXPECT_EQ(Vt<vt_IHqMonitor>(other).Step(other, 1), ResultStepRefused);
    EXPECT_EQ(refusing->stepsRefused, 1u);
    EXPECT_EQ(host.LeakReport(), "") << "the host's own references are no leak";
}

// The two interfaces belong to one object and write into one declaration: the class arrives
// through the first, the root type through the second. The flags are never set, and flagsSet must
// say so, which keeps "not declared" distinct from a declared value.
TEST(LoaderInfoFacade, KeepsWhatTheLoaderDeclared) {
    HostSession host;
    LoaderDeclaration* declaration = nullptr;
    void* info = host.NewLoaderInfo(&declaration);
    void* target = nullptr;
    ASSERT_EQ(HqQueryInterface(info, IID_IHqSceneLoaderTarget, &target), ResultOk);
    ASSERT_EQ(Vt<vt_IHqLoaderInfo>(info).SetClass(info, &IID_IHqScene), ResultOk);
    ASSERT_EQ(Vt<vt_IHqSceneLoaderTarget>(target).SetRootType(target, "mesh"), ResultOk);
    HqRelease(target);
    EXPECT_TRUE(declaration->classSet);
    EXPECT_EQ(declaration->resultClass, IID_IHqScene);
    EXPECT_FALSE(declaration->flagsSet);
    EXPECT_EQ(declaration->rootType, "mesh");
    EXPECT_EQ(host.LeakReport(), "");
}

} // namespace
} // namespace hqhost
