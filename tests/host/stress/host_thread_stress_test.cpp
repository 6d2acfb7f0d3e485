/*
 * Runs eight threads against one HostSession to check that service queries, the shared counter and
 * the lock stay correct under contention. Odd rounds take the thread service and raise both
 * counts; even rounds take the identifier service and look up a text. After the threads are
 * joined, exact totals show whether an update was lost, and the leak report shows whether
 * references balanced.
 */
#include "host/host_session.h"
#include "tests/host/facade/facade_test_support.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_service_interfaces.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace hqhost {
namespace {

// Eight threads at once query services through the context, count through the thread service
// and share one of its locks, the way the plug-in's object model and service cache use them.
TEST(HostThreadStress, ServicesCountsAndLocksHoldUpUnderEightThreads) {
    HostSession host;
    void* threads = host.Service(IID_IHqThreadService);
    void* lock = nullptr;
    ASSERT_EQ(Vt<vt_IHqThreadService>(threads).CreateLock(threads, &lock), ResultOk);
    std::int32_t atomicCount = 0;
    // A plain variable on purpose: only the lock keeps its increments apart, so a lock that let
    // two threads in could lose some.
    long lockedCount = 0;
    constexpr int kThreads = 8, kRounds = 2000;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                void* service = nullptr;
                const HqGuid& iid = i % 2 ? IID_IHqThreadService : IID_IHqIdentifierService;
                // A failed query skips the round; in an odd round that leaves both totals short at
                // the end.
                if (HqFailed(HqQueryInterface(host.Context(), iid, &service))) {
                    continue;
                }
                if (i % 2) {
                    Vt<vt_IHqThreadService>(service).IncrementCount(service, &atomicCount);
                    Vt<vt_IHqLock>(lock).EnterLock(lock);
                    ++lockedCount;
                    Vt<vt_IHqLock>(lock).LeaveLock(lock);
                } else {
                    const HqGuid* id = nullptr;
                    Vt<vt_IHqIdentifierService>(service).IdentifierFromText(
                        service, kThreadServiceIdText, &id);
                }
                HqRelease(service);
            }
        });
    }
    // The joins must come before the totals are read, since the workers hold references to these
    // local variables.
    for (std::thread& worker : workers) {
        worker.join();
    }
    // Half of the 2000 rounds are odd, so eight threads add 8 * 1000 = 8000 to each count.
    EXPECT_EQ(atomicCount, kThreads * kRounds / 2);
    EXPECT_EQ(lockedCount, kThreads * kRounds / 2);
    // The lock must be given back before the leak report, which would otherwise find it still
    // held.
    HqRelease(lock);
    EXPECT_EQ(host.LeakReport(), "");
    EXPECT_EQ(host.Errors(), "");
}

} // namespace
} // namespace hqhost
