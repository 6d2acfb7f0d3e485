/*
 * Runs C++ visitors through an enumeration made by a fake host. The fixture wraps a visitor in an
 * adapter and passes the adapter's host object to the accessor; the fake mesh then calls Visit on
 * it for each map, and the call arrives at VisitOne. A failure answered there ends the loop and is
 * kept in last, while Enumerate itself still answers ResultOk, so tests read last to see why it
 * stopped.
 */
#include "common/object/visitor.h"

#include <gtest/gtest.h>

#include <new>

#include "common/object/host_wrappers.h"
#include "tests/object/object_model_fixture.h"

namespace {

// Vertex maps of a fake mesh: Enumerate visits each with it current and stops at a failure.
class FakeMaps : public FakeObject {
public:
    FakeMaps(FakeHost& host, int mapCount) : FakeObject(host, "maps"), count(mapCount) {
        static const vt_IHqMeshMap table = [] {
            auto t = FakeTable<vt_IHqMeshMap>();
            t.Id = [](void* self, HqMapId* map) -> hqresult {
                // Before the first visit current is -1, so Id gives 0 and ResultNotFound; with the
                // third map current it gives 102.
                auto* maps = static_cast<FakeMaps*>(Of(self));
                *map = maps->current < 0 ? 0 : HqMapId(100 + maps->current);
                return maps->current < 0 ? ResultNotFound : ResultOk;
            };
            t.Enumerate = [](void* self, void* visitor, std::int32_t, void*) -> hqresult {
                auto* maps = static_cast<FakeMaps*>(Of(self));
                // A visitor kept from an earlier enumeration would be overwritten and its
                // reference lost, so a second run is refused.
                if (maps->keep != nullptr) {
                    return ResultFailed;
                }
                auto typed = static_cast<vt_IHqVisitor**>(visitor);
                if (maps->keepVisitor) {
                    // Takes a reference of its own, which lets the visitor's host object outlive
                    // the adapter; the test releases it through keep.
                    HqAddRef(visitor);
                    maps->keep = visitor;
                }
                for (int i = 0; i < maps->count; ++i) {
                    // Set before the call so that the visitor finds its map current; after a stop
                    // it remains on that map.
                    maps->current = i;
                    ++maps->visits;
                    maps->last = (*typed)->Visit(typed);
                    if (HqFailed(maps->last)) {
                        break;
                    }
                }
                return ResultOk;
            };
            return t;
        }();
        Offer(&IID_IHqMeshMap, &table);
    }
    int count;
    int current = -1;
    int visits = 0;
    hqresult last = ResultOk;
    bool keepVisitor = false;
    void* keep = nullptr;
};

class CountingVisitor : public CHqImpl_AbstractVisitor {
public:
    explicit CountingVisitor(hqresult answer = ResultOk) : answer_(answer) {}
    hqresult VisitOne() override {
        ++calls;
        return answer_;
    }
    int calls = 0;

private:
    hqresult answer_;
};

class VisitorTest : public ObjectModelTest {
protected:
    // Enumerates the maps of a fresh accessor through an adapter around visitor.
    FakeMaps* Enumerate(int count, CHqImpl_AbstractVisitor& visitor, bool keep = false) {
        auto* maps = host.Make<FakeMaps>(count);
        maps->keepVisitor = keep;
        CHqUser_MeshMap accessor;
        EXPECT_TRUE(accessor.Take(maps->Face()));
        {
            // The inner block ends the adapter's life before the function returns, so a kept host
            // object is already detached when the test looks at it.
            CHqInst_OneVisitor<CHqGenericVisitor> adapter(visitor);
            EXPECT_NE(adapter.HostVisitor(), nullptr);
            EXPECT_EQ(accessor.Enumerate(adapter.HostVisitor(), 0, nullptr), ResultOk);
        }
        return maps;
    }
};

TEST_F(VisitorTest, FirstMapVisitorStopsOnTheFirstMapAndLeavesItCurrent) {
    CFirstMapVisitor first;
    FakeMaps* maps = Enumerate(3, first);
    EXPECT_EQ(maps->visits, 1);
    EXPECT_EQ(maps->current, 0);
    // This failure is how the visitor asks the host to stop after one map; it does not mean that
    // something went wrong.
    EXPECT_EQ(maps->last, ResultFailed);
}

TEST_F(VisitorTest, VisitorThatGoesOnSeesEveryElement) {
    CountingVisitor counting;
    FakeMaps* maps = Enumerate(3, counting);
    EXPECT_EQ(counting.calls, 3);
    // Indices run from 0, so the last of three maps is 2.
    EXPECT_EQ(maps->current, 2);
}

TEST_F(VisitorTest, EnumerationWithoutElementsNeverVisits) {
    CountingVisitor counting;
    FakeMaps* maps = Enumerate(0, counting);
    EXPECT_EQ(counting.calls, 0);
    EXPECT_EQ(maps->visits, 0);
}

TEST_F(VisitorTest, VisitorsCodeReachesTheHostUnchanged) {
    CountingVisitor refusing(ResultStepRefused);
    FakeMaps* maps = Enumerate(4, refusing);
    // A code other than the general ResultFailed shows that it was passed on and not replaced on
    // the way.
    EXPECT_EQ(maps->last, ResultStepRefused);
    EXPECT_EQ(refusing.calls, 1);
}

TEST_F(VisitorTest, HostReferenceOutlivingTheAdapterReachesNoVisitor) {
    FakeMaps* maps = nullptr;
    {
        CountingVisitor counting;
        maps = Enumerate(2, counting, true);
        EXPECT_EQ(counting.calls, 2);
    }
    // The adapter and the visitor are gone; the host's object is detached and answers failure.
    auto typed = static_cast<vt_IHqVisitor**>(maps->keep);
    EXPECT_EQ((*typed)->Visit(typed), ResultFailed);
    // Zero shows that the reference taken in Enumerate was the last one.
    EXPECT_EQ(HqRelease(maps->keep), 0u);
}

// Runs out of memory on its second element.
class ExhaustedVisitor : public CHqImpl_AbstractVisitor {
public:
    hqresult VisitOne() override {
        // The first visit succeeds and the second throws, so the exception comes in the middle of
        // an enumeration.
        if (++calls == 2) {
            throw std::bad_alloc();
        }
        return ResultOk;
    }
    int calls = 0;
};

TEST_F(VisitorTest, ExceptionOfAVisitStopsTheHostAndIsRaisedAgainAfterIt) {
    ExhaustedVisitor exhausted;
    auto* maps = host.Make<FakeMaps>(4);
    CHqUser_MeshMap accessor;
    ASSERT_TRUE(accessor.Take(maps->Face()));
    CHqInst_OneVisitor<CHqGenericVisitor> adapter(exhausted);
    // The fake host, like a real one, would not survive an exception through its frames.
    EXPECT_EQ(accessor.Enumerate(adapter.HostVisitor(), 0, nullptr), ResultOk);
    // The host sees the exception as a failing code and stops, after two of its four maps.
    EXPECT_EQ(maps->last, ResultOutOfMemory);
    EXPECT_EQ(maps->visits, 2);
    // The adapter has kept the exception and throws it again once the host's frames are left;
    // doing so clears it, so the next call does nothing.
    EXPECT_THROW(adapter.RaiseKept(), std::bad_alloc);
    EXPECT_NO_THROW(adapter.RaiseKept()) << "raised once";
}

// Needs neither a cache nor a host, hence a plain test without the fixture.
TEST(GenericVisitor, WithoutAVisitorAnswersFailure) {
    CHqGenericVisitor none;
    EXPECT_EQ(none.Evaluate(), ResultFailed);
}

} // namespace
