/*
 * Drives RunBridge against a fake platform and judges it by its exit value, the journal of calls
 * it leaves and a few counters. Each test sets the windows, the path or the script's answers
 * before the call. Sleeping moves the fake clock, so waits of minutes are checked without real
 * time passing. Two parameterised groups cover the wait for a started Tesk and the repeated script
 * request, and the last test checks CDeadline's arithmetic alone.
 */
#include "apps/GoZ/bridge_flow.h"

#include "tests/GoZ/fake_bridge_platform.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// By default the window is there from the start and stays; the two times, in milliseconds, let a
// case bring it in late or take it away.
FakeWindow TeskWindow(HostWindow handle, std::uint32_t appearsAfter = 0,
                      std::uint32_t vanishesAfter = UINT32_MAX) {
    FakeWindow window;
    window.handle = handle;
    window.title = "Untitled - Tesk";
    window.appearsAfter = appearsAfter;
    window.vanishesAfter = vanishesAfter;
    return window;
}

// The activation of window 5 as the journal shows it.
const std::vector<std::string> kActivation = {
    "top 5",
    "foreground 5",
    "post 5 0x0100 0x11 0x00000000",
    "post 5 0x0101 0x11 0xC0000000",
    "post 5 0x0100 0x10 0x00000000",
    "post 5 0x0101 0x10 0xC0000000",
    "post 5 0x0100 0x12 0x00000000",
    "post 5 0x0105 0x12 0xC0000000",
    "top 5",
    "foreground 5",
};

std::vector<std::string> Concat(std::vector<std::string> first,
                                const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST(BridgeFlow, MissingPathShowsTheMessageAndEndsWithoutASearch) {
    // No stored path and an empty one must give the same result.
    for (const std::optional<std::string>& path :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        CFakeBridgePlatform platform;
        platform.hostPath = path;
        // A window that would match is present, so the zero enumerations below show that the path
        // is checked before any search.
        platform.windows = {TeskWindow(5)};
        EXPECT_EQ(RunBridge(platform), 1);
        EXPECT_EQ(platform.journal,
                  (std::vector<std::string>{"read TeskKit",
                                            "message GoZ ZBrush >>> Tesk|Sorry, cannot launch "
                                            "Tesk.\nCannot find path to Tesk application."}));
        EXPECT_EQ(platform.enumerations, 0);
    }
}

TEST(BridgeFlow, RunningTeskIsActivatedAndAskedAtOnce) {
    CFakeBridgePlatform platform;
    platform.windows = {TeskWindow(5)};
    EXPECT_EQ(RunBridge(platform), 0);
    // The whole journal is compared, so an extra call, such as a start of the program or a pause,
    // would fail the test.
    EXPECT_EQ(platform.journal,
              Concat(Concat({"read TeskKit"}, kActivation), {"script Traskel.py"}));
    EXPECT_EQ(platform.Elapsed(), 0u);
}

TEST(BridgeFlow, FirstOfTwoTeskWindowsIsActivated) {
    CFakeBridgePlatform platform;
    platform.windows = {TeskWindow(5), TeskWindow(6)};
    EXPECT_EQ(RunBridge(platform), 0);
    // One activation posts six key messages, a press and a release for each of three keys, as
    // kActivation lists them.
    EXPECT_EQ(platform.Count("post 5"), 6);
    EXPECT_EQ(platform.Count("post 6"), 0);
}

TEST(BridgeFlow, DecoyWindowsAreNeverActivated) {
    CFakeBridgePlatform platform;
    // Each decoy differs from the real window in one respect only, so each condition of the search
    // is tested by itself.
    FakeWindow child = TeskWindow(3);
    child.child = true;
    FakeWindow wrongClass = TeskWindow(4);
    wrongClass.className = "Notepad";
    // The real window appears after 300 ms. With only decoys there at first, the bridge must start
    // Tesk once and wait.
    platform.windows = {child, wrongClass, TeskWindow(5, 300)};
    EXPECT_EQ(RunBridge(platform), 0);
    EXPECT_EQ(platform.Count("open "), 1);
    EXPECT_EQ(platform.Count("post 3"), 0);
    EXPECT_EQ(platform.Count("post 4"), 0);
    EXPECT_EQ(platform.Count("post 5"), 6);
}

// The wait for a started Tesk, for windows that show up at different times, with the clock
// starting at different places (the last ones so that the wait runs across the clock's wrap).
struct StartCase {
    const char* name;
    std::uint32_t clockStart;
    std::uint32_t appearsAfter;
    // The pauses of 100 ms expected before the wait ends, whether by finding the window or by
    // running out of time.
    int sleeps;
    bool found;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the same namespace as
// the struct.
void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.name;
}

class StartedTesk : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartedTesk, IsAwaitedForTwoMinutesInStepsOfATenthOfASecond) {
    const StartCase& c = GetParam();
    CFakeBridgePlatform platform(c.clockStart);
    platform.windows = {TeskWindow(5, c.appearsAfter)};
    // The result is 0 even when the window never comes; only a missing path gives 1.
    EXPECT_EQ(RunBridge(platform), 0) << c.name;
    ASSERT_GE(platform.journal.size(), 2u) << c.name;
    EXPECT_EQ(platform.journal[1], "open C:\\Tesk\\tesk.exe") << c.name;
    EXPECT_EQ(platform.Count("open "), 1) << c.name;
    EXPECT_EQ(platform.Count("sleep 100"), c.sleeps) << c.name;
    // Together with the line before, this shows that no pause has another length.
    EXPECT_EQ(platform.Count("sleep "), c.sleeps) << c.name;
    EXPECT_EQ(platform.Count("post 5"), c.found ? 6 : 0) << c.name;
    EXPECT_EQ(platform.Count("script "), c.found ? 1 : 0) << c.name;
    EXPECT_EQ(platform.Count("message "), 0) << c.name;
    // Before the start, at once after it, after each pause, and once more after the wait; a found
    // window is searched for again before it is activated.
    EXPECT_EQ(platform.enumerations, c.sleeps + (c.found ? 4 : 3)) << c.name;
}

