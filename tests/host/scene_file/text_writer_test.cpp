#include "host/scene_file/text_writer.h"

#include "host/model/four_cc.h"
#include "host/model/vertex_map.h"
#include "host/scene_file/scene_file.h"
#include "tests/host/scene_file/fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace hqhost {
namespace {

void Replay(const SceneJson& value, scene_file::JsonTextWriter& out) {
    if (value.is_object()) {
        out.BeginObject();
        for (const auto& member : value.items()) {
            out.Key(member.key());
            Replay(member.value(), out);
        }
        out.End();
    } else if (value.is_array()) {
        out.BeginArray();
        for (const SceneJson& element : value) {
            Replay(element, out);
        }
        out.End();
    } else if (value.is_string()) {
        out.String(value.get_ref<const std::string&>());
    } else if (value.is_boolean()) {
        out.Bool(value.get<bool>());
    } else if (value.is_number_unsigned()) {
        out.Unsigned(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        out.Integer(value.get<std::int64_t>());
    } else if (value.is_number_float()) {
        out.Double(value.get<double>());
    } else {
        out.Null();
    }
}

// The text the writer lays out for a value of the JSON library's.
std::string Laid(const SceneJson& value) {
    std::string text;
    scene_file::JsonTextWriter writer(
        [](void* context, const char* data, std::size_t size) {
            static_cast<std::string*>(context)->append(data, size);
            return true;
        },
        &text);
    Replay(value, writer);
    EXPECT_TRUE(writer.Finish());
    return text;
}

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

TEST(SceneFileText, ReplacesBytesThatAreNotUtf8) {
    Scene scene;
    scene.SetName(scene.CreateItem("mesh"), "caf\xE9");
    const std::string text = DumpSceneText(scene);
    EXPECT_NE(text.find("\"name\": \"caf\xEF\xBF\xBD\""), std::string::npos);
    Scene rebuilt;
    BuildSceneFromText(text, rebuilt);
    EXPECT_EQ(rebuilt.At(0).Name(), "caf\xEF\xBF\xBD");
}

TEST(SceneFileText, KeepsShortContainersOnOneLine) {
    Scene scene;
    scene.AddDefaultItems();
    std::string text = DumpSceneText(scene);
    EXPECT_NE(text.find("\"texture\": {\"effect\": \"\", \"image\": null}"), std::string::npos)
        << text;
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
        {"unfinished inner too long as well", "[[\"" + x(97) + "\", 1]]",
         "[\n  [\n    \"" + x(97) + "\",\n    1\n  ]\n]\n"},
        {"members after a broken one", "{\"a\": [1, 2], \"b\": \"" + x(95) + "\"}",
         "{\n  \"a\": [1, 2],\n  \"b\": \"" + x(95) + "\"\n}\n"},
        {"no room left after the key", "{\"" + x(96) + "\": {}}",
         "{\n  \"" + x(96) + "\": {\n\n  }\n}\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Laid(SceneJson::parse(c.json)), c.text) << c.what;
    }
}

// The writer keeps the text of recent doubles and of recent floats, in tables smaller than a
// mesh's values: numbers that share an entry, numbers that come back after
// being pushed out, zeros of both signs and texts too long to keep must each be written as the
// library writes them alone.
TEST(SceneFileText, RepeatedNumbersAreWrittenAsTheFirstTime) {
    // Neighbouring doubles differ only in their last bits, their negatives only in the first.
    std::vector<double> values = {
        0.0, -0.0, 0.5, -2.2250738585072014e-308, 1e+300, -1.2345678901234567e-300};
    for (int round = 0; round < 2; ++round) {
        for (double v = 1.0; v < 1.0 + 20000 * std::ldexp(1.0, -52); v = std::nextafter(v, 2.0)) {
            values.push_back(v);
            values.push_back(-v);
        }
    }
    SceneJson array = SceneJson::array();
    for (double value : values) {
        array.push_back(value);
    }
    std::istringstream lines(Laid(array));
    std::string line;
    std::getline(lines, line);
    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_TRUE(std::getline(lines, line));
        ASSERT_EQ(line, "  " + SceneJson(values[i]).dump() + (i + 1 < values.size() ? "," : ""))
            << "value " << i;
    }

    Scene scene;
    Mesh& mesh = *scene.At(scene.CreateItem("mesh")).GetMesh();
    const double origin[3] = {0, 0, 0};
    std::vector<float> weights;
    float weight = 0.5f;
    for (int i = 0; i < 40000; ++i) {
        weights.push_back(i % 3 == 0 ? -0.0f : i % 20000 == 0 ? 0.0f : weight);
        weight = i == 20000 ? 0.5f : std::nextafter(weight, 1.0f);
        mesh.AddPoint(origin);
    }
    std::size_t map = mesh.AddMap(Code4("WGHT"), "Mask", 1);
    for (std::size_t p = 0; p < weights.size(); ++p) {
        mesh.Map(map).SetPointValue(p, &weights[p]);
    }
    Scene rebuilt;
    BuildSceneFromText(DumpSceneText(scene), rebuilt);
    const VertexMap& read = rebuilt.At(0).GetMesh()->Map(0);
    for (std::size_t p = 0; p < weights.size(); ++p) {
        ASSERT_TRUE(SameFloat(*read.PointValue(p), weights[p])) << "point " << p;
    }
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
