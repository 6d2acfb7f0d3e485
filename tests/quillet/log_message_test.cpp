/*
 * Checks how GoZ messages reach the host's log: a heading entry, made of the source name and a
 * text looked up in the host's message table, carries the message as its child. The tests set
 * switches or faults on a host session, log through a GoZLogMessage and compare the log's text. In
 * the fixture the message object is made at the first Log() call, so the host can be prepared
 * beforehand. It is destroyed before the cache's record, and after both the host must report no
 * leak and no error.
 */
#include "extra/quillet/log_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/object/global_cache.h"
#include "host/host_session.h"
#include "tests/support/case_name.h"

namespace {

// A stand-in host whose context the module's service cache holds, as after SetContext.
class LogMessageTest : public ::testing::Test {
protected:
    LogMessageTest() { cache.SetContext(host.ContextForModule()); }

    // The order matters: the message object and then the cache's record must give up their
    // references before the leak report can be expected to be empty.
    void TearDown() override {
        log.reset();
        cache.DestroyRecord();
        EXPECT_EQ(host.LeakReport(), "");
        EXPECT_EQ(host.Errors(), "");
    }

    // Made on first use, so that a test can change the host's switches before the object exists.
    // Later calls answer the same object, with the log and headings it has found so far.
    GoZLogMessage& Log() {
        if (!log) {
            log.reset(new GoZLogMessage);
        }
        return *log;
    }

    // The sizes of the buffers the message texts were asked into, in order.
    std::vector<std::string> TextRequests() const {
        // Takes what stands between the parentheses of a recorded call:
        // "MessageService.MessageText(1024)" gives "1024". Recording has to be turned on before
        // the message is logged.
        std::vector<std::string> sizes;
        for (const std::string& call : host.CallLog()) {
            const std::string op = "MessageService.MessageText(";
            const auto at = call.find(op);
            if (at != std::string::npos) {
                sizes.push_back(call.substr(at + op.size(), call.find(')', at) - at - op.size()));
            }
        }
        return sizes;
    }

