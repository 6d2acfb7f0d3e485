/*
 * Checks three small stores of host state: logs with their entry trees, message texts found by
 * table and number, and a progress monitor that can refuse steps. Log entries are made detached
 * and then hung either in a log or under another entry, in one place only.
 */
#include "host/model/log_book.h"
#include "host/model/message_tables.h"
#include "host/model/monitor_state.h"

#include <gtest/gtest.h>

namespace hqhost {
namespace {

TEST(LogBook, EntriesAttachOnceAndFormATree) {
    LogBook book;
    std::size_t log = book.AddLog("io-status");
    EXPECT_EQ(book.AddLog("io-status"), log);
    std::size_t heading = book.NewEntry(1, "tesk ZBrush: load/save");
    std::size_t text = book.NewEntry(1, "GoZ recognized.");
    ASSERT_TRUE(book.AddChild(heading, text));
    ASSERT_TRUE(book.AddToLog(log, heading));
    EXPECT_FALSE(book.AddToLog(log, heading)) << "attached twice";
    EXPECT_FALSE(book.AddToLog(log, text)) << "already a child";
    EXPECT_FALSE(book.AddChild(text, text));
    EXPECT_EQ(book.LogAt(log).entries, (std::vector<std::size_t>{heading}));
    EXPECT_EQ(book.EntryAt(heading).children, (std::vector<std::size_t>{text}));
}

TEST(LogBook, AnEntryCannotBecomeAChildOfItsOwnDescendant) {
    LogBook book;
    std::size_t root = book.NewEntry(1, "a"), child = book.NewEntry(1, "b");
    ASSERT_TRUE(book.AddChild(root, child));
    // The root already holds the child, so this link would close a loop and a walk down the tree
    // would not end.
    EXPECT_FALSE(book.AddChild(child, root));
    EXPECT_EQ(book.FindLog("nosuch"), LogBook::kNone);
}

TEST(MessageTables, CommonHoldsTheLoadSaveHeadings) {
    MessageTables tables;
    ASSERT_NE(tables.Find("common", 2401), nullptr);
    EXPECT_EQ(*tables.Find("common", 2401), "load/save error");
    EXPECT_EQ(*tables.Find("common", 2402), "load/save");
    EXPECT_EQ(tables.Find("common", 2403), nullptr);
    tables.RemoveTable("common");
    EXPECT_EQ(tables.Find("common", 2402), nullptr);
}

TEST(MonitorState, RefusesStepsFromItsLimitOn) {
    MonitorState monitor;
    // Steps one and two bring the total to the limit and are accepted; the third is refused and
    // counted apart, leaving the accepted total at 2.
    monitor.refuseFrom = 2;
    EXPECT_TRUE(monitor.Step(1));
    EXPECT_TRUE(monitor.Step(1));
    EXPECT_FALSE(monitor.Step(1));
    EXPECT_EQ(monitor.stepsAccepted, 2u);
    EXPECT_EQ(monitor.stepsRefused, 1u);
}

} // namespace
} // namespace hqhost
