/*
 * Checks that the host wrappers keep reference counts in balance. A table of short actions runs on
 * fresh objects and compares the counts after the action and again after the wrappers are
 * destroyed. Further tests follow an operation that returns a new object, a wrapper holding the
 * sole reference to its object, and calls on an empty wrapper. Fake items stand in for host
 * objects, and one test uses an object from CHqPolymorph because it really dies at count 0.
 */
#include "common/object/localize.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/object/host_wrappers.h"
#include "common/object/polymorph.h"
#include "tests/object/fake_host.h"

namespace {

// A host item: IHqItem and IHqStringTag; its parent is another item made on request.
class FakeItem : public FakeObject {
public:
    // Passing false for withItem gives an object that answers for string tags but not for items,
    // which the refusal cases need.
    FakeItem(FakeHost& host, std::string name, bool withItem = true)
        : FakeObject(host, std::move(name)) {
        // Built once by the lambda and then shared. The entries capture nothing, so they convert
        // to plain function pointers and find their object through self.
        static const vt_IHqItem table = [] {
            auto t = FakeTable<vt_IHqItem>();
            t.Name = [](void* self, const char** text) -> hqresult {
                *text = Of(self)->Name().c_str();
                return ResultOk;
            };
            t.Parent = [](void* self, void** out) -> hqresult {
                auto* item = static_cast<FakeItem*>(Of(self));
                if (item->parent == nullptr) {
                    return ResultNotFound;
                }
                // The reference is added for the caller, who has to release it. The failure path
                // above returns before this, so it leaves the count alone.
                HqAddRef(item->parent->Face());
                *out = item->parent->Face();
                return ResultOk;
            };
            return t;
        }();
        static const vt_IHqStringTag tags = FakeTable<vt_IHqStringTag>();
        if (withItem) {
            Offer(&IID_IHqItem, &table);
        }
        Offer(&IID_IHqStringTag, &tags);
    }
    // Borrowed: setting it adds no reference, so the test has to keep the parent alive.
    FakeObject* parent = nullptr;
};

struct WrapperCase {
    const char* name;
    // Receives the wrapper under test, a second empty wrapper, and the three objects. What the
    // action leaves in the wrappers is still held when the counts are compared.
    std::function<void(CHqUser_Item&, CHqUser_Item&, void* a, void* b, void* tagsOnly)> act;
    int refsA; // the host's count of A after the act, the test's own reference included
    int refsB;
    bool holdsA;
    bool holdsB;
};

// Each object starts at 1, the test's own reference. A 2 in a count column therefore means that
// one wrapper reference is held.
const WrapperCase kCases[] = {
    {"SetAddsOne", [](auto& w, auto&, void* a, void*, void*) { EXPECT_TRUE(w.Set(a)); }, 2, 1, true,
     false},
    {"TakeAdoptsTheCallersReference",
     [](auto& w, auto&, void* a, void*, void*) {
         // Take consumes a reference, so one is added here for it to own. The total of 2 is the
         // test's and the adopted one, with nothing added by Take itself.
         HqAddRef(a);
         EXPECT_TRUE(w.Take(a));
     },
     2, 1, true, false},
    {"TakeOfAnObjectWithoutTheInterfaceReleasesIt",
     [](auto& w, auto&, void*, void*, void* tagsOnly) {
         HqAddRef(tagsOnly);
         // Ownership passes even when Take fails. The count of tagsOnly has no column here, so a
         // missing release shows up in the check after the wrappers are gone.
         EXPECT_FALSE(w.Take(tagsOnly));
     },
     1, 1, false, false},
    {"SetOnTheSameObjectKeepsTheCount",
     [](auto& w, auto&, void* a, void*, void*) {
         EXPECT_TRUE(w.Set(a));
         EXPECT_TRUE(w.Set(a));
     },
     2, 1, true, false},
    {"RebindingReleasesTheOldObject",
     [](auto& w, auto&, void* a, void* b, void*) {
         EXPECT_TRUE(w.Set(a));
         EXPECT_TRUE(w.Set(b));
     },
     1, 2, false, true},
    {"FailedSetEmptiesTheWrapper",
     [](auto& w, auto&, void* a, void*, void* tagsOnly) {
         EXPECT_TRUE(w.Set(a));
         // The old object is released although the new one was refused, so a failed Set does not
         // leave the previous binding in place.
         EXPECT_FALSE(w.Set(tagsOnly));
     },
     1, 1, false, false},
    {"SetOfNullEmpties",
     [](auto& w, auto&, void* a, void*, void*) {
         EXPECT_TRUE(w.Set(a));
         EXPECT_FALSE(w.Set(nullptr));
     },
     1, 1, false, false},
    {"CopyFromAddsOne",
     [](auto& w, auto& other, void*, void* b, void*) {
         EXPECT_TRUE(other.Set(b));
         // Three references on b: the test's, the one in other, and a separate one for w, so
         // either wrapper can be cleared without affecting the other.
         EXPECT_TRUE(w.CopyFrom(other));
     },
     1, 3, false, true},
    {"CopyFromAnEmptyWrapperEmpties",
     [](auto& w, auto& other, void* a, void*, void*) {
         EXPECT_TRUE(w.Set(a));
         EXPECT_FALSE(w.CopyFrom(other));
     },
     1, 1, false, false},
    {"ClearReleasesOnce",
     [](auto& w, auto&, void* a, void*, void*) {
         EXPECT_TRUE(w.Set(a));
         w.Clear();
         // The second call finds the wrapper empty and must not release again.
         w.Clear();
     },
     1, 1, false, false},
    {"GetAddsOneForTheCaller",
     [](auto& w, auto&, void* a, void*, void*) {
         EXPECT_TRUE(w.Set(a));
         void* out = nullptr;
         EXPECT_EQ(w.Get(&out), ResultOk);
         EXPECT_EQ(out, a);
         // Get adds a reference for the caller. Releasing it returns the count to 2, and the
         // wrapper keeps its own.
         HqRelease(out);
     },
     2, 1, true, false},
    {"GetOnAnEmptyWrapperLeavesOutUntouched",
     [](auto& w, auto&, void*, void* b, void*) {
         void* out = b;
         EXPECT_EQ(w.Get(&out), ResultNotFound);
         EXPECT_EQ(out, b);
     },
     1, 1, false, false},
};

// Lets the test framework print a failing case by name instead of dumping its bytes.
void PrintTo(const WrapperCase& c, std::ostream* os) {
    *os << c.name;
}

class WrapperTableTest : public ::testing::TestWithParam<WrapperCase> {};

TEST_P(WrapperTableTest, KeepsTheHostsCountAsItsTableSays) {
    FakeHost host;
    auto* a = host.Make<FakeItem>("a");
    auto* b = host.Make<FakeItem>("b");
    auto* tagsOnly = host.Make<FakeItem>("tagsOnly", false);
    {
        // The wrappers live in this block so that their destructors run before the final counts
        // are read.
        CHqUser_Item wrapper;
        CHqUser_Item other;
        GetParam().act(wrapper, other, a->Face(), b->Face(), tagsOnly->Face());
        EXPECT_EQ(a->Refs(), GetParam().refsA);
        EXPECT_EQ(b->Refs(), GetParam().refsB);
        // The boolean columns are compared with the result of the pointer test, so holding the
        // wrong object fails as well as holding none.
        EXPECT_EQ(wrapper.Raw() == a->Face(&IID_IHqItem), GetParam().holdsA);
        EXPECT_EQ(wrapper.Raw() == b->Face(&IID_IHqItem), GetParam().holdsB);
        EXPECT_EQ(wrapper.Test(), GetParam().holdsA || GetParam().holdsB);
    }
    // Destroying the wrappers gave back exactly what they held.
    EXPECT_EQ(a->Refs(), 1);
    EXPECT_EQ(b->Refs(), 1);
    EXPECT_EQ(tagsOnly->Refs(), 1);
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (FakeObject* o : {static_cast<FakeObject*>(a), static_cast<FakeObject*>(b),
                          static_cast<FakeObject*>(tagsOnly)}) {
        HqRelease(o->Face());
    }
    EXPECT_NO_LEAKS(host);
}

// Uses the case names as test names, so they have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Wrapper, WrapperTableTest, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(Wrapper, IdentifiersAreThoseOfTheWrappedInterfaces) {
    EXPECT_EQ(*CHqUser_Item().InterfaceId(), IID_IHqItem);
    EXPECT_EQ(*CHqUser_MeshMap().InterfaceId(), IID_IHqMeshMap);
    EXPECT_EQ(*CHqUser_VMapPacketTranslation().InterfaceId(), IID_IHqVMapPacketTranslation);
    EXPECT_EQ(*CHqLoc_Object().InterfaceId(), IID_IHqObject);
    EXPECT_EQ(*CHqUser_SceneLoaderTarget().InterfaceId(), IID_IHqSceneLoaderTarget);
}

