#pragma once

#include "common/object/hq_guid.h"
#include "common/object/hq_interface_ids.h"
#include "common/object/hq_result.h"
#include "common/object/hq_unknown.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace hqhost {

class HostCore;
class HostObject;

// What an interface pointer of the stand-in points at: the method table first, as the boundary
// requires, then the object that answers it.
struct FaceRecord {
    const void* table;
    HostObject* owner;
};

// The standard operations shared by every method table of the stand-in.
extern const vt_IHqUnknown kFaceUnknown;

// The base of every object that the stand-in hands to the plug-in. Counting is per object: any
// face's AddRef and Release change the one count. Objects are never freed before their
// HostCore, so that a call on a released object is recorded as an error instead of reaching
// freed memory.
//
// hostRefs counts the references that the host itself holds (a scene the host passes to a load,
// an entry that a log keeps); a Release that would take the count below it is an over-release
// by the plug-in. A persistent object (a scene, an item, a service) lives in the host whatever
// its count; a transient one (an accessor, a reader) is dead once its count has gone back to 0.
class HostObject {
public:
    HostObject(HostCore& core, std::string kind, bool persistent);
    virtual ~HostObject() = default;
    HostObject(const HostObject&) = delete;
    HostObject& operator=(const HostObject&) = delete;

    // The face for an interface identifier, or null; the unknown identifier gives the first face.
    virtual FaceRecord* FindFace(const HqGuid& iid) = 0;

    // QueryInterface: by default the face from FindFace with one new reference; ResultNoInterface
    // with *out null when there is none. The context overrides it to answer services.
    [[nodiscard]] virtual hqresult Query(const HqGuid& iid, void** out);

    // Called at the start of every facade operation: refuses calls on a dead object, records the
    // call when recording is on, and answers an injected fault (unless the operation cannot
    // answer one). False with code set when the operation must not run.
    [[nodiscard]] bool Enter(const char* operation, hqresult& code, bool faultable = true);

    // Adds to the description of the last recorded call ("Scene.CreateItem(mesh)").
    void Detail(const std::string& text);

    HostCore& Core() const { return core_; }
    const std::string& Kind() const { return kind_; }
    std::string Label() const;
    void SetLabel(std::string label) { label_ = std::move(label); }
    // What the label names (an identity text, an action), without kind and serial.
    const std::string& PlainLabel() const { return label_; }
    // Inline, with relaxed loads: every facade operation asks it first.
    bool Dead() const {
        return !persistent_ && everReferenced.load(std::memory_order_relaxed) &&
               refCount.load(std::memory_order_relaxed) == 0;
    }

    std::atomic<std::int64_t> refCount{0};
    std::atomic<std::int64_t> hostRefs{0};
    std::atomic<bool> everReferenced{false};

private:
    friend class ObjectRegistry;

    HostCore& core_;
    std::string kind_;
    std::string label_;
    bool persistent_;
    std::uint64_t serial_ = 0;
};

// The answer of an operation that gives one value: ResultFailed when out is null.
template <class T, class Value> [[nodiscard]] hqresult GiveOut(T* out, const Value& value) {
    if (!out) {
        return ResultFailed;
    }
    *out = static_cast<T>(value);
    return ResultOk;
}

// Gives value into *out when the caller asked for it (out not null).
template <class T, class Value> void GiveIfAsked(T* out, const Value& value) {
    if (out) {
        *out = value;
    }
}

// Whether out can take an answer; when it can, it is emptied first, so that a failure leaves
// nothing behind in it.
template <class T> [[nodiscard]] bool Cleared(T* out) {
    if (out) {
        *out = T();
    }
    return out != nullptr;
}

// One interface an object offers: its identifier and the method table that answers it.
struct FaceSpec {
    const HqGuid* iid;
    const void* table;
};

// A host object with one face per entry of faces; the first face also answers IID_IHqUnknown.
template <std::size_t N> class FacedObject : public HostObject {
public:
    FacedObject(HostCore& core, std::string kind, bool persistent, const FaceSpec (&faces)[N])
        : HostObject(core, std::move(kind), persistent) {
        for (std::size_t i = 0; i < N; ++i) {
            faces_[i] = {faces[i].table, this};
            iids_[i] = faces[i].iid;
        }
    }

    FaceRecord* FindFace(const HqGuid& iid) override {
        if (iid == IID_IHqUnknown) {
            return &faces_[0];
        }
        for (std::size_t i = 0; i < N; ++i) {
            if (*iids_[i] == iid) {
                return &faces_[i];
            }
        }
        return nullptr;
    }

private:
    std::array<FaceRecord, N> faces_;
    std::array<const HqGuid*, N> iids_;
};

} // namespace hqhost
