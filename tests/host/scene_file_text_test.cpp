#include "host/scene_file.h"

#include "host/model/four_cc.h"
#include "tests/host/scene_file_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace hqhost {
namespace {

TEST(SceneFileText, WritesSpecialNumbersAsTheFormatSays) {
    Scene scene;
    int mesh = scene.CreateItem("mesh");
    const double point[3] = {-0.0, kNaN, -kInf};
    scene.At(mesh).GetMesh()->AddPoint(point);
    std::size_t map = scene.At(mesh).GetMesh()->AddMap(Code4("TXUV"), "Texture", 2);
    const float uv[2] = {0.1f, std::numeric_limits<float>::infinity()};
    scene.At(mesh).GetMesh()->Map(map).SetPointValue(0, uv);
    std::string text = DumpSceneText(scene);
    EXPECT_NE(text.find("[-0.0, \"NaN\", \"-Infinity\"]"), std::string::npos) << text;
    // A float is written in its own shortest form, not as the double it widens to.
    EXPECT_NE(text.find("\"0\": [0.1, \"Infinity\"]"), std::string::npos) << text;
}

TEST(SceneFileText, ReplacesBytesThatAreNotUtf8AndTheValueKeepsThem) {
    Scene scene;
    scene.SetName(scene.CreateItem("mesh"), "caf\xE9");
    EXPECT_NE(DumpSceneText(scene).find("\"name\": \"caf\xEF\xBF\xBD\""), std::string::npos);
    Scene rebuilt;
    BuildScene(DumpScene(scene), rebuilt);
    EXPECT_EQ(rebuilt.At(0).Name(), "caf\xE9");
}

TEST(SceneFileText, KeepsShortContainersOnOneLine) {
    Scene scene;
    scene.AddDefaultItems();
    std::string text = DumpSceneText(scene);
    EXPECT_NE(text.find("\"texture\": {\"effect\": \"\", \"image\": null}"), std::string::npos)
        << text;
    EXPECT_EQ(ParseSceneText(text), DumpScene(scene));
}

} // namespace
} // namespace hqhost
