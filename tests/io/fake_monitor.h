#pragma once

#include <cstdint>
#include <vector>

#include "common/object/hq_service_interfaces.h"

// A progress monitor object of its own for the reader's tests: it counts its references and
// records the totals it was started with. withMonitor false makes an object that offers no
// monitor at all.
class FakeMonitor {
public:
    explicit FakeMonitor(bool withMonitor = true);
    FakeMonitor(const FakeMonitor&) = delete;
    FakeMonitor& operator=(const FakeMonitor&) = delete;

    // The object as the host hands it over.
    void* Object() { return &self_; }
    // References held by others than the test, which owns the first.
    int ExtraReferences() const { return references_ - 1; }
    const std::vector<std::uint32_t>& Starts() const { return starts_; }

private:
    static hqresult Query(void* self, const HqGuid* iid, void** out);
    static std::uint32_t AddRef(void* self);
    static std::uint32_t Release(void* self);
    static hqresult Initialize(void* self, std::uint32_t total);
    static hqresult Step(void* self, std::uint32_t count);
    static FakeMonitor& Of(void* self);

    // First, so that the object's address is the interface pointer.
    const vt_IHqMonitor* self_;
    bool withMonitor_;
    int references_ = 1;
    std::vector<std::uint32_t> starts_;
};
