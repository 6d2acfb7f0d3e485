// Spawns, queries and releases from 8 threads at once; run under ThreadSanitizer.
#include <gtest/gtest.h>

#include "tests/object/object_model_fixture.h"
#include "tests/object/stress_rounds.h"

namespace {

class ObjectModelStressTest : public ObjectModelTest {};

TEST_F(ObjectModelStressTest, EightThreadsSpawnQueryAndReleaseWithoutLeaks) {
    // These counters are static and keep their values between runs, so they start again from zero
    // here.
    StressCounted::made = StressCounted::destroyed = 0;
    StressOutcome outcome = RunSpawnStress(*cache, 8, 400);
    EXPECT_EQ(outcome.failures, 0);
    EXPECT_TRUE(outcome.sameLock);
    EXPECT_NE(outcome.lock, nullptr);
    EXPECT_EQ(outcome.liveBeforeSharedRelease, 1);
    EXPECT_EQ(outcome.liveAfter, 0);
    // Eight threads spawn one object in each of 400 rounds, and the shared object makes one more:
    // 3201.
    EXPECT_EQ(StressCounted::made.load(), 8 * 400 + 1);
    EXPECT_EQ(StressCounted::made.load(), StressCounted::destroyed.load());
}

} // namespace