TEST(Wrapper, TypedOperationTakesTheNewObjectIntoTheCallersWrapper) {
    FakeHost host;
    auto* child = host.Make<FakeItem>("child");
    auto* parent = host.Make<FakeItem>("parent");
    child->parent = parent;
    {
        CHqUser_Item item;
        ASSERT_TRUE(item.Set(child->Face()));
        CHqUser_Item up;
        EXPECT_EQ(item.Parent(up), ResultOk);
        EXPECT_EQ(up.Raw(), parent->Face(&IID_IHqItem));
        // One reference is the test's and one belongs to up. The operation's new reference was
        // adopted, not counted a second time.
        EXPECT_EQ(parent->Refs(), 2);
        const char* name = nullptr;
        EXPECT_EQ(up.Name(&name), ResultOk);
        EXPECT_STREQ(name, "parent");

        // A failing operation empties the caller's wrapper.
        child->parent = nullptr;
        // The wrapper held the parent before this call; emptying it on failure keeps an old result
        // from being taken for a new one.
        EXPECT_EQ(item.Parent(up), ResultNotFound);
        EXPECT_FALSE(up.Test());
        EXPECT_EQ(parent->Refs(), 1);

        // A new object without the target's interface is released and refused.
        child->parent = parent;
        CHqUser_Mesh wrongKind;
        // Parent succeeds and returns an item, but the target wants a mesh. The reference that
        // came with the item has to be released, so the count stays at 1.
        EXPECT_EQ(item.CallNew(wrongKind, &vt_IHqItem::Parent), ResultNoInterface);
        EXPECT_FALSE(wrongKind.Test());
        EXPECT_EQ(parent->Refs(), 1);
    }
    HqRelease(child->Face());
    HqRelease(parent->Face());
    EXPECT_NO_LEAKS(host);
}