// The clock passes from its top value to 0 after 30001 ms, about a quarter of the way into the two
// minutes.
constexpr std::uint32_t kNearWrap = 0xFFFFFFFFu - 30000u;

// Arrival times are rounded up to the next search: a window that comes at 119950 ms is seen at
// 120000, after 1200 pauses. One at exactly 120000 still counts, while one at 120001 is a
// millisecond too late.
INSTANTIATE_TEST_SUITE_P(
    Windows, StartedTesk,
    ::testing::Values(
        StartCase{"never", 0, UINT32_MAX, 1200, false},
        StartCase{"at the first pause", 0, 50, 1, true},
        StartCase{"after 119 s", 0, 119000, 1190, true},
        StartCase{"between two searches", 0, 119950, 1200, true},
        StartCase{"at the deadline", 0, 120000, 1200, true},
        StartCase{"after the deadline", 0, 120001, 1200, false},
        StartCase{"never, across the wrap", kNearWrap, UINT32_MAX, 1200, false},
        StartCase{"after 119 s, across the wrap", kNearWrap, 119000, 1190, true},
        StartCase{"after the deadline, across the wrap", kNearWrap, 120001, 1200, false},
        StartCase{"never, at the very top of the clock", 0xFFFFFFFFu, UINT32_MAX, 1200, false}),
    CaseName());

// The script requests, with Tesk answering "try again" until some point.
struct RequestCase {
    const char* name;
    std::uint32_t clockStart;
    // The number of the first attempt that is answered as settled, counted from 1.
    int settlesAtAttempt; // 0: never
    std::uint32_t vanishesAfter;
    int attempts;
};

void PrintTo(const RequestCase& c, std::ostream* out) {
    *out << c.name;
}

class ScriptRequest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(ScriptRequest, IsRepeatedForAMinuteWhileTeskIsThere) {
    const RequestCase& c = GetParam();
    CFakeBridgePlatform platform(c.clockStart);
    platform.windows = {TeskWindow(5, 0, c.vanishesAfter)};
    // True means settled, so the bridge stops asking; false makes it try again.
    platform.scriptAnswer = [&](int attempt, std::uint32_t) {
        return c.settlesAtAttempt != 0 && attempt >= c.settlesAtAttempt;
    };
    EXPECT_EQ(RunBridge(platform), 0) << c.name;
    EXPECT_EQ(platform.scriptAttempts, c.attempts) << c.name;
    // One pause between two attempts, none after the last.
    EXPECT_EQ(platform.Count("sleep 100"), c.attempts - 1) << c.name;
    EXPECT_EQ(platform.journal.back(), "script Traskel.py") << c.name;
}

// An attempt every 100 ms from 0 to 60000 inclusive makes 601. The window that goes at 250 ms is
// still there after the attempt at 200, so a fourth follows at 300 and is the last; one that goes
// at 1 ms allows two attempts.
INSTANTIATE_TEST_SUITE_P(Answers, ScriptRequest,
                         ::testing::Values(RequestCase{"taken at once", 0, 1, UINT32_MAX, 1},
                                           RequestCase{"busy three times", 0, 4, UINT32_MAX, 4},
                                           RequestCase{"never settled", 0, 0, UINT32_MAX, 601},
                                           RequestCase{"never settled, across the wrap",
                                                       0xFFFFFFFFu - 20000u, 0, UINT32_MAX, 601},
                                           RequestCase{"window gone", 0, 0, 250, 4},
                                           RequestCase{"window gone after the first pause", 0, 0, 1,
                                                       2}),
                         CaseName());

TEST(BridgeFlow, RequestWindowCountsFromTheFirstAttemptAndIncludesSlowAttempts) {
    CFakeBridgePlatform platform;
    platform.windows = {TeskWindow(5)};
    // Each attempt takes 900 ms (a DDE time-out plus a slow connect), so the minute holds 60.
    platform.scriptAnswer = [&](int, std::uint32_t) {
        // With the pause of 100 ms a round takes one second. Attempt 60 ends at 59900 ms, just
        // inside the minute, so attempt 61 still starts at 60000 and ends the series.
        platform.Sleep(900);
        return false;
    };
    EXPECT_EQ(RunBridge(platform), 0);
    EXPECT_EQ(platform.scriptAttempts, 61);
}

TEST(Deadline, ReachedAfterTheSpanWhereverTheClockStands) {
    struct Case {
        std::uint32_t start;
        std::uint32_t now;
        bool reached;
    };
    // Elapsed time has to be an unsigned difference modulo 2^32. From 0xFFFFFFFF - 100 to 59899 it
    // is 101 + 59899 = 60000, which is reached, although the present value is smaller than the
    // start. The last case sits where a signed comparison would change sign.
    const Case cases[] = {
        {0, 0, false},
        {0, 59999, false},
        {0, 60000, true},
        {0, 60001, true},
        {0xFFFFFFFFu - 100, 0xFFFFFFFFu, false},
        {0xFFFFFFFFu - 100, 59000, false},
        {0xFFFFFFFFu - 100, 59899, true},
        {0xFFFFFFFFu, 59999, true},
        {0xFFFFFFFFu, 59998, false},
        {0x80000000u, 0x80000000u + 59999, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDeadline(c.start, 60000).Reached(c.now), c.reached)
            << "start " << c.start << " now " << c.now;
    }
}

} // namespace
