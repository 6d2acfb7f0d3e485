// Item access of the saver: the selection scan, the current item and its geometry, channel reads
// and the world transform.
#include <array>

#include "tests/saver/saver_test_support.h"

namespace savertest {
namespace {

using ItemAccessTest = SaverTest;

// The mesh behind the locator is not reached: the scan answers false at the first item of another
// type and leaves that item current. The starting values true and -2 differ from the expected
// ones, so a script that never ran would fail the test.
TEST_F(ItemAccessTest, NonMeshSelectedFirstEndsTheScanAtOnce) {
    int locator = scene.CreateItem("locator");
    int mesh = AddQuad();
    Select({locator, mesh});
    CProbeSaver saver;
    bool found = true;
    int current = -2;
    saver.script = [&](CProbeSaver& s) {
        found = s.NextSelectedMesh();
        current = CurrentItem(s);
    };
    EXPECT_EQ(Save(saver), ResultOk);
    EXPECT_FALSE(found);
    EXPECT_EQ(current, locator);
}

TEST_F(ItemAccessTest, MeshSelectedFirstIsReadyForTheVisits) {
    int mesh = AddQuad();
    Select({mesh, scene.CreateItem("locator")});
    CProbeSaver saver;
    bool found = false;
    saver.script = [&](CProbeSaver& s) {
        found = s.NextSelectedMesh();
        s.VisitPoints();
        s.VisitPolygons();
    };
    EXPECT_EQ(Save(saver), ResultOk);
    EXPECT_TRUE(found);
    // Without a monitor the save runs the script in a single pass, so index 0 is already the
    // visiting pass. With a monitor, index 0 would be the counting pass and hold zeros.
    EXPECT_EQ(saver.passes[0].points, 4);
    EXPECT_EQ(saver.passes[0].polygons, 1);
}

TEST_F(ItemAccessTest, ResetItemScanStartsAgainFromTheOldestSelected) {
    int first = AddQuad();
    int second = AddQuad();
    Select({first, second});
    CProbeSaver saver;
    std::vector<int> seen;
    saver.script = [&](CProbeSaver& s) {
        while (s.NextSelectedMesh()) {
            seen.push_back(CurrentItem(s));
        }
        // The loop has run the scan to its end, so the next mesh found can only come from the
        // reset. The script sees first, second, then first again.
        s.ResetItemScan();
        if (s.NextSelectedMesh()) {
            seen.push_back(CurrentItem(s));
        }
    };
    EXPECT_EQ(Save(saver), ResultOk);
    EXPECT_EQ(seen, (std::vector<int>{first, second, first}));
}

// An empty selection ends the scan like a finished one: the answer is false and the save still
// succeeds.
TEST_F(ItemAccessTest, NothingSelectedFindsNoMeshAndFailsNothing) {
    CProbeSaver saver;
    bool found = true;
    saver.script = [&](CProbeSaver& s) { found = s.NextSelectedMesh(); };
    EXPECT_EQ(Save(saver), ResultOk);
    EXPECT_FALSE(found);
}

TEST_F(ItemAccessTest, SelectedItemThatCannotBeHadFailsTheSave) {
    Select({AddQuad()});
    // The host's own code does not come through here: the item access fails with
    // ResultOutOfMemory, yet the save reports ResultFailed.
    host.faults.Fail("ItemPacketTranslation.Item", std::uint32_t(ResultOutOfMemory));
    CProbeSaver saver;
    saver.script = [](CProbeSaver& s) { EXPECT_FALSE(s.NextSelectedMesh()); };
    EXPECT_EQ(Save(saver), ResultFailed);
}

TEST_F(ItemAccessTest, MeshInstanceOfAMeshVisitsTheSourceMesh) {
    int source = AddMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    int instance = scene.CreateItem("meshInst");
    scene.SetSource(instance, source);
    CProbeSaver saver;
    bool set = false;
    std::vector<float> xs;
    saver.onPoint = [&](CProbeSaver& s) {
        // The -1 values mark a position that was not written, which would then appear in xs in
        // place of 0, 1, 0.
        float p[3] = {-1, -1, -1};
        s.PointPosition(p);
        xs.push_back(p[0]);
    };
    saver.script = [&](CProbeSaver& s) {
        // Setting the instance binds the geometry of its source, so the visits give the source's
        // three points and one triangle.
        set = s.SetItem(host.ItemObject(scene, instance));
        s.VisitPoints();
        s.VisitPolygons();
    };
    EXPECT_EQ(Save(saver), ResultOk);
    EXPECT_TRUE(set);
    EXPECT_EQ(xs, (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(saver.passes[0].polygons, 1);
}

TEST_F(ItemAccessTest, MeshInstanceOfATriangleSurfaceBindsNoMesh) {
    int mesh = AddQuad();
    int surface = scene.CreateItem("triSurf");
    int instance = scene.CreateItem("meshInst");
    scene.SetSource(instance, surface);
    CProbeSaver saver;
    bool set = false;
    saver.script = [&](CProbeSaver& s) {
        // The quad is bound first on purpose of the check: if the instance left the earlier mesh
        // in place, the visits would give 4 points and 1 polygon instead of none. An ASSERT inside
        // the lambda returns from the script only, so the save and the expectations after it still
        // run.
        ASSERT_TRUE(s.SetItem(host.ItemObject(scene, mesh)));
        set = s.SetItem(host.ItemObject(scene, instance));
        s.VisitPoints();
        s.VisitPolygons();
    };
    EXPECT_EQ(Save(saver), ResultOk);
    EXPECT_TRUE(set);
    EXPECT_EQ(saver.passes[0].points, 0);
    EXPECT_EQ(saver.passes[0].polygons, 0);
}

TEST_F(ItemAccessTest, MeshInstanceWithoutSourceCannotBeSet) {
    int instance = scene.CreateItem("meshInst");
    CProbeSaver saver;
    saver.script = [&](CProbeSaver& s) {
        // The refusal is only the return value; the save's status stays ResultOk, so the caller
        // has to look at the answer.
        EXPECT_FALSE(s.SetItem(host.ItemObject(scene, instance)));
    };
    EXPECT_EQ(Save(saver), ResultOk);
}

TEST_F(ItemAccessTest, ChannelsReadTheEditActionOverSetup) {
    int mask = scene.CreateItem("mask");
    ASSERT_TRUE(scene.WriteSetup(mask, "ptag", std::string("Setup")));
    int channel = scene.Types().Type(scene.At(mask).Type()).FindChannel("ptag");
    // The same channel now holds "Setup" in the setup action and "Edited" in the edit action, and
    // the saver must answer with the second. Nothing in this test writes "enable", whose value
    // reads as 1.
    ASSERT_TRUE(scene.Write(mask, scene.Action("edit"), channel, std::string("Edited")));
    CProbeSaver saver;
    std::string tag;
    std::int32_t enable = 0;
    saver.script = [&](CProbeSaver& s) {
        ASSERT_TRUE(s.SetItem(host.ItemObject(scene, mask)));
        const char* text = s.ReadStringChannel("ptag");
        tag = text != nullptr ? text : "(null)";
        enable = s.ReadIntChannel("enable");
    };
    EXPECT_EQ(Save(saver), ResultOk);
    EXPECT_EQ(tag, "Edited");
    EXPECT_EQ(enable, 1);
}

TEST_F(ItemAccessTest, ReadOfAChannelTheItemLacksEndsTheSaveWithTheHostCode) {
    int mesh = AddQuad();
    CProbeSaver saver;
    const char* text = "unchanged";
    double value = -1;
    saver.script = [&](CProbeSaver& s) {
        ASSERT_TRUE(s.SetItem(host.ItemObject(scene, mesh)));
        // A failed read does not stop the script. It answers null or 0.0, replacing the starting
        // values, and the failure comes out as the result of the save.
        text = s.ReadStringChannel("ptag");
        value = s.ReadFloatChannel("max");
    };
    EXPECT_EQ(Save(saver), ResultNotFound);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(value, 0.0);
}

TEST_F(ItemAccessTest, TypeTestsFollowTheHostsTypes) {
    int mesh = AddQuad();
    CProbeSaver saver;
    saver.script = [&](CProbeSaver& s) {
        ASSERT_TRUE(s.SetItem(host.ItemObject(scene, mesh)));
        EXPECT_TRUE(s.ItemIsA("mesh"));
        EXPECT_TRUE(s.ItemIsA("locator"));
        EXPECT_FALSE(s.ItemIsA("mask"));
        EXPECT_EQ(s.ItemType(), scene.Types().CodeOf("mesh"));
        // The status is checked before the unknown type is asked for, because that question turns
        // the save's result into ResultNotFound. A plain "no", as for "mask", leaves it at
        // ResultOk.
        EXPECT_EQ(s.SaveStatus(), ResultOk);
        EXPECT_FALSE(s.ItemIsA("noSuchType"));
    };
    EXPECT_EQ(Save(saver), ResultNotFound);
}

TEST_F(ItemAccessTest, TransformOfALocatorIsItsWorldTransform) {
    int mesh = AddQuad();
    hqhost::Transform moved;
    // The matrix is not symmetric, so a transposed result would be noticed: its second value would
    // be 1 instead of -1.
    moved.matrix = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    moved.position = {1, 2, 3};
    scene.SetTransform(mesh, moved);
    CProbeSaver saver;
    std::array<double, 9> matrix{};
    std::array<double, 3> position{};
    saver.script = [&](CProbeSaver& s) {
        ASSERT_TRUE(s.SetItem(host.ItemObject(scene, mesh)));
        EXPECT_TRUE(s.GetItemTransform(matrix.data(), position.data()));
    };
    EXPECT_EQ(Save(saver), ResultOk);
    EXPECT_EQ(matrix, moved.matrix);
    EXPECT_EQ(position, moved.position);
}

TEST_F(ItemAccessTest, TransformOfAnItemThatIsNoLocatorFails) {
    int mask = scene.CreateItem("mask");
    CProbeSaver saver;
    saver.script = [&](CProbeSaver& s) {
        ASSERT_TRUE(s.SetItem(host.ItemObject(scene, mask)));
        double matrix[9];
        double position[3];
        // A mask is no locator and has no world transform. The call answers false and also fails
        // the save with ResultNoInterface, so it is no harmless probe.
        EXPECT_FALSE(s.GetItemTransform(matrix, position));
    };
    EXPECT_EQ(Save(saver), ResultNoInterface);
}

} // namespace
} // namespace savertest
