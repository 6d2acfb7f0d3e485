// The object model with memory running out at each of its allocations in turn: a call from the
// host either does its work or answers a failure; it never unwinds into the host, and the host
// gets every reference back. Every allocation of this program goes through the allocator
// below (tests/support/replaced_new), which fails the one allocation it is armed for.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>

#include "common/object/hq_interfaces.h"
#include "common/object/object_interface.h"
#include "common/object/polymorph.h"
#include "tests/object/object_model_fixture.h"
#include "tests/support/replaced_new.h"

namespace {

// Allocations to let through before the one that fails; negative: none fails.
std::atomic<long> allocationsBeforeFailure{-1};
std::atomic<bool> failed{false};

} // namespace

void* replaced_new::Allocate(std::size_t size) {
    long left = allocationsBeforeFailure.load();
    while (left >= 0 && !allocationsBeforeFailure.compare_exchange_weak(left, left - 1)) {
    }
    if (left == 0) {
        failed = true;
        return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}

void replaced_new::Free(void* block) {
    std::free(block);
}

namespace {

class Gadget {
public:
    hqresult PointCount(std::uint32_t* count) {
        *count = 4;
        return ResultOk;
    }
};

class GadgetFactory : public CHqPolymorph<Gadget> {
public:
    GadgetFactory() : CHqPolymorph<Gadget>("gadgets") {
        auto& mesh = AddInterface<vt_IHqMesh>(IID_IHqMesh);
        mesh.PointCount = HqForward<Gadget, &Gadget::PointCount>;
    }
};

// Answers IHqMesh beyond its entries through an attached gadget, which watches it.
class Holder {};

class HolderFactory : public CHqPolymorph<Holder> {
public:
    explicit HolderFactory(GadgetFactory& gadgets)
        : CHqPolymorph<Holder>("holders"), gadgets_(gadgets) {
        AddInterface<vt_IHqItem>(IID_IHqItem);
    }
    void* ExtraInterface(HqInterfaceSlot*, const HqGuid* iid) override {
        return *iid == IID_IHqMesh ? gadgets_.Spawn(iid) : nullptr;
    }

private:
    GadgetFactory& gadgets_;
};

class Watcher : public FakeObject {
public:
    explicit Watcher(FakeHost& host) : FakeObject(host, "watcher") {
        static const vt_IHqVisitor table = [] {
            auto t = FakeTable<vt_IHqVisitor>();
            t.Visit = [](void*) { return ResultOk; };
            return t;
        }();
        Offer(&IID_IHqVisitor, &table);
    }
};

class OutOfMemoryTest : public ObjectModelTest {
protected:
    void TearDown() override {
        allocationsBeforeFailure = -1;
        EXPECT_EQ(holders.LiveObjects(), 0);
        EXPECT_EQ(gadgets.LiveObjects(), 0);
        ObjectModelTest::TearDown();
    }

    // Runs call with the first, second, ... allocation failing, until a run meets no failure;
    // after each run, check looks at what the call left and gives back what it got.
    void Sweep(const std::function<hqresult()>& call, const std::function<void(hqresult)>& check) {
        for (long n = 0;; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
            failed = false;
            allocationsBeforeFailure = n;
            hqresult result = ResultOk;
            EXPECT_NO_THROW(result = call());
            allocationsBeforeFailure = -1;
            check(result);
            if (!failed) {
                break;
            }
            ASSERT_LT(n, 1000) << "the call never gets through";
        }
    }

    GadgetFactory gadgets;
    HolderFactory holders{gadgets};
};

TEST_F(OutOfMemoryTest, ObjectInterfaceIsMadeOrRefused) {
    void* object = gadgets.Spawn();
    Sweep(
        [&] {
            void* out = object;
            const hqresult result = HqQueryInterface(object, IID_IHqObject, &out);
            EXPECT_EQ(out == nullptr, HqFailed(result));
            if (out != nullptr) {
                HqRelease(out);
            }
            return result;
        },
        [&](hqresult result) {
            EXPECT_TRUE(result == ResultOk || result == ResultOutOfMemory) << ResultName(result);
        });
    EXPECT_EQ(HqRelease(object), 0u);
}

TEST_F(OutOfMemoryTest, ObserverIsHeldOrItsReferenceComesBack) {
    auto* watcher = host.Make<Watcher>();
    void* object = gadgets.Spawn();
    void* described = nullptr;
    ASSERT_EQ(HqQueryInterface(object, IID_IHqObject, &described), ResultOk);
    auto typed = static_cast<vt_IHqObject**>(described);
    // The fake host records its first query of an interface; that is its memory, not ours.
    void* warm = nullptr;
    ASSERT_EQ(HqQueryInterface(watcher->Face(), IID_IHqVisitor, &warm), ResultOk);
    HqRelease(warm);
    Sweep(
        [&] {
            (*typed)->AddObserver(typed, watcher->Face());
            return ResultOk;
        },
        [&](hqresult) {
            // Held by the set, or given back: never a reference that nobody holds.
            const int refs = watcher->Refs();
            EXPECT_TRUE(refs == 1 || refs == 2) << refs;
            (*typed)->RemoveObserver(typed, watcher->Face());
            EXPECT_EQ(watcher->Refs(), 1);
        });
    HqRelease(described);
    EXPECT_EQ(HqRelease(object), 0u);
    HqRelease(watcher->Face());
}

TEST_F(OutOfMemoryTest, AttachedInterfaceIsMadeOrLeavesNothingBehind) {
    void* owner = holders.Spawn();
    Sweep(
        [&] {
            void* out = owner;
            const hqresult result = HqQueryInterface(owner, IID_IHqMesh, &out);
            EXPECT_EQ(out == nullptr, HqFailed(result));
            if (out != nullptr) {
                EXPECT_EQ(HqRelease(out), 0u);
            }
            return result;
        },
        [&](hqresult result) {
            // An observer that cannot be made is ResultFailed, whatever stopped it.
            EXPECT_TRUE(result == ResultOk || result == ResultOutOfMemory || result == ResultFailed)
                << ResultName(result);
            EXPECT_EQ(gadgets.LiveObjects(), 0);
        });
    EXPECT_EQ(HqRelease(owner), 0u);
}

} // namespace
