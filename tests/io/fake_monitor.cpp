/*
 * Builds a monitor from a table of static functions. A caller holds the address of self_ and
 * passes it back with each call; Of turns it into the FakeMonitor whose count or totals are
 * changed.
 */
#include "tests/io/fake_monitor.h"

#include "common/object/hq_interface_ids.h"

FakeMonitor::FakeMonitor(bool withMonitor) : withMonitor_(withMonitor) {
    // Static, because self_ still points at it after the constructor returns.
    static const vt_IHqMonitor table = {{&Query, &AddRef, &Release}, &Initialize, &Step};
    self_ = &table;
}

FakeMonitor& FakeMonitor::Of(void* self) {
    // The table pointer is the first member of a standard-layout class.
    return *reinterpret_cast<FakeMonitor*>(self);
}

hqresult FakeMonitor::Query(void* self, const HqGuid* iid, void** out) {
    FakeMonitor& monitor = Of(self);
    if (!monitor.withMonitor_ || *iid != IID_IHqMonitor) {
        *out = nullptr;
        return HqCode(0x80000004u);
    }
    ++monitor.references_;
    *out = self;
    return 0;
}

std::uint32_t FakeMonitor::AddRef(void* self) {
    return std::uint32_t(++Of(self).references_);
}

std::uint32_t FakeMonitor::Release(void* self) {
    // Only counts: the object belongs to the test and is not deleted at zero.
    return std::uint32_t(--Of(self).references_);
}

hqresult FakeMonitor::Initialize(void* self, std::uint32_t total) {
    Of(self).starts_.push_back(total);
    return 0;
}

hqresult FakeMonitor::Step(void*, std::uint32_t) {
    return 0;
}
