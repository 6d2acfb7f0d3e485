// The host's choice of a loader by the file patterns in the servers' tags.

#include "host/module/module_file_io.h"

#include <gtest/gtest.h>

namespace {

// One file name tried against a pattern list, where semicolons separate alternatives and one match
// is enough.
struct PatternCase {
    const char* name;
    const char* pattern;
    bool matches;
};

// Letter case is ignored and a pattern must cover the whole name, so "*.GoZ" refuses
// "bust.GoZ.bak". A star may stand for nothing, as ".GoZ" shows; an empty pattern does not match
// "anything".
TEST(DosPattern, MatchesAsWindowsFileDialogsDo) {
    const PatternCase cases[] = {
        {"bust.GoZ", "*.GoZ", true},       {"bust.goz", "*.GoZ", true},
        {"BUST.GOZ", "*.GoZ", true},       {"bust.GoZ.bak", "*.GoZ", false},
        {"bust.obj", "*.GoZ", false},      {"GoZ", "*.GoZ", false},
        {".GoZ", "*.GoZ", true},           {"a.b.GoZ", "*.GoZ", true},
        {"bust.obj", "*.GoZ;*.obj", true}, {"bust.lwo", "*.GoZ;*.obj", false},
        {"x1.GoZ", "x?.GoZ", true},        {"x12.GoZ", "x?.GoZ", false},
        {"anything", "*", true},           {"anything", "", false},
    };
    for (const PatternCase& c : cases) {
        EXPECT_EQ(hqhost::MatchesDosPattern(c.name, c.pattern), c.matches)
            << c.name << " against " << c.pattern;
    }
}

} // namespace
