/*
 * Implements the three standard methods behind every face, and the checks that run before a facade
 * operation. A face pointer leads to its owner, whose counters and state decide the answer.
 * Misuse, such as a call on a dead object or one release too many, is listed as an error and
 * answered without a crash. Enter goes in a fixed order: dead object, call record, planned fault.
 */
#include "host/facade/host_object.h"

#include "host/facade/host_core.h"

#include "common/object/hq_interface_ids.h"

namespace hqhost {

namespace {

hqresult FaceQuery(void* self, const HqGuid* iid, void** out) {
    if (!Cleared(out)) {
        return ResultFailed;
    }
    HostObject& object = *static_cast<FaceRecord*>(self)->owner;
    hqresult code = 0;
    // The name is built from the kind, so a fault for the context's query is planned as
    // "Context.QueryInterface".
    std::string operation = object.Kind() + ".QueryInterface";
    if (!object.Enter(operation.c_str(), code)) {
        return code;
    }
    if (!iid) {
        return ResultNoInterface;
    }
    return object.Query(*iid, out);
}

// Does not pass through Enter, so reference counting is neither recorded nor open to planned
// faults.
std::uint32_t FaceAddRef(void* self) {
    HostObject& object = *static_cast<FaceRecord*>(self)->owner;
    if (object.Dead()) {
        object.Core().Error("AddRef on " + object.Label() +
                            " after its last reference was released");
        return 0;
    }
    object.everReferenced.store(true);
    return std::uint32_t(object.refCount.fetch_add(1) + 1);
}

std::uint32_t FaceRelease(void* self) {
    HostObject& object = *static_cast<FaceRecord*>(self)->owner;
    std::int64_t current = object.refCount.load();
    do {
        // With refCount 3 and hostRefs 1, two releases answer 2 and 1; a third finds 1 <= 1, is
        // listed as an error and answers 0 with the count unchanged.
        if (current <= object.hostRefs.load()) {
            object.Core().Error("Release on " + object.Label() +
                                " with no reference of the plug-in left (over-release)");
            return 0;
        }
    } while (!object.refCount.compare_exchange_weak(current, current - 1));
    return std::uint32_t(current - 1);
}

} // namespace

const vt_IHqUnknown kFaceUnknown = {FaceQuery, FaceAddRef, FaceRelease};

HostObject::HostObject(HostCore& core, std::string kind, bool persistent)
    : core_(core), kind_(std::move(kind)), persistent_(persistent) {}

hqresult HostObject::Query(const HqGuid& iid, void** out) {
    return core_.HandOut(*this, iid, out);
}

std::string HostObject::Label() const {
    std::string label = kind_ + " #" + std::to_string(serial_);
    if (!label_.empty()) {
        label += " (" + label_ + ")";
    }
    return label;
}

// Answers true when the operation may run; on false, code holds the answer for the caller.
bool HostObject::Enter(const char* operation, hqresult& code, bool faultable) {
    if (Dead()) {
        core_.Error(std::string(operation) + " called on " + Label() +
                    " after its last reference was released");
        code = ResultFailed;
        return false;
    }
    ObjectRegistry& registry = core_.Registry();
    // Recorded before the fault check, so a call that is made to fail is in the record too, and
    // the injected result can be added to it.
    if (registry.Recording()) {
        registry.RecordCall(*this, operation);
    }
    if (core_.faults.Active()) {
        // Check runs even when faultable is false: the call still counts, and may use up the nth
        // call of a rule without failing.
        hqresult injected = core_.faults.Check(operation);
        if (faultable && injected != 0) {
            registry.AppendDetail(*this, "injected " + ResultName(injected));
            code = injected;
            return false;
        }
    }
    return true;
}

void HostObject::Detail(const std::string& text) {
    core_.Registry().AppendDetail(*this, text);
}

} // namespace hqhost
