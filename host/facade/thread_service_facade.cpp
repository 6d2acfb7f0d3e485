/*
 * Offers the plug-in locks, atomic counting on integers it owns, and a test with a configurable
 * answer. The service makes a new lock object for each CreateLock; each lock pairs a mutex with
 * the id of the thread holding it, and that id is what detects misuse.
 */
#include "host/facade/context_facade.h"

#include "host/facade/dispatch.h"
#include "host/facade/host_core.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_service_interfaces.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace hqhost {

namespace {

// IHqLock: a lock that is not recursive. Entering it again on the thread that holds it, or
// leaving it on another thread, is recorded as an error (and not done) instead of deadlocking.
class LockFacade : public FacedObject<1> {
public:
    explicit LockFacade(HostCore& core);

    void EnterLock() {
        // Reading the owner without the mutex is enough: only the calling thread ever stores its
        // own id, so a match means that it holds the lock.
        if (owner_.load() == std::this_thread::get_id()) {
            Core().Error("EnterLock on " + Label() + " by the thread that holds it");
            return;
        }
        mutex_.lock();
        // Stored only once the mutex is held, so a waiting thread cannot overwrite the holder's
        // id.
        owner_.store(std::this_thread::get_id());
    }
    void LeaveLock() {
        if (owner_.load() != std::this_thread::get_id()) {
            Core().Error("LeaveLock on " + Label() + " by a thread that does not hold it");
            return;
        }
        // The owner is cleared before unlocking. Afterwards another thread may already have
        // entered and stored its id, which a late clear would wipe out.
        owner_.store(std::thread::id());
        mutex_.unlock();
    }

private:
    std::mutex mutex_;
    // A default thread id, which matches no running thread, means that nobody holds the lock.
    std::atomic<std::thread::id> owner_{};
};

// IHqThreadService: locks, atomic counts and the host's yes/no test (answered from the
// switch threadTestAnswer).
class ThreadServiceFacade : public FacedObject<1> {
public:
    explicit ThreadServiceFacade(HostCore& core);

    [[nodiscard]] hqresult CreateLock(void** lock) {
        return HandOutInto(lock, [this]() -> HostObject& { return Core().Make<LockFacade>(); });
    }
    std::int32_t IncrementCount(std::int32_t* count) {
        // Returns the value after the change, as DecrementCount does: a count of 1 gives 2 here
        // and 0 there. The pointer must not be null.
        return __atomic_add_fetch(count, 1, __ATOMIC_ACQ_REL);
    }
    std::int32_t DecrementCount(std::int32_t* count) {
        return __atomic_sub_fetch(count, 1, __ATOMIC_ACQ_REL);
    }
    [[nodiscard]] hqresult Test() {
        return Core().switches.threadTestAnswer ? ResultOk : ResultNoValue;
    }
};

const vt_IHqThreadService kServiceTable = {
    kFaceUnknown,
    HQ_HOST_OP(ThreadServiceFacade, "ThreadService.CreateLock", CreateLock),
    HQ_HOST_PLAIN_OP(ThreadServiceFacade, "ThreadService.IncrementCount", IncrementCount,
                     std::int32_t, 0),
    HQ_HOST_PLAIN_OP(ThreadServiceFacade, "ThreadService.DecrementCount", DecrementCount,
                     std::int32_t, 0),
    HQ_HOST_OP(ThreadServiceFacade, "ThreadService.Test", Test),
};

const vt_IHqLock kLockTable = {
    kFaceUnknown,
    HQ_HOST_VOID_OP(LockFacade, "Lock.EnterLock", EnterLock),
    HQ_HOST_VOID_OP(LockFacade, "Lock.LeaveLock", LeaveLock),
};

} // namespace

ThreadServiceFacade::ThreadServiceFacade(HostCore& core)
    : FacedObject(core, "ThreadService", true, {{&IID_IHqThreadService, &kServiceTable}}) {}

// A lock is listed under IID_IHqUnknown, yet its table also carries the enter and leave
// operations.
LockFacade::LockFacade(HostCore& core)
    : FacedObject(core, "Lock", false, {{&IID_IHqUnknown, &kLockTable}}) {}

HostObject& MakeThreadService(HostCore& core) {
    return core.Make<ThreadServiceFacade>();
}

} // namespace hqhost
