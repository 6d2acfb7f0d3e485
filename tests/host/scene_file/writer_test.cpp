/*
 * Checks what a scene's JSON dump contains: the items of a fresh scene, the keys each tested item
 * type gets, and the text form of four-character codes. Each test builds a Scene in memory, dumps
 * it with DumpJson and examines the resulting values, so line breaks and spacing play no part
 * here. The key test runs once per KeysCase, and the list at its instantiation decides which item
 * types are covered.
 */
#include "host/scene_file/scene_file.h"

#include "host/model/four_cc.h"
#include "tests/host/scene_file/fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hqhost {
namespace {

TEST(SceneFileDump, NewSceneListsRenderAndDefaultShader) {
    Scene scene;
    scene.AddDefaultItems();
    SceneJson dump = DumpJson(scene);
    ASSERT_EQ(dump["items"].size(), 2u);
    const SceneJson& render = dump["items"][0];
    EXPECT_EQ(render["type"], "polyRender");
    EXPECT_EQ(render["name"], "Render");
    EXPECT_EQ(render["ident"], "polyRender000");
    EXPECT_TRUE(render["parent"].is_null());
    // Items refer to each other by index: the render item lists 1 as its child, and the shader
    // must name 0 as its parent, so both ends of the link are checked.
    EXPECT_EQ(render["children"], SceneJson::array({1}));
    const SceneJson& shader = dump["items"][1];
    EXPECT_EQ(shader["type"], "defaultShader");
    EXPECT_EQ(shader["parent"], 0);
    // The JSON library turns a list of pairs that start with a string into an object, so this
    // stands for {"effect": "", "image": null}.
    EXPECT_EQ(shader["texture"], SceneJson({{"effect", ""}, {"image", nullptr}}));
    EXPECT_EQ(dump["selection"],
              SceneJson({{"items", SceneJson::array()}, {"vmaps", SceneJson::array()}}));
    // No log book was handed to the dump, and the key is then missing rather than null.
    EXPECT_FALSE(dump.contains("log"));
}

// Keys that do not apply to an item are left out; the ones that do are there.
struct KeysCase {
    const char* type;
    std::vector<const char*> present;
    std::vector<const char*> absent;
};

class SceneFileDumpKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(SceneFileDumpKeys, LeavesOutKeysThatDoNotApply) {
    Scene scene;
    scene.CreateItem(GetParam().type);
    SceneJson item = DumpJson(scene)["items"][0];
    // These six keys belong to an item of each tested type; the case lists name only what differs.
    for (const char* key : {"index", "type", "ident", "name", "parent", "children"}) {
        EXPECT_TRUE(item.contains(key)) << key;
    }
    for (const char* key : GetParam().present) {
        EXPECT_TRUE(item.contains(key)) << key;
    }
    for (const char* key : GetParam().absent) {
        EXPECT_FALSE(item.contains(key)) << key;
    }
}

// The item type doubles as the test's name, so it may appear only once in this list and must
// consist of characters gtest accepts in names.
INSTANTIATE_TEST_SUITE_P(
    Types, SceneFileDumpKeys,
    ::testing::Values(
        KeysCase{
            "polyRender",
            {},
            {"channels", "tags", "links", "texture", "transform", "source", "mesh", "surfaces"}},
        KeysCase{"mesh", {"transform", "mesh"}, {"channels", "texture", "source", "surfaces"}},
        KeysCase{"meshInst", {"transform", "source"}, {"channels", "mesh", "surfaces"}},
        KeysCase{"triSurf", {"transform", "surfaces"}, {"channels", "mesh", "source"}},
        KeysCase{"imageMap", {"channels", "texture"}, {"transform", "mesh", "source"}},
        KeysCase{"videoStill", {"channels"}, {"texture", "transform", "mesh"}}),
    [](const ::testing::TestParamInfo<KeysCase>& param) { return std::string(param.param.type); });

TEST(SceneFileDump, WritesCodesAsTheirFourCharacters) {
    Scene scene;
    int mesh = scene.CreateItem("mesh");
    // The fourth character is a blank, and the dump must keep it: the key is "CUE ", not "CUE".
    scene.SetTag(mesh, Code4("CUE "), "envShaders");
    Mesh& geometry = *scene.At(mesh).GetMesh();
    const double point[3] = {0, 0, 0};
    geometry.AddPoint(point);
    // One corner on point 0 is polygon enough here, because only the codes are examined.
    const std::uint32_t corner = 0;
    geometry.SetPolygonTag(geometry.AddPolygon(Code4("FACE"), &corner, 1), Code4("MATR"), "M");
    geometry.AddMap(Code4("MORF"), "Smile", 3);
    scene.GetSelection().vmaps = {{Code4("TXUV"), "Texture"}};
    SceneJson dump = DumpJson(scene);
    const SceneJson& item = dump["items"][0];
    EXPECT_EQ(item["tags"], SceneJson({{"CUE ", "envShaders"}}));
    EXPECT_EQ(item["mesh"]["polygons"][0]["type"], "FACE");
    EXPECT_EQ(item["mesh"]["polygons"][0]["tags"], SceneJson({{"MATR", "M"}}));
    EXPECT_EQ(item["mesh"]["maps"][0]["type"], "MORF");
    EXPECT_EQ(dump["selection"]["vmaps"][0]["type"], "TXUV");
}

} // namespace
} // namespace hqhost
