/*
 * Checks the text comparison and the search for Tesk's main window without a real desktop. Helpers
 * build FakeWindow values, a test puts them into a CFakeBridgePlatform, and IsHostWindow and
 * FindHostWindow are asked about that platform. The platform also records the timeout of each
 * title request in titleTimeouts, which lets the tests check how long a title may take and how
 * many windows were examined.
 */
#include "apps/GoZ/host_window.h"

#include "tests/GoZ/fake_bridge_platform.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A count of std::size_t(-1) sets no limit, so the strings are compared to their ends. sign is the
// expected order reduced to -1, 0 or 1.
struct CompareCase {
    const char* first;
    const char* second;
    std::size_t count;
    int sign;
};

// "B" against "a" shows the folding: as raw bytes 66 comes before 97, but folded B follows a.
// Bytes E9 and C9 differ by 0x20 just as e and E do, yet must stay different. FF must rank as 255,
// after "a"; as a signed char it would be -1 and come before it. With "abcX" and "ABCy" a count of
// 3 ends before the difference, while 4 reaches it.
TEST(CompareNoCase, FoldsOnlyAsciiLettersAndComparesUnsignedBytes) {
    const CompareCase cases[] = {
        {"abc", "ABC", std::size_t(-1), 0},
        {"WMgrBasic", "wmgrbasic", std::size_t(-1), 0},
        {"a", "b", std::size_t(-1), -1},
        {"B", "a", std::size_t(-1), 1},
        {"ab", "abc", std::size_t(-1), -1},
        {"abc", "ab", std::size_t(-1), 1},
        // '[' and '{' are no letters: not folded into each other.
        {"[", "{", std::size_t(-1), -1},
        {"\xE9", "\xC9", std::size_t(-1), 1},
        {"\xFF", "a", std::size_t(-1), 1},
        {"abcX", "ABCy", 3, 0},
        {"abcX", "ABCy", 4, -1},
        {"", "", std::size_t(-1), 0},
    };
    for (const CompareCase& c : cases) {
        const int result = CompareNoCase(c.first, c.second, c.count);
        // Only the sign of the result is compared, so CompareNoCase may return any magnitude.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.first << " vs " << c.second;
    }
}

struct WindowCase {
    const char* name;
    FakeWindow window;
    bool matches;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.name;
}

// The defaults pass the class and child checks, so a case that gives only a title tests the title
// alone. The fixed handle 7 is what WindowTest looks up; a test with several windows must number
// them itself.
FakeWindow Window(std::string title, std::string className = "WMgrBasic", bool child = false) {
    FakeWindow window;
    window.handle = 7;
    window.title = std::move(title);
    window.className = std::move(className);
    window.child = child;
    return window;
}

class WindowTest : public ::testing::TestWithParam<WindowCase> {};

// With a single window on the desktop both functions must agree: a match gives its handle 7,
// anything else gives 0.
TEST_P(WindowTest, RecognisesTheTeskMainWindow) {
    CFakeBridgePlatform desktop;
    desktop.windows.push_back(GetParam().window);
    EXPECT_EQ(IsHostWindow(desktop, 7), GetParam().matches) << GetParam().name;
    EXPECT_EQ(FindHostWindow(desktop), GetParam().matches ? 7u : 0u) << GetParam().name;
    // The loop has nothing to check when no title was requested, as for a child window.
    for (unsigned timeout : desktop.titleTimeouts) {
        EXPECT_EQ(timeout, 250u);
    }
}

// The title would match if it could be read, so the expected refusal comes from the hang alone.
FakeWindow Hanging() {
    FakeWindow window = Window("Untitled - Tesk");
    window.hangs = true;
    return window;
}

FakeWindow Unterminated(std::string title) {
    FakeWindow window = Window(std::move(title));
    window.unterminated = true;
    return window;
}

