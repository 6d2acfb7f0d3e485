/*
 * Builds small scenes from JSON text with BuildSceneFromText and reads them back through Scene,
 * Mesh and LogBook, to pin down how shorthand keys, left-out values and ordering are resolved. An
 * entry's position in "items" is its item index, and links, parents and assertions all rely on
 * that. The two tests of refused input also check the item count, since a failed build must leave
 * the scene as it was.
 */
#include "host/scene_file/scene_file.h"

#include "host/model/four_cc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hqhost {
namespace {

TEST(SceneFileBuild, TextureSetsEffectAndImageLinkAfterOtherLinks) {
    Scene scene;
    BuildSceneFromText(R"({"items": [
        {"type": "imageMap", "links": {"shadeLoc": [1]},
         "texture": {"effect": "diffColor", "image": 2}},
        {"type": "txtrLocator"},
        {"type": "videoStill", "channels": {"setup": {"filename": "skin.png"}}}]})",
                       scene);
    EXPECT_EQ(std::get<std::string>(
                  scene.Evaluate(0, scene.Types().Type(scene.At(0).Type()).FindChannel("effect"))),
              "diffColor");
    // The link to item 1 comes first but leads to a locator, so the image has to be found at the
    // second link, item 2.
    EXPECT_EQ(scene.Image(0), 2);
    EXPECT_EQ(scene.At(0).Links(scene.FindGraph("shadeLoc")), (std::vector<int>{1, 2}));
}

TEST(SceneFileBuild, TextureAgreeingWithChannelsAndLinksIsAccepted) {
    Scene scene;
    BuildSceneFromText(R"({"items": [
        {"type": "imageMap", "channels": {"edit": {"effect": "bump"}},
         "links": {"shadeLoc": [1]}, "texture": {"effect": "bump", "image": 1}},
        {"type": "videoStill"}]})",
                       scene);
    // The link to item 1 already says what "image": 1 says, so the shorthand must not add a second
    // one.
    EXPECT_EQ(scene.Image(0), 1);
    EXPECT_EQ(scene.At(0).Links(scene.FindGraph("shadeLoc")).size(), 1u);
    // The shorthand did not write "setup" behind the channels' back.
    EXPECT_EQ(scene.At(0).Written().size(), 1u);
}

TEST(SceneFileBuild, TextureEffectIgnoresActionsOtherThanSetupAndEdit) {
    Scene scene;
    BuildSceneFromText(R"({"items": [{"type": "imageMap", "channels": {"pose": {"effect": "bump"}},
                                      "texture": {"effect": "diffColor"}}]})",
                       scene);
    int effect = scene.Types().Type(scene.At(0).Type()).FindChannel("effect");
    // "bump" under "pose" is no conflict with "diffColor": the shorthand's value goes to action 0
    // and "pose" keeps its own.
    EXPECT_EQ(std::get<std::string>(scene.Read(0, 0, effect)), "diffColor");
    EXPECT_EQ(std::get<std::string>(scene.Read(0, scene.FindAction("pose"), effect)), "bump");
}

TEST(SceneFileBuild, ChecksTheLogEvenWithoutALogBook) {
    Scene scene;
    EXPECT_THROW(
        BuildSceneFromText(R"({"items": [{"type": "mesh"}], "log": [{"type": "info"}]})", scene),
        SceneFileError);
    // Item 0 is valid, yet the log's fault must keep it out. The still empty scene can then take
    // the second build.
    EXPECT_EQ(scene.ItemCount(), 0u);
    BuildSceneFromText(R"({"items": [{"type": "mesh"}], "log": [{"text": "kept nowhere"}]})",
                       scene);
    EXPECT_EQ(scene.ItemCount(), 1u);
}

TEST(SceneFileBuild, ChildrenGiveTheOrderAndParentAloneAppends) {
    Scene scene;
    BuildSceneFromText(R"({"items": [
        {"type": "polyRender", "children": [3, 1]},
        {"type": "mask"},
        {"type": "locator"},
        {"type": "mask", "parent": 0},
        {"type": "mesh", "parent": 2},
        {"type": "mesh", "parent": 2}]})",
                       scene);
    // Item 3 is both listed and names its parent, which must not add it twice. Item 1 gets its
    // parent from the list alone.
    EXPECT_EQ(scene.At(0).Children(), (std::vector<int>{3, 1}));
    EXPECT_EQ(scene.At(1).Parent(), 0);
    EXPECT_EQ(scene.At(2).Children(), (std::vector<int>{4, 5}));
}

TEST(SceneFileBuild, FillsWhatAShortDescriptionLeavesOut) {
    Scene scene;
    LogBook logs;
    BuildSceneFromText(R"({"items": [
        {"type": "mesh", "name": "Cube",
         "mesh": {"points": [[0, 0, 0], [1, 0, 0], [1, 1, 0]],
                  "polygons": [{"vertices": [0, 1, 2]}],
                  "maps": [{"type": "TXUV", "name": "Texture", "points": {"2": [1, 1]}}]}}],
        "log": [{"text": "hello"}]})",
                       scene, &logs);
    // The ident is made from the type name and a counter.
    EXPECT_EQ(scene.At(0).Ident(), "mesh000");
    const Mesh& mesh = *scene.At(0).GetMesh();
    EXPECT_EQ(mesh.PolygonType(0), Code4("FACE"));
    EXPECT_EQ(mesh.Map(0).Dimension(), 2u);
    EXPECT_EQ(mesh.Map(0).PointValue(2)[1], 1.0f);
    std::size_t status = logs.FindLog("io-status");
    ASSERT_NE(status, LogBook::kNone);
    ASSERT_EQ(logs.LogAt(status).entries.size(), 1u);
    // An entry without a type or subsystem gets type 1 and goes to "io-status".
    EXPECT_EQ(logs.EntryAt(logs.LogAt(status).entries[0]).type, 1);
}

TEST(SceneFileBuild, RefusesASceneThatAlreadyHoldsItems) {
    Scene scene;
    scene.AddDefaultItems();
    EXPECT_THROW(BuildSceneFromText(R"({"items": []})", scene), SceneFileError);
    EXPECT_EQ(scene.ItemCount(), 2u);
}

} // namespace
} // namespace hqhost
