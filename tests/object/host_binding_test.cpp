// The object model, the wrappers, the cache and the visitor adapter against the stand-in host,
// whose own registry checks every reference.
#include <gtest/gtest.h>

#include <memory>

#include "common/object/global_cache.h"
#include "common/object/host_wrappers.h"
#include "common/object/hq_interfaces.h"
#include "common/object/polymorph.h"
#include "common/object/visitor.h"
#include "host/host_session.h"

namespace {

// Gives each test a fresh host session and a cache bound to it. Both host reports are compared
// with an empty string at the end, so a reference left over or a misuse noted by the host fails
// the test even when its own checks pass.
class HostBindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        cache = std::make_unique<CHqGlobalCache>();
        // Code that reaches the cache through Module() would otherwise use a different one, so
        // set-up stops here if another cache already holds that place.
        ASSERT_EQ(CHqGlobalCache::Module(), cache.get());
        cache->SetContext(host.ContextForModule());
    }
    void TearDown() override {
        // The cache has to go first: references it still holds would appear in the leak report.
        cache.reset();
        EXPECT_EQ(host.LeakReport(), "");
        EXPECT_EQ(host.Errors(), "");
    }

    hqhost::HostSession host;
    std::unique_ptr<CHqGlobalCache> cache;
};

// Plain class without any reference counting; the factory supplies that, and HqForward connects
// the table entry to the member function.
class Probe {
public:
    hqresult PointCount(std::uint32_t* count) {
        *count = 4;
        return ResultOk;
    }
};

TEST_F(HostBindingTest, ObjectModelCountsThroughTheHostsThreadService) {
    CHqPolymorph<Probe> factory("probe");
    auto& mesh = factory.AddInterface<vt_IHqMesh>(IID_IHqMesh);
    mesh.PointCount = HqForward<Probe, &Probe::PointCount>;
    ASSERT_NE(cache->ThreadService(), nullptr);
    ASSERT_NE(cache->ObjectModelLock(), nullptr);

    // Spawn hands over one reference, so adding one gives 2. The query for IHqObject adds another
    // that is released at once, and the two releases then go through 1 to 0, which destroys the
    // object.
    void* object = factory.Spawn();
    EXPECT_EQ(HqAddRef(object), 2u);
    void* described = nullptr;
    ASSERT_EQ(HqQueryInterface(object, IID_IHqObject, &described), ResultOk);
    HqRelease(described);
    EXPECT_EQ(HqRelease(object), 1u);
    EXPECT_EQ(HqRelease(object), 0u);
    EXPECT_EQ(factory.LiveObjects(), 0);
}

TEST_F(HostBindingTest, CachedServicesAreTheHostsAndReleasedWithTheRecord) {
    void* scenes = cache->LookupService(IID_IHqSceneService);
    ASSERT_NE(scenes, nullptr);
    EXPECT_EQ(cache->LookupService(IID_IHqSceneService), scenes);
    // Two lookups leave a single reference, the one held by the table.
    EXPECT_EQ(host.PluginReferences(scenes), 1);
    EXPECT_NE(cache->LookupService(IID_IHqSelectionService), nullptr);
    EXPECT_NE(cache->LookupService(IID_IHqLogService), nullptr);
    EXPECT_NE(cache->LookupService(IID_IHqMessageService), nullptr);
    cache->DestroyRecord();
    // Checked before the fixture resets the cache, so it is DestroyRecord alone that has released
    // the four services.
    EXPECT_EQ(host.LeakReport(), "");
}

TEST_F(HostBindingTest, WrappersHoldExactlyOneReferenceOnHostItems) {
    hqhost::Scene& scene = host.NewScene();
    void* render = host.ItemObject(scene, 0);
    {
        CHqUser_Item item;
        ASSERT_TRUE(item.Set(render));
        EXPECT_EQ(host.PluginReferences(render), 1);
        // Setting the same object again must take and release in balance, or the count would drift
        // to 2.
        ASSERT_TRUE(item.Set(render));
        EXPECT_EQ(host.PluginReferences(render), 1);
        CHqUser_Item child;
        EXPECT_EQ(item.ChildByIndex(0, child), ResultOk);
        ASSERT_TRUE(child.Test());
        CHqUser_StringTag tags;
        // The string tag is another interface of the same child, so copying between wrapper types
        // queries the object for the interface the target needs.
        EXPECT_TRUE(tags.CopyFrom(child));
        // The failing call also empties child, which held a valid item until now; the old object
        // must not pass for the result.
        EXPECT_EQ(item.ChildByIndex(5, child), ResultOutOfBounds);
        EXPECT_FALSE(child.Test());
        CHqUser_Scene noScene;
        // An item is no scene, so the query fails and no reference may remain from the attempt.
        EXPECT_FALSE(noScene.Set(render));
    }
    EXPECT_EQ(host.PluginReferences(render), 0);
}

TEST_F(HostBindingTest, FirstMapVisitorLeavesTheFirstOfThreeMapsSelected) {
    hqhost::Scene& scene = host.NewScene();
    auto scenes = static_cast<vt_IHqSceneService**>(cache->LookupService(IID_IHqSceneService));
    ASSERT_NE(scenes, nullptr);
    std::uint32_t meshType = 0;
    ASSERT_EQ((*scenes)->LookupType(scenes, "mesh", &meshType), ResultOk);
    CHqUser_Scene target;
    ASSERT_TRUE(target.Set(host.SceneObject(scene)));
    CHqUser_Item item;
    ASSERT_EQ(target.CreateItem(meshType, item), ResultOk);
    // The mesh is reached through a channel writer for the "setup" action, which supplies the
    // editable mesh value from which the map accessor comes.
    CHqUser_ChannelWrite setup;
    ASSERT_EQ(target.ChannelWriter("setup", 0.0, setup), ResultOk);
    std::uint32_t channel = kHqNoChannel;
    ASSERT_EQ(item.ChannelLookup("mesh", &channel), ResultOk);
    CHqUser_Mesh mesh;
    ASSERT_EQ(setup.ValueObject(item.Raw(), channel, mesh), ResultOk);
    CHqUser_MeshMap maps;
    ASSERT_EQ(mesh.MapAccessor(maps), ResultOk);
    HqMapId first = 0, other = 0;
    ASSERT_EQ(maps.New(kMapTypeUV, "first", &first), ResultOk);
    ASSERT_EQ(maps.New(kMapTypeMorph, "morph", &other), ResultOk);
    ASSERT_EQ(maps.New(kMapTypeUV, "second", &other), ResultOk);
    ASSERT_EQ(maps.New(kMapTypeUV, "third", &other), ResultOk);

    // The filter leaves first, second and third and skips the morph map. The current map
    // afterwards shows where the visit stopped.
    ASSERT_EQ(maps.FilterByType(kMapTypeUV), ResultOk);
    CFirstMapVisitor firstOnly;
    {
        // The adapter wraps the visitor for the host and lives just for this block, so it is gone
        // before the selection is read.
        CHqInst_OneVisitor<CHqGenericVisitor> adapter(firstOnly);
        ASSERT_NE(adapter.HostVisitor(), nullptr);
        EXPECT_EQ(maps.Enumerate(adapter.HostVisitor(), 0, nullptr), ResultOk);
    }
    // Ending the visit on the first map keeps it selected; going on to the others would have moved
    // the selection.
    EXPECT_EQ(maps.CurrentId(), first);
}

} // namespace
