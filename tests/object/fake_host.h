#pragma once

// A small host of the tests' own, independent of the plug-in's object model: objects whose
// interfaces are records with the table pointer first, counted per object. Objects live until the
// FakeHost goes, so a release past zero is recorded instead of touching freed memory.

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "common/object/hq_interfaces.h"

class FakeHost;

class FakeObject {
public:
    FakeObject(FakeHost& host, std::string name);
    virtual ~FakeObject() = default;

    // Adds an interface with its table (whose standard operations Standard() fills).
    void Offer(const HqGuid* iid, const void* table);
    // The interface pointer of iid (the first interface for null), without a reference.
    void* Face(const HqGuid* iid = nullptr);
    // Answers another object's interface for iid (the context's services).
    void Delegate(const HqGuid& iid, FakeObject* to);
    void Refuse(const HqGuid& iid) { refused_.insert(iid); }

    int Refs() const { return refs_.load(); }
    const std::string& Name() const { return name_; }
    // How often the object was queried for iid.
    int Queries(const HqGuid& iid);

    static FakeObject* Of(void* face) { return static_cast<Record*>(face)->owner; }
    static const vt_IHqUnknown& Standard();

private:
    struct Record {
        const void* table;
        FakeObject* owner;
        const HqGuid* iid;
    };
    static hqresult QueryInterface(void* self, const HqGuid* iid, void** out);
    static std::uint32_t AddRef(void* self);
    static std::uint32_t Release(void* self);

    FakeHost& host_;
    std::string name_;
    std::atomic<int> refs_{1};
    std::deque<Record> faces_;
    std::mutex mutex_;
    std::map<HqGuid, FakeObject*> delegates_;
    std::set<HqGuid> refused_;
    std::map<HqGuid, int> queries_;
};

// A table of vt_IHqX with the standard operations filled and every other operation null.
template <class VT> VT FakeTable() {
    VT table{};
    table.unknown = FakeObject::Standard();
    return table;
}

class FakeHost {
public:
    FakeHost();
    ~FakeHost();

    // A new object with one reference, held by the caller; the host keeps it alive.
    template <class T, class... A> T* Make(A&&... args) {
        auto object = std::make_unique<T>(*this, std::forward<A>(args)...);
        T* raw = object.get();
        std::lock_guard<std::mutex> guard(mutex_);
        objects_.push_back(std::move(object));
        return raw;
    }

    // Objects still referenced, by name ("item=2"); empty when every reference was given back.
    std::vector<std::string> LeakReport();
    // Releases of an object that had no reference left.
    int OverReleases() const { return overReleases_.load(); }
    void NoteOverRelease() { ++overReleases_; }

    // A context with an identifier service and a thread service (unless threads is false).
    FakeObject* MakeContext(bool threads = true);
    FakeObject* identifiers = nullptr;
    FakeObject* threads = nullptr;
    // Calls of the thread service's increment and decrement.
    std::atomic<int> atomicCalls{0};
    std::atomic<int> locksMade{0};

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<FakeObject>> objects_;
    std::atomic<int> overReleases_{0};
};

// Asserts at the end of a test that the host got every reference back.
#define EXPECT_NO_LEAKS(host)                                                                      \
    do {                                                                                           \
        EXPECT_EQ((host).LeakReport(), std::vector<std::string>());                                \
        EXPECT_EQ((host).OverReleases(), 0);                                                       \
    } while (0)
