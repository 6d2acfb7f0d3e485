#include "host/scene_file.h"

#include "host/model/four_cc.h"
#include "tests/host/scene_file_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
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

// A container stays on one line when its one-line form fits in what is left of the 100 columns
// after the indentation and the key; the writer decides this before it has seen the whole
// container, so the cases sit on either side of the limit, at the top and one level in.
TEST(SceneFileText, BreaksAContainerExactlyWhenItPassesTheLineWidth) {
    const auto x = [](std::size_t count) { return std::string(count, 'x'); };
    const struct {
        const char* what;
        std::string json;
        std::string text;
    } cases[] = {
        {"fills the line", "[\"" + x(96) + "\"]", "[\"" + x(96) + "\"]\n"},
        {"one column too many", "[\"" + x(97) + "\"]", "[\n  \"" + x(97) + "\"\n]\n"},
        {"inner fits at its indentation", "[[\"" + x(94) + "\"], 1]",
         "[\n  [\"" + x(94) + "\"],\n  1\n]\n"},
        {"inner one column too many", "[[\"" + x(95) + "\"], 1]",
         "[\n  [\n    \"" + x(95) + "\"\n  ],\n  1\n]\n"},
        {"members after a broken one", "{\"a\": [1, 2], \"b\": \"" + x(95) + "\"}",
         "{\n  \"a\": [1, 2],\n  \"b\": \"" + x(95) + "\"\n}\n"},
        {"no room left after the key", "{\"" + x(96) + "\": {}}",
         "{\n  \"" + x(96) + "\": {\n\n  }\n}\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SceneFileText(ParseSceneText(c.json)), c.text) << c.what;
}

TEST(SceneFileText, AStreamGetsTheSameTextAndAFailedOneIsReported) {
    Scene scene;
    LogBook logs;
    MakeRichScene(scene, logs);
    std::ostringstream good;
    EXPECT_TRUE(WriteSceneText(good, scene, &logs));
    EXPECT_EQ(good.str(), DumpSceneText(scene, &logs));
    std::ostringstream failed;
    failed.setstate(std::ios::badbit);
    EXPECT_FALSE(WriteSceneText(failed, scene, &logs));
}

} // namespace
} // namespace hqhost