// The two longest titles mark the limit of 255 title bytes: 248 letters and the 7 bytes of " -
// Tesk" just fit, while with 249 letters the last byte is lost and only " - Tes" remains.
INSTANTIATE_TEST_SUITE_P(
    Titles, WindowTest,
    ::testing::Values(WindowCase{"plain", Window("Untitled - Tesk"), true},
                      WindowCase{"upper case", Window("x - TESK"), true},
                      WindowCase{"text after the name", Window("Scene - Tesk 15"), true},
                      WindowCase{"the name alone after the dash", Window(" - tesk"), true},
                      WindowCase{"two blanks after the hyphen", Window("x -  Tesk"), false},
                      WindowCase{"only the first dash counts", Window("A - B - Tesk"), false},
                      WindowCase{"no dash", Window("Tesk"), false},
                      WindowCase{"the name elsewhere", Window("Tesk scene"), false},
                      WindowCase{"hyphen without blanks", Window("x-Tesk"), false},
                      WindowCase{"too short after the dash", Window("x - Tes"), false},
                      WindowCase{"empty title", Window(""), false},
                      WindowCase{"window that hangs", Hanging(), false},
                      WindowCase{"answer without a NUL is cut", Unterminated("a - Tesk"), true},
                      WindowCase{"answer without a NUL or a dash", Unterminated("Tesk"), false},
                      WindowCase{"name within the first 255 bytes",
                                 Window(std::string(248, 'a') + " - Tesk"), true},
                      WindowCase{"name cut off by the buffer",
                                 Window(std::string(249, 'a') + " - Tesk"), false}),
    CaseName());

// All titles here would match, so class name and child flag alone decide. "QWidgetX" and "QWidge"
// show that the whole class name must be equal, not just a common beginning.
INSTANTIATE_TEST_SUITE_P(
    Classes, WindowTest,
    ::testing::Values(WindowCase{"WMgrBasic", Window("a - Tesk", "WMgrBasic"), true},
                      WindowCase{"QWidget", Window("a - Tesk", "QWidget"), true},
                      WindowCase{"Qt5152QWindowIcon", Window("a - Tesk", "Qt5152QWindowIcon"),
                                 true},
                      WindowCase{"lower case", Window("a - Tesk", "wmgrbasic"), true},
                      WindowCase{"upper case", Window("a - Tesk", "QT5152QWINDOWICON"), true},
                      WindowCase{"mixed case", Window("a - Tesk", "qWIDGET"), true},
                      WindowCase{"another class", Window("Untitled - Tesk", "Notepad"), false},
                      WindowCase{"a longer name", Window("a - Tesk", "QWidgetX"), false},
                      WindowCase{"a shorter name", Window("a - Tesk", "QWidge"), false},
                      WindowCase{"child window", Window("a - Tesk", "WMgrBasic", true), false}),
    CaseName());

TEST(FindHostWindow, TakesTheFirstMatchInEnumerationOrderAndStopsThere) {
    CFakeBridgePlatform desktop;
    // The first three windows each fail for a different reason: class, child flag and title. The
    // last two both match, so the result shows which one the search prefers.
    desktop.windows = {Window("Untitled - Tesk", "Notepad"), Window("a - Tesk", "QWidget", true),
                       Window("A - B - Tesk"), Window("first - Tesk"), Window("second - Tesk")};
    for (std::size_t i = 0; i < desktop.windows.size(); ++i) {
        // Window gives all of them handle 7; distinct handles from 100 to 104 show which was
        // found, 103 being the fourth.
        desktop.windows[i].handle = 100 + i;
    }
    EXPECT_EQ(FindHostWindow(desktop), 103u);
    // The child is skipped before its title is asked for; the enumeration stops at the match.
    EXPECT_EQ(desktop.titleTimeouts.size(), 3u);
}

TEST(FindHostWindow, FindsNothingOnADesktopWithoutTesk) {
    CFakeBridgePlatform desktop;
    // An empty desktop must give 0, just as one that holds only other programs' windows does.
    EXPECT_EQ(FindHostWindow(desktop), 0u);
    desktop.windows = {Window("Untitled - Notepad", "Notepad")};
    EXPECT_EQ(FindHostWindow(desktop), 0u);
}

} // namespace
