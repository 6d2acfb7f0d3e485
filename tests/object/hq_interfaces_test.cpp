/*
 * Shows that the generic helpers HqAddRef, HqQueryInterface and HqRelease work on an object they
 * know nothing about, as long as its first word points to a table that begins with the three
 * standard operations. A hand-made monitor supplies such a table, and the test then calls its own
 * operations through the typed pointer.
 */
#include "common/object/hq_interfaces.h"

#include <gtest/gtest.h>

namespace {

// A monitor of the test's own: a record whose first word is its table.
struct FakeMonitor {
    // Must stay the first member, because the helpers find the table by reading the object's first
    // word.
    const vt_IHqMonitor* vt;
    std::uint32_t refs;
    std::uint32_t total;

    static FakeMonitor* From(void* self) { return static_cast<FakeMonitor*>(self); }
    static hqresult QueryInterface(void* self, const HqGuid* iid, void** out) {
        if (*iid == IID_IHqMonitor || *iid == IID_IHqUnknown) {
            From(self)->refs++;
            *out = self;
            return ResultOk;
        }
        *out = nullptr;
        return ResultNoInterface;
    }
    static std::uint32_t AddRef(void* self) { return ++From(self)->refs; }
    // Reaching 0 frees nothing, since the test keeps the monitor on the stack.
    static std::uint32_t Release(void* self) { return --From(self)->refs; }
    static hqresult Initialize(void* self, std::uint32_t total) {
        From(self)->total = total;
        return ResultOk;
    }
    static hqresult Step(void*, std::uint32_t) { return ResultStepRefused; }
};

// The entries are positional: the standard three come first, then the monitor's own in the order
// the table type declares them.
const vt_IHqMonitor kFakeMonitorTable = {
    {FakeMonitor::QueryInterface, FakeMonitor::AddRef, FakeMonitor::Release},
    FakeMonitor::Initialize,
    FakeMonitor::Step,
};

TEST(InterfaceTables, StandardOperationsReachAnyTableThroughTheFirstWord) {
    FakeMonitor monitor{&kFakeMonitorTable, 1, 0};
    void* object = &monitor;
    EXPECT_EQ(HqAddRef(object), 2u);
    void* asMonitor = nullptr;
    ASSERT_EQ(HqQueryInterface(object, IID_IHqMonitor, &asMonitor), ResultOk);
    EXPECT_EQ(asMonitor, object);
    // Starts as a valid pointer so that the null afterwards proves the failed query cleared it.
    void* asItem = &monitor;
    EXPECT_EQ(HqQueryInterface(object, IID_IHqItem, &asItem), ResultNoInterface);
    EXPECT_EQ(asItem, nullptr);
    // The count went from 1 to 2 by HqAddRef and to 3 by the successful query; the failed query
    // added nothing.
    EXPECT_EQ(HqRelease(object), 2u);
    EXPECT_EQ(HqRelease(object), 1u);

    auto typed = static_cast<vt_IHqMonitor**>(asMonitor);
    EXPECT_EQ((*typed)->Initialize(typed, 40), ResultOk);
    EXPECT_EQ(monitor.total, 40u);
    EXPECT_EQ((*typed)->Step(typed, 1), ResultStepRefused);
}

} // namespace