    // Destruction runs in reverse order, so the host outlives the cache and the message object
    // even if TearDown is cut short.
    hqhost::HostSession host;
    CHqGlobalCache cache;
    std::unique_ptr<GoZLogMessage> log;
};

TEST_F(LogMessageTest, EachMessageIsOneEntryWithTheTextAsItsOnlyChild) {
    Log().LogInfo("GoZ recognized.");
    // The severity sits on the heading; the child entry is an info entry even below an error.
    Log().LogError("Saver failed with unknown error.");
    Log().LogError(std::string("from a string"));
    EXPECT_EQ(host.LogText(), "info: tesk ZBrush: load/save\n"
                              "  info: GoZ recognized.\n"
                              "error: tesk ZBrush: load/save error\n"
                              "  info: Saver failed with unknown error.\n"
                              "error: tesk ZBrush: load/save error\n"
                              "  info: from a string\n");
}

TEST_F(LogMessageTest, HeadingIsLookedUpOncePerKind) {
    // Counting starts before the first message so that its lookup is included. The second info
    // message leaves the count at 1, and the first error adds one for its own heading.
    host.faults.CountAll(true);
    Log().LogInfo("one");
    Log().LogInfo("two");
    EXPECT_EQ(host.faults.Calls("MessageService.CreateMessage"), 1u);
    Log().LogError("three");
    Log().LogError("four");
    EXPECT_EQ(host.faults.Calls("MessageService.CreateMessage"), 2u);
    EXPECT_EQ(host.LogText(), "info: tesk ZBrush: load/save\n  info: one\n"
                              "info: tesk ZBrush: load/save\n  info: two\n"
                              "error: tesk ZBrush: load/save error\n  info: three\n"
                              "error: tesk ZBrush: load/save error\n  info: four\n");
}

TEST_F(LogMessageTest, HeadingsComeFromTheHostsTable) {
    // 2402 is the info heading and 2401 the error heading. They are set before the first message,
    // since a heading once found is not looked up again.
    host.App().Messages().Set("common", 2402, "Chargement");
    host.App().Messages().Set("common", 2401, "Erreur");
    Log().LogInfo("a");
    Log().LogError("b");
    EXPECT_EQ(host.LogText(), "info: tesk ZBrush: Chargement\n  info: a\n"
                              "error: tesk ZBrush: Erreur\n  info: b\n");
}

TEST_F(LogMessageTest, FixedHeadingsWhenTheThreadTestAnswersFalse) {
    host.switches.threadTestAnswer = false;
    // This text would show up in the log if the table were read despite the thread test's answer.
    host.App().Messages().Set("common", 2402, "not to be used");
    host.faults.CountAll(true);
    Log().LogInfo("a");
    Log().LogError("b");
    EXPECT_EQ(host.faults.Calls("MessageService.CreateMessage"), 0u);
    EXPECT_EQ(host.LogText(), "info: tesk ZBrush: load/save\n  info: a\n"
                              "error: tesk ZBrush: load/save error\n  info: b\n");
}

// The service cache makes its lock from the thread service; without one it finds no service at
// all, so there is no log to write to.
TEST_F(LogMessageTest, NoThreadServiceDropsMessagesQuietly) {
    host.switches.noThreadService = true;
    EXPECT_FALSE(Log().BindLog());
    Log().LogInfo("a");
    EXPECT_EQ(host.LogText(), "");
}

TEST_F(LogMessageTest, FailedLookupGivesTheSourceAloneAndIsTriedAgain) {
    // A failed lookup costs the heading its text and the colon, but the message is still logged.
    // The failure is not remembered, so the second message gets the full heading.
    host.faults.Fail("MessageService.MessageText", 0x80000017u);
    Log().LogInfo("a");
    host.faults.Clear("MessageService.MessageText");
    Log().LogInfo("b");
    EXPECT_EQ(host.LogText(), "info: tesk ZBrush\n  info: a\n"
                              "info: tesk ZBrush: load/save\n  info: b\n");
}

TEST_F(LogMessageTest, MissingMessageTableGivesTheSourceAlone) {
    // A table that is gone altogether has the same effect as a failing lookup: the source stands
    // alone and the message below it is kept.
    host.App().Messages().RemoveTable("common");
    Log().LogError("a");
    EXPECT_EQ(host.LogText(), "error: tesk ZBrush\n  info: a\n");
}

TEST_F(LogMessageTest, TextBufferDoublesWhileTheHostAnswersTooSmall) {
    // Three refusals, at 1024, 2048 and 4096, lead to a fourth request with 8192, which succeeds.
    host.switches.messageTooSmall = 3;
    host.RecordCalls(true);
    Log().LogInfo("a");
    EXPECT_EQ(TextRequests(), (std::vector<std::string>{"1024", "2048", "4096", "8192"}));
    EXPECT_EQ(host.LogText(), "info: tesk ZBrush: load/save\n  info: a\n");
}

TEST_F(LogMessageTest, TextBufferStopsGrowingAtOneMebibyte) {
    // More refusals than the growth allows. From 1024, ten doublings reach 1048576, which makes 11
    // requests; then the lookup is given up and the source stands alone.
    host.switches.messageTooSmall = 1000;
    host.RecordCalls(true);
    Log().LogInfo("a");
    const std::vector<std::string> sizes = TextRequests();
    ASSERT_EQ(sizes.size(), 11u);
    EXPECT_EQ(sizes.back(), "1048576");
    EXPECT_EQ(host.LogText(), "info: tesk ZBrush\n  info: a\n");
}

TEST_F(LogMessageTest, MissingSubsystemDropsEveryMessage) {
    host.switches.missingLogSubsystem = "io-status";
    EXPECT_FALSE(Log().BindLog());
    Log().LogInfo("a");
    Log().LogError("b");
    EXPECT_EQ(host.LogText(), "");
}

TEST_F(LogMessageTest, OtherSubsystemsAreLoggedByName) {
    host.switches.missingLogSubsystem = "io-status";
    GoZLogMessage other("other");
    other.LogInfo("a");
    EXPECT_EQ(host.LogText("other"), "");
    EXPECT_EQ(host.LogText("io-status"), "");
}

TEST_F(LogMessageTest, BindLogIsTrueOnceBound) {
    EXPECT_TRUE(Log().BindLog());
    // Counting starts after the first binding, so a count of 0 shows that the second call reuses
    // the log it already has.
    host.faults.CountAll(true);
    EXPECT_TRUE(Log().BindLog());
    EXPECT_EQ(host.faults.Calls("LogService.SubsystemLog"), 0u);
}

// A failed host call while the entry is made drops that message only; nothing is left half-made
// in the log, no reference is kept, and the next message is logged.
struct DropCase {
    const char* name;
    const char* operation;
    // Which call of the operation fails, counted from 1. CreateEntry is called for the heading
    // first and for the text second, so 1 and 2 pick between them.
    unsigned nth;
};

class LogMessageDropTest : public LogMessageTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(LogMessageDropTest, DropsTheMessageAndLogsTheNext) {
    // Binding first keeps the fault away from the search for the log; it then hits the making of
    // the entry. References left over from the broken entry would show in TearDown's leak report.
    ASSERT_TRUE(Log().BindLog());
    host.faults.Fail(GetParam().operation, 0x80000000u, GetParam().nth);
    Log().LogInfo("dropped");
    host.faults.ClearAll();
    Log().LogInfo("kept");
    const std::string text = host.LogText();
    EXPECT_EQ(text.find("dropped"), std::string::npos) << text;
    EXPECT_NE(text.find("info: tesk ZBrush: load/save\n  info: kept\n"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(HostFailures, LogMessageDropTest,
                         ::testing::Values(DropCase{"HeadingEntry", "LogService.CreateEntry", 1},
                                           DropCase{"TextEntry", "LogService.CreateEntry", 2},
                                           DropCase{"AddChild", "LogEntry.AddChild", 1},
                                           DropCase{"AddEntry", "Log.AddEntry", 1}),
                         CaseName());

TEST(LogMessageWithoutHostTest, DropsMessagesWithoutAContext) {
    CHqGlobalCache cache;
    GoZLogMessage log;
    // With no context there is no service to find: binding answers false, and both kinds of
    // message must return without touching a host.
    EXPECT_FALSE(log.BindLog());
    log.LogInfo("nowhere");
    log.LogError("nowhere");
}

TEST(LogMessageWithoutHostTest, FindsTheServicesOnceTheContextArrives) {
    hqhost::HostSession host;
    {
        CHqGlobalCache cache;
        {
            GoZLogMessage log;
            // This message is lost, not kept for later, but the failed binding is not final: the
            // next call searches again and finds the log.
            log.LogInfo("too early");
            cache.SetContext(host.ContextForModule());
            log.LogInfo("in time");
        }
        // The message object is already gone here, so dropping the record releases what the cache
        // still holds before the leak report is read.
        cache.DestroyRecord();
    }
    EXPECT_EQ(host.LogText(), "info: tesk ZBrush: load/save\n  info: in time\n");
    EXPECT_EQ(host.LeakReport(), "");
}

TEST(GoZLogMessageTest, DescribesTheGoZPlugin) {
    // No context is set: the source name, version and notice are available without a host.
    CHqGlobalCache cache;
    GoZLogMessage log;
    EXPECT_STREQ(log.SourceName(), "tesk ZBrush");
    EXPECT_STREQ(log.VersionText(), "2000");
    ASSERT_NE(log.NoticeText(), nullptr);
    EXPECT_STRNE(log.NoticeText(), "");
    EXPECT_STREQ(GoZLogMessage::kSubsystem, "io-status");
}

} // namespace
