// The progress bar: drawn in place on a terminal, only when its percentage changes, and never
// anywhere else.

#include "host/cli/progress_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

TEST(ProgressBar, DrawsNothingWhenDisabled) {
    std::ostringstream out;
    {
        // The inner block destroys the bar before the output is read, so anything written at
        // destruction would fail the test too.
        hqhost::ProgressBar bar(out, false, "saving");
        bar.Start(10);
        bar.Advance(10);
    }
    EXPECT_EQ(out.str(), "");
}

TEST(ProgressBar, RedrawsOnlyWhenThePercentageChangesAndEndsTheLine) {
    std::ostringstream out;
    hqhost::ProgressBar bar(out, true, "saving");
    bar.Start(1000);
    for (int i = 0; i < 1000; ++i)
        bar.Advance(1);
    bar.Finish();
    const std::string text = out.str();
    // Ten steps make one percent, so 1000 steps pass through 0 to 100: 101 drawings with one
    // carriage return each, and Finish may add none.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 101);
    EXPECT_NE(text.find("[##############################] 100%\n"), std::string::npos) << text;
}

TEST(ProgressBar, StepsBeyondTheTotalStayAtAHundredPercent) {
    std::ostringstream out;
    hqhost::ProgressBar bar(out, true, "saving");
    bar.Start(2);
    // Five steps of two would come to 250% if the share were not capped.
    bar.Advance(5);
    bar.Finish();
    EXPECT_NE(out.str().find("100%"), std::string::npos);
    EXPECT_EQ(out.str().find("250%"), std::string::npos);
}

} // namespace
