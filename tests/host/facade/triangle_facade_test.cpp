/*
 * Puts a small triangle surface into the model and reads it back through the plug-in's calls: the
 * reader gives the group from the item's "surf" channel, the group gives its surfaces, and a
 * surface gives points, corners and features. A second test sets, lists and removes string tags on
 * the same item. The item comes straight from the model and holds no reference, while the reader,
 * group, surface and tag pointers each have to be released.
 */
#include "facade_test_support.h"

#include "host/model/four_cc.h"

#include "common/object/hq_channel_interfaces.h"
#include "common/object/hq_mesh_interfaces.h"
#include "common/object/hq_scene_interfaces.h"

#include <gtest/gtest.h>

namespace hqhost {
namespace {

// A "triSurf" item with a surface of three points with positions and one of two without.
class TriangleFacadeTest : public testing::Test {
protected:
    void SetUp() override {
        item = scene.CreateItem("triSurf");
        // A reference into the scene's own item, so filling it changes what the calls will see.
        TriangleGroup& group = *scene.At(item).Surface();
        TriangleSurface first;
        first.pointCount = 3;
        first.triangles = {0, 1, 2};
        // A feature holds its dimension times the number of points in values, here 3 * 3 = 9
        // floats.
        first.features.push_back({Code4("NORM"), "normal", 3, std::vector<float>(9, 0.0f)});
        first.features.push_back({Code4("OPOS"), "position", 3, {0, 0, 0, 1, 0, 0, 0, 1, 0}});
        TriangleSurface second;
        second.pointCount = 2;
        // Copies both surfaces into the group, so they have to be complete by now.
        group.surfaces = {first, second};
        void* sceneObject = host.SceneObject(scene);
        // A fatal failure here makes gtest skip the test body, but TearDown still runs.
        ASSERT_EQ(Vt<vt_IHqScene>(sceneObject).ChannelReader(sceneObject, "edit", 0.0, &reader),
                  ResultOk);
    }
    void TearDown() override {
        // The reader is held for the whole test and has to go before the leak report is taken.
        HqRelease(reader);
        EXPECT_EQ(host.LeakReport(), "");
        EXPECT_EQ(host.Errors(), "");
    }

    HostSession host;
    Scene& scene = host.NewScene();
    int item = -1;
    void* reader = nullptr;
};

TEST_F(TriangleFacadeTest, TheSurfChannelGivesTheSurfacesWithTheirFeatures) {
    void* itemObject = host.ItemObject(scene, item);
    std::uint32_t channel = 0;
    ASSERT_EQ(Vt<vt_IHqItem>(itemObject).ChannelLookup(itemObject, "surf", &channel), ResultOk);
    void* group = nullptr;
    ASSERT_EQ(Vt<vt_IHqChannelRead>(reader).Object(reader, itemObject, channel, &group), ResultOk);
    const auto& vt = Vt<vt_IHqTriangleGroup>(group);
    std::uint32_t count = 0;
    ASSERT_EQ(vt.Count(group, &count), ResultOk);
    EXPECT_EQ(count, 2u);
    void* surface = nullptr;
    ASSERT_EQ(vt.ByIndex(group, 0, &surface), ResultOk);
    const auto& s = Vt<vt_IHqTriangleSurface>(surface);
    std::uint32_t points = 0, corners[3] = {};
    ASSERT_EQ(s.PointCount(surface, &points), ResultOk);
    EXPECT_EQ(points, 3u);
    ASSERT_EQ(s.Triangle(surface, 0, corners), ResultOk);
    EXPECT_EQ(corners[2], 2u);
    // The surface has three corner indices, which make one triangle, so index 1 is already out of
    // range.
    EXPECT_EQ(s.Triangle(surface, 1, corners), ResultOutOfBounds);
    std::uint32_t type = 0, dimension = 0;
    const char* name = nullptr;
    const float* values = nullptr;
    ASSERT_EQ(s.FeatureByIndex(surface, 1, &type, &name, &dimension, &values), ResultOk);
    EXPECT_EQ(type, Code4("OPOS"));
    EXPECT_STREQ(name, "position");
    // Values are stored point after point: 3 * 2 + 1 = 7 is the second coordinate of point 2,
    // which SetUp made (0, 1, 0).
    EXPECT_EQ(values[3 * 2 + 1], 1.0f);
    EXPECT_EQ(s.FeatureByIndex(surface, 2, &type, &name, &dimension, &values), ResultOutOfBounds);
    // Non-null at first, to show that the failed call clears it; the reference remains in surface.
    void* none = surface;
    EXPECT_EQ(vt.ByIndex(group, 2, &none), ResultOutOfBounds);
    EXPECT_EQ(none, nullptr);
    HqRelease(surface);
    HqRelease(group);
}

TEST_F(TriangleFacadeTest, ItemTagsAreSetReadListedAndRemoved) {
    void* itemObject = host.ItemObject(scene, item);
    void* tags = nullptr;
    ASSERT_EQ(HqQueryInterface(itemObject, IID_IHqStringTag, &tags), ResultOk);
    const auto& vt = Vt<vt_IHqStringTag>(tags);
    // A tag code has four characters, so the shorter name is filled up with a space, and every
    // lookup has to include it.
    ASSERT_EQ(vt.Set(tags, Code4("CUE "), "envShaders"), ResultOk);
    ASSERT_EQ(vt.Set(tags, Code4("PART"), "Head"), ResultOk);
    std::uint32_t count = 0, code = 0;
    const char* text = nullptr;
    ASSERT_EQ(vt.Count(tags, &count), ResultOk);
    EXPECT_EQ(count, 2u);
    ASSERT_EQ(vt.ByIndex(tags, 1, &code, &text), ResultOk);
    EXPECT_EQ(code, Code4("PART"));
    EXPECT_STREQ(text, "Head");
    // Setting a null text removes the tag. One tag then remains at index 0, so index 1, which was
    // valid before, is out of bounds, and Get resets text from "Head" to null.
    ASSERT_EQ(vt.Set(tags, Code4("CUE "), nullptr), ResultOk);
    EXPECT_EQ(vt.Get(tags, Code4("CUE "), &text), ResultNotFound);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(vt.ByIndex(tags, 1, &code, &text), ResultOutOfBounds);
    HqRelease(tags);
}

} // namespace
} // namespace hqhost
