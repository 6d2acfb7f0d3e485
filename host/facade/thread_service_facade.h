#pragma once

#include "host/facade/host_object.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace hqhost {

// IHqThreadService: locks, atomic counts and the host's yes/no test (answered from the
// switch threadTestAnswer).
class ThreadServiceFacade : public FacedObject<1> {
public:
    explicit ThreadServiceFacade(HostCore& core);

    [[nodiscard]] hqresult CreateLock(void** lock);
    std::int32_t IncrementCount(std::int32_t* count);
    std::int32_t DecrementCount(std::int32_t* count);
    [[nodiscard]] hqresult Test();
};

// IHqLock: a lock that is not recursive. Entering it again on the thread that holds it, or
// leaving it on another thread, is recorded as an error (and not done) instead of deadlocking.
class LockFacade : public FacedObject<1> {
public:
    explicit LockFacade(HostCore& core);

    void EnterLock();
    void LeaveLock();

private:
    std::mutex mutex_;
    std::atomic<std::thread::id> owner_{};
};

} // namespace hqhost
