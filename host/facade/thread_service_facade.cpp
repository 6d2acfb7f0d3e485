#include "host/facade/thread_service_facade.h"

#include "host/facade/dispatch.h"
#include "host/facade/host_core.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_service_interfaces.h"

namespace hqhost {

namespace {

const vt_IHqThreadService kServiceTable = {
    kFaceUnknown,
    HQ_HOST_OP(ThreadServiceFacade, "ThreadService.CreateLock", CreateLock),
    HQ_HOST_PLAIN_OP(ThreadServiceFacade, "ThreadService.IncrementCount", IncrementCount,
                     std::int32_t, 0),
    HQ_HOST_PLAIN_OP(ThreadServiceFacade, "ThreadService.DecrementCount", DecrementCount,
                     std::int32_t, 0),
    HQ_HOST_OP(ThreadServiceFacade, "ThreadService.Test", Test),
};

const FaceSpec kThreadServiceFaces[] = {{&IID_IHqThreadService, &kServiceTable}};

const vt_IHqLock kLockTable = {
    kFaceUnknown,
    HQ_HOST_VOID_OP(LockFacade, "Lock.EnterLock", EnterLock),
    HQ_HOST_VOID_OP(LockFacade, "Lock.LeaveLock", LeaveLock),
};

const FaceSpec kLockFaces[] = {{&IID_IHqUnknown, &kLockTable}};

} // namespace

ThreadServiceFacade::ThreadServiceFacade(HostCore& core)
    : FacedObject(core, "ThreadService", true, kThreadServiceFaces) {}

hqresult ThreadServiceFacade::CreateLock(void** lock) {
    return HandOutInto(lock, [this]() -> HostObject& { return Core().Make<LockFacade>(); });
}

std::int32_t ThreadServiceFacade::IncrementCount(std::int32_t* count) {
    return __atomic_add_fetch(count, 1, __ATOMIC_ACQ_REL);
}

std::int32_t ThreadServiceFacade::DecrementCount(std::int32_t* count) {
    return __atomic_sub_fetch(count, 1, __ATOMIC_ACQ_REL);
}

hqresult ThreadServiceFacade::Test() {
    return Core().switches.threadTestAnswer ? ResultOk : ResultNoValue;
}

LockFacade::LockFacade(HostCore& core) : FacedObject(core, "Lock", false, kLockFaces) {}

void LockFacade::EnterLock() {
    if (owner_.load() == std::this_thread::get_id()) {
        Core().Error("EnterLock on " + Label() + " by the thread that holds it");
        return;
    }
    mutex_.lock();
    owner_.store(std::this_thread::get_id());
}

void LockFacade::LeaveLock() {
    if (owner_.load() != std::this_thread::get_id()) {
        Core().Error("LeaveLock on " + Label() + " by a thread that does not hold it");
        return;
    }
    owner_.store(std::thread::id());
    mutex_.unlock();
}

} // namespace hqhost
