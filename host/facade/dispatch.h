#pragma once

#include "host/facade/host_core.h"
#include "host/facade/host_object.h"

#include "common/object/hq_result.h"

#include <new>

namespace hqhost {

inline HostObject& FaceOwner(void* self) {
    return *static_cast<FaceRecord*>(self)->owner;
}

// The common case of HostObject::Enter, inline: a live object, no call records, no faults
// planned. Every facade operation starts here, millions of times for a large mesh.
inline bool EnterQuickly(HostObject& object) {
    HostCore& core = object.Core();
    return !object.Dead() && !core.Registry().Recording() && !core.faults.Active();
}

// Runs one facade operation: the entry checks of HostObject::Enter, then the body. Memory that
// runs out inside the stand-in, in the entry checks (which record the call) as in the body, is
// answered as ResultOutOfMemory, the host's answer, instead of unwinding into the plug-in;
// nothing else is caught, so a fault of the stand-in itself is not disguised as a host answer.
template <class Object, class Body>
[[nodiscard]] hqresult Dispatch(void* self, const char* operation, Body&& body) {
    Object& object = static_cast<Object&>(FaceOwner(self));
    try {
        hqresult code = 0;
        if (!EnterQuickly(object) && !object.Enter(operation, code)) {
            return code;
        }
        return body(object);
    } catch (const std::bad_alloc&) {
        return ResultOutOfMemory;
    }
}

// For operations that answer no result code (a count, nothing): the entry checks run, but an
// injected fault cannot be answered; a call on a dead object answers fallback. Memory that runs
// out inside the stand-in cannot be answered either: the call answers fallback, as a refused one
// does, and is listed among the errors, instead of unwinding into the plug-in.
template <class Object, class Result, class Body>
Result DispatchPlain(void* self, const char* operation, Result fallback, Body&& body) {
    Object& object = static_cast<Object&>(FaceOwner(self));
    try {
        hqresult code = 0;
        if (!EnterQuickly(object) && !object.Enter(operation, code, /*faultable=*/false)) {
            return fallback;
        }
        return body(object);
    } catch (const std::bad_alloc&) {
        object.Core().Registry().NoteRefused(operation);
        return fallback;
    }
}

// Hands out the object that make() answers, with one reference, into *out; when out is null,
// ResultFailed and nothing is made.
template <class Make> [[nodiscard]] hqresult HandOutInto(void** out, Make&& make) {
    if (!out) {
        return ResultFailed;
    }
    HostObject& object = make();
    *out = object.Core().HandOut(object);
    return ResultOk;
}

} // namespace hqhost

// One method-table entry that forwards to Class::method with the caller's arguments, under the
// operation name used for faults and call records ("Scene.CreateItem").
#define HQ_HOST_OP(Class, operation, method)                                                       \
    [](void* self, auto... args) -> hqresult {                                                     \
        return ::hqhost::Dispatch<Class>(self, operation,                                          \
                                         [&](Class& object) { return object.method(args...); });   \
    }

// The same for an operation whose result is not a result code; fallback answers a refused call.
#define HQ_HOST_PLAIN_OP(Class, operation, method, Result, fallback)                               \
    [](void* self, auto... args) -> Result {                                                       \
        return ::hqhost::DispatchPlain<Class, Result>(                                             \
            self, operation, fallback, [&](Class& object) { return object.method(args...); });     \
    }

#define HQ_HOST_VOID_OP(Class, operation, method)                                                  \
    [](void* self, auto... args) -> void {                                                         \
        ::hqhost::DispatchPlain<Class, int>(self, operation, 0, [&](Class& object) {               \
            object.method(args...);                                                                \
            return 0;                                                                              \
        });                                                                                        \
    }
