// Memory that runs out inside the stand-in during a host call: every allocation of this program
// goes through replaced_new, which fails the allocations it is told to.

#include "tests/support/replaced_new.h"

#include "host/host_session.h"
#include "tests/host/facade/facade_test_support.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_log_interfaces.h"
#include "common/object/hq_service_interfaces.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> failNext{false};

} // namespace

void* replaced_new::Allocate(std::size_t size) {
    if (failNext.exchange(false)) {
        return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}

void replaced_new::Free(void* block) {
    std::free(block);
}

namespace hqhost {
namespace {

// With calls recorded, the first allocation of a call is the record made by the entry checks,
// before the operation's body runs; memory running out there is the host's to answer, as it is
// in the body, and never an exception in the plug-in's frames.
TEST(FacadeMemory, MemoryRunningOutWhileTheCallIsRecordedIsAnsweredByTheHost) {
    HostSession host;
    void* service = host.Service(IID_IHqMessageService);
    void* message = nullptr;
    ASSERT_EQ(Vt<vt_IHqMessageService>(service).CreateMessage(service, &message), ResultOk);
    host.RecordCalls(true);

    hqresult code = ResultOk;
    bool unwound = false;
    try {
        failNext = true;
        code = Vt<vt_IHqMessage>(message).SetCode(message, ResultFailed);
    } catch (const std::bad_alloc&) {
        unwound = true;
    }
    const bool failed = !failNext.exchange(false);
    ASSERT_TRUE(failed) << "the call made no allocation to fail";
    EXPECT_FALSE(unwound) << "the failure unwound out of the host call";
    EXPECT_EQ(code, ResultOutOfMemory);

    host.RecordCalls(false);
    EXPECT_EQ(HqRelease(message), 0u);
    EXPECT_EQ(host.Errors(), "");
}

// An operation that answers no result code cannot answer memory running out either: the call is
// refused as a call on a dead object is, and the refusal is listed among the host's errors so that
// a test sees the call the plug-in believes made, rather than an exception in the plug-in's frames.
TEST(FacadeMemory, MemoryRunningOutInACallWithoutAResultCodeIsRefusedAndListed) {
    const struct {
        const char* operation;
        void (*call)(void* service, void* lock, std::int32_t& count);
    } cases[] = {
        {"ThreadService.IncrementCount",
         [](void* service, void*, std::int32_t& count) {
             EXPECT_EQ(Vt<vt_IHqThreadService>(service).IncrementCount(service, &count), 0);
         }},
        {"Lock.EnterLock",
         [](void*, void* lock, std::int32_t&) { Vt<vt_IHqLock>(lock).EnterLock(lock); }},
    };
    for (const auto& c : cases) {
        HostSession host;
        void* service = host.Service(IID_IHqThreadService);
        void* lock = nullptr;
        ASSERT_EQ(Vt<vt_IHqThreadService>(service).CreateLock(service, &lock), ResultOk);
        host.RecordCalls(true);

        std::int32_t count = 5;
        bool unwound = false;
        try {
            failNext = true;
            c.call(service, lock, count);
        } catch (const std::bad_alloc&) {
            unwound = true;
        }
        const bool failed = !failNext.exchange(false);
        ASSERT_TRUE(failed) << c.operation << " made no allocation to fail";
        EXPECT_FALSE(unwound) << c.operation << ": the failure unwound out of the host call";
        EXPECT_EQ(count, 5) << c.operation;

        host.RecordCalls(false);
        EXPECT_EQ(HqRelease(lock), 0u);
        EXPECT_EQ(host.Errors(), std::string(c.operation) +
                                     " was refused: memory ran out in the stand-in, and the "
                                     "operation answers no result code\n");
    }
}

} // namespace
} // namespace hqhost
