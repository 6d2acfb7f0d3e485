// The eight-thread rounds with the stand-in host's thread service, locks and reference checks;
// run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <memory>

#include "host/host_session.h"
#include "tests/object/stress_rounds.h"

namespace {

// Spawns objects from eight threads through one shared cache. The host is declared outside the
// block so that it outlives the cache and can report on what was left behind.
TEST(HostStress, EightThreadsLeaveTheStandInHostWithoutLeaksOrErrors) {
    hqhost::HostSession host;
    {
        auto cache = std::make_unique<CHqGlobalCache>();
        ASSERT_EQ(CHqGlobalCache::Module(), cache.get());
        cache->SetContext(host.ContextForModule());
        // These counters are static, so they are cleared before the threads start.
        StressCounted::made = StressCounted::destroyed = 0;
        StressOutcome outcome = RunSpawnStress(*cache, 8, 300);
        EXPECT_EQ(outcome.failures, 0);
        EXPECT_TRUE(outcome.sameLock);
        EXPECT_NE(outcome.lock, nullptr);
        EXPECT_EQ(outcome.liveAfter, 0);
        // Equal totals show that no object was lost or destroyed twice overall.
        EXPECT_EQ(StressCounted::made.load(), StressCounted::destroyed.load());
    }
    EXPECT_EQ(host.LeakReport(), "");
    EXPECT_EQ(host.Errors(), "");
}

} // namespace