// An object of the plug-in's own object model: it dies when its count reaches 0.
class Mortal {
public:
    // Counts deaths in the destructor, because after destruction there is no object left to ask.
    virtual ~Mortal() { ++deaths; }
    static inline int deaths = 0;
};

TEST(Wrapper, SetToTheObjectItAloneHoldsKeepsTheObjectAlive) {
    CHqPolymorph<Mortal> factory;
    factory.AddInterface<vt_IHqItem>(IID_IHqItem);
    Mortal::deaths = 0;
    {
        CHqUser_Item wrapper;
        // Spawn's reference goes straight to the wrapper, leaving the test with none of its own.
        ASSERT_TRUE(wrapper.Take(factory.Spawn()));
        // The wrapper's reference is the only one: releasing it before the new query succeeded
        // would destroy the object being queried.
        EXPECT_TRUE(wrapper.Set(wrapper.Raw()));
        EXPECT_EQ(Mortal::deaths, 0);
        EXPECT_EQ(factory.LiveObjects(), 1);
    }
    // Leaving the block released the last reference, so exactly one death is expected now, neither
    // earlier nor twice.
    EXPECT_EQ(Mortal::deaths, 1);
    EXPECT_EQ(factory.LiveObjects(), 0);
}

// With no object to call, results that are codes give ResultNotFound, a yes-or-no answer gives
// false and an identifier gives 0. Output arguments such as name keep their old value, so callers
// must look at the result first.
TEST(Wrapper, OperationsOfAnEmptyWrapperAnswerNotFoundWithoutCalling) {
    CHqUser_Item empty;
    const char* name = "kept";
    EXPECT_EQ(empty.Name(&name), ResultNotFound);
    EXPECT_STREQ(name, "kept");
    EXPECT_FALSE(empty.IsA(1));
    CHqUser_Item target;
    EXPECT_EQ(empty.Parent(target), ResultNotFound);
    CHqUser_MeshMap maps;
    EXPECT_EQ(maps.CurrentId(), HqMapId(0));
}

} // namespace
