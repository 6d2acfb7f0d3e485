// The progress display: drawn in place on a terminal, only when its percentage changes, only
// for work that outlasts its delay, and never anywhere else.

#include "host/cli/progress_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

namespace {

using std::chrono::milliseconds;

TEST(ProgressDisplay, DrawsNothingWhenDisabled) {
    std::ostringstream out;
    {
        hqhost::ProgressDisplay progress(out, false, milliseconds(0));
        progress.Begin("saving");
        progress.Start(10);
        progress.Advance(10);
    }
    EXPECT_EQ(out.str(), "");
}

TEST(ProgressDisplay, RedrawsOnlyWhenThePercentageChangesAndEndsTheLine) {
    std::ostringstream out;
    hqhost::ProgressDisplay progress(out, true, milliseconds(0));
    progress.Begin("saving");
    progress.Start(1000);
    for (int i = 0; i < 1000; ++i) {
        progress.Advance(1);
    }
    progress.End();
    const std::string text = out.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '%'), 101);
    EXPECT_NE(text.find("\rsaving [##############################] 100%\n"), std::string::npos)
        << text;
}

TEST(ProgressDisplay, StepsBeyondTheTotalStayAtAHundredPercent) {
    std::ostringstream out;
    hqhost::ProgressDisplay progress(out, true, milliseconds(0));
    progress.Begin("saving");
    progress.Start(2);
    progress.Advance(5);
    progress.End();
    EXPECT_NE(out.str().find("100%"), std::string::npos);
    EXPECT_EQ(out.str().find("250%"), std::string::npos);
}

// Steps of a run that stated no total draw its line once, not once a step.
TEST(ProgressDisplay, StepsWithoutATotalDrawTheirLineOnce) {
    std::ostringstream out;
    hqhost::ProgressDisplay progress(out, true, milliseconds(0));
    progress.Begin("loading");
    for (int i = 0; i < 1000; ++i) {
        progress.Advance(1);
    }
    progress.End();
    EXPECT_EQ(out.str(), "\rloading ...\rloading ... done\n");
}

TEST(ProgressDisplay, EachPhaseHasItsLineAndOneWithoutStepsSaysWhenItIsDone) {
    std::ostringstream out;
    {
        hqhost::ProgressDisplay progress(out, true, milliseconds(0));
        progress.Begin("reading \"a.obj\"");
        progress.Begin("saving");
        progress.Start(4);
        progress.Advance(2);
        // The display ends the phase still running when it goes, as when a command fails.
    }
    EXPECT_EQ(out.str(), "\rreading \"a.obj\" ...\rreading \"a.obj\" ... done\n"
                         "\rsaving ...\rsaving [###############---------------]  50%\n");
}

// No line stands still: a phase that counts no steps (the module's load states a total and never
// steps) and a bar that stays at one step show their time, redrawn as it goes on.
TEST(ProgressDisplay, APhaseOfASecondOrMoreShowsItsTime) {
    std::ostringstream out;
    {
        hqhost::ProgressDisplay progress(out, true, milliseconds(0));
        progress.Begin("loading");
        progress.Start(1000);
        std::this_thread::sleep_for(milliseconds(1600));
        progress.Begin("saving");
        progress.Start(2);
        progress.Advance(1);
        std::this_thread::sleep_for(milliseconds(1600));
    }
    EXPECT_EQ(out.str(), "\rloading ...\rloading ... 1 s\rloading ... done, 1 s\n"
                         "\rsaving ...\rsaving [###############---------------]  50%"
                         "\rsaving [###############---------------]  50%, 1 s\n");
}

TEST(ProgressDisplay, WorkThatEndsWithinTheDelayShowsNothing) {
    std::ostringstream out;
    {
        hqhost::ProgressDisplay progress(out, true, milliseconds(60000));
        progress.Begin("saving");
        progress.Start(10);
        progress.Advance(10);
    }
    EXPECT_EQ(out.str(), "");
}

TEST(ProgressDisplay, WorkThatOutlastsTheDelayShowsThePhaseThenRunning) {
    std::ostringstream out;
    {
        hqhost::ProgressDisplay progress(out, true, milliseconds(1));
        progress.Begin("building the scene");
        // The display's own thread draws the phase once the delay has passed.
        for (int wait = 0; wait < 500 && !progress.Visible(); ++wait) {
            std::this_thread::sleep_for(milliseconds(10));
        }
        progress.Begin("saving");
        progress.Start(2);
        progress.Advance(2);
    }
    const std::string text = out.str();
    EXPECT_NE(text.find("\rbuilding the scene ... done\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\rsaving [##############################] 100%\n"), std::string::npos)
        << text;
}

} // namespace
