/*
 * Checks that a scene survives being written as text and built again. The tests mostly dump the
 * original, build a fresh scene from that text and dump again, so equal texts stand for equal
 * scenes. Since two dumps agree even about something the writer leaves out, other tests ask the
 * rebuilt model for its values directly. Numbers are compared by their bits, and damaged or
 * reordered text is fed to the same builder to see what it refuses or accepts.
 */
#include "host/scene_file/scene_file.h"

#include "host/model/four_cc.h"
#include "host/model/vertex_map.h"
#include "tests/host/scene_file/fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace hqhost {
namespace {

// GoogleTest makes a new fixture object for each test, so a test gets its own freshly filled scene
// and log book and cannot disturb another.
class SceneFileRoundTrip : public ::testing::Test {
protected:
    void SetUp() override { MakeRichScene(original, originalLogs); }

    Scene original;
    LogBook originalLogs;
};

// Equal dumps show that building loses nothing the text holds. A fact missing from both dumps
// would pass here, which is why RebuiltModelHoldsTheSameFacts looks at the model itself.
TEST_F(SceneFileRoundTrip, TextFormGivesTheSameDump) {
    std::string text = DumpSceneText(original, &originalLogs);
    Scene rebuilt;
    LogBook logs;
    BuildSceneFromText(text, rebuilt, &logs);
    EXPECT_EQ(DumpSceneText(rebuilt, &logs), text);
}

// The keys of every object in the order given by order(the key the object is under, its keys).
using KeyOrder = std::function<void(const std::string& under, std::vector<std::string>& keys)>;
// Rebuilds the value from the leaves up, asking order at each object for the sequence of its keys.
// The order function may permute the keys but must not invent one, since value.at would throw on
// it, and a key it drops is lost from the result.
SceneJson Reordered(const SceneJson& value, const std::string& under, const KeyOrder& order) {
    if (value.is_array()) {
        SceneJson out = SceneJson::array();
        for (const SceneJson& element : value) {
            // Elements inherit the key of their array, so each object in the "maps" array is
            // handed to order as being under "maps". The root is under the empty string that the
            // caller passes.
            out.push_back(Reordered(element, under, order));
        }
        return out;
    }
    if (!value.is_object()) {
        return value;
    }
    std::vector<std::string> keys;
    for (const auto& member : value.items()) {
        keys.push_back(member.key());
    }
    order(under, keys);
    SceneJson out = SceneJson::object();
    for (const std::string& key : keys) {
        // An ordered JSON object appends a new key at its end, so the sequence of these
        // assignments becomes the sequence in the text.
        out[key] = Reordered(value.at(key), key, order);
    }
    return out;
}

// Keys may come in any order: a mesh before its item's type, polygons before points, maps before
// both, a map's values before its dimension or its polygon values before its point values.
TEST_F(SceneFileRoundTrip, KeysInAnyOrderBuildTheSameScene) {
    // The expected text comes from the scene in its usual order. The rebuilt scene is dumped the
    // same way, so neither the shuffled keys nor the spacing of the shuffled text affects the
    // comparison.
    const std::string text = DumpSceneText(original, &originalLogs);
    const auto reverse = [](std::vector<std::string>& keys) {
        std::reverse(keys.begin(), keys.end());
    };
    const auto move = [](std::vector<std::string>& keys, const char* key, std::size_t to) {
        const auto at = std::find(keys.begin(), keys.end(), key);
        // Guards the erase below, which must not be given end(). It also fails the test when a map
        // lacks the key, so a case cannot pass without having moved anything.
        ASSERT_NE(at, keys.end()) << key;
        keys.erase(at);
        // The list is one shorter after the erase, so the target is clamped. With five keys and to
        // = 5, four remain and min(5, 4) inserts at the end; to = 0 inserts at the front.
        keys.insert(keys.begin() + std::ptrdiff_t(std::min(to, keys.size())), key);
    };
    const struct {
        const char* name;
        KeyOrder order;
    } cases[] = {
        {"every object reversed",
         [&](const std::string&, std::vector<std::string>& keys) { reverse(keys); }},
        {"every object but the items reversed",
         [&](const std::string& under, std::vector<std::string>& keys) {
             // Item objects keep their own key order here, while the objects nested in them are
             // still reversed. This tries a reversed mesh separately from a reversed item.
             if (under != "items") {
                 reverse(keys);
             }
         }},
        {"a map's dimension last",
         [&](const std::string& under, std::vector<std::string>& keys) {
             if (under == "maps") {
                 move(keys, "dimension", keys.size());
             }
         }},
        {"a map's polygon values first",
         [&](const std::string& under, std::vector<std::string>& keys) {
             if (under == "maps") {
                 move(keys, "polygons", 0);
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene rebuilt;
        LogBook logs;
        BuildSceneFromText(Reordered(DumpJson(original, &originalLogs), "", c.order).dump(),
                           rebuilt, &logs);
        EXPECT_EQ(DumpSceneText(rebuilt, &logs), text);
    }
}

// Every cut of a valid file is refused with a SceneFileError; none reads past the text or
// leaves a half-built scene.
TEST_F(SceneFileRoundTrip, EveryPrefixOfAFileIsRefusedCleanly) {
    std::string text = DumpSceneText(original, &originalLogs);
    // A cut that loses just trailing blanks or newlines still holds a complete value and would be
    // accepted, so the loop must stop before it. For "{}\n" the last other character is at 1, end
    // is 2, and lengths 0 and 1 are tried.
    std::size_t end = text.find_last_not_of(" \n") + 1;
    for (std::size_t length = 0; length < end; ++length) {
        std::string prefix = text.substr(0, length);
        Scene scene;
        LogBook logs;
        EXPECT_THROW(BuildSceneFromText(prefix, scene, &logs), SceneFileError) << length;
        // The scene and log book were empty before the call and must still be empty after the
        // throw, however far reading got before the cut.
        EXPECT_EQ(scene.ItemCount(), 0u) << length;
        EXPECT_EQ(logs.EntryCount(), 0u) << length;
    }
}

TEST_F(SceneFileRoundTrip, RebuiltModelHoldsTheSameFacts) {
    Scene rebuilt;
    BuildSceneFromText(DumpSceneText(original), rebuilt);
    ASSERT_EQ(rebuilt.ItemCount(), original.ItemCount());
    // Items are matched by index, and parents and children are compared between the two scenes, so
    // the rebuilt scene must keep the item order as well as the contents.
    for (int i = 0; i < int(original.ItemCount()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rebuilt.At(i).Ident(), original.At(i).Ident());
        EXPECT_EQ(rebuilt.At(i).Parent(), original.At(i).Parent());
        EXPECT_EQ(rebuilt.At(i).Children(), original.At(i).Children());
        EXPECT_EQ(rebuilt.At(i).Tags(), original.At(i).Tags());
        EXPECT_EQ(rebuilt.Image(i), original.Image(i));
    }
    // These numbers, and the 7 and 8 below, are positions in the scene MakeRichScene builds.
    // Adding or moving an item there before them means changing them here.
    const int image = 4, locator = 5, clip = 6;
    // Vector equality checks the order of the links too: the locator must come before the clip.
    EXPECT_EQ(rebuilt.At(image).Links(rebuilt.FindGraph("shadeLoc")),
              (std::vector<int>{locator, clip}));
    EXPECT_EQ(std::get<std::string>(rebuilt.Read(clip, 0, 0)), "C:/maps/skin.png");
    const Mesh& mesh = *rebuilt.At(7).GetMesh();
    EXPECT_TRUE(mesh.PolygonFlag(1));
    EXPECT_EQ(*mesh.PolygonTag(1, Code4("PART")), "Ear");
    float value[2] = {};
    // The three lookups expect three different sources, so a rebuilt map must keep apart a value
    // set for a polygon's corner, one taken from the point, and no value at all.
    EXPECT_EQ(mesh.PolygonValue(0, 1, 4, value), CornerValueSource::Polygon);
    EXPECT_EQ(mesh.PolygonValue(0, 0, 0, value), CornerValueSource::Point);
    EXPECT_EQ(mesh.PolygonValue(0, 0, 1, value), CornerValueSource::None);
    EXPECT_EQ(rebuilt.At(8).Source(), 7);
    ASSERT_EQ(rebuilt.ChannelLinks().size(), 1u);
    EXPECT_EQ(rebuilt.GraphName(rebuilt.ChannelLinks()[0].graph), "chanMods");
    EXPECT_EQ(rebuilt.ChannelLinks()[0].toItem, image);
}

// Every double and float that JSON cannot write as it stands, or that a careless writer
// rounds, must come back with the same bits.
struct NumberCase {
    const char* name;
    double value;
    // Given separately because a cast of value would not reach the float's own limits: 5e-324 cast
    // to float is 0, whereas FLT_TRUE_MIN is the smallest float above zero.
    float single; // the float a map holds for the same case
};

class SceneFileNumbers : public ::testing::TestWithParam<NumberCase> {};

// Sends one value through a channel, a transform's matrix and position, a point and, as a float, a
// map, so a rounding in any of these places shows up.
TEST_P(SceneFileNumbers, SurviveTheTextForm) {
    const double value = GetParam().value;
    const float single = GetParam().single;
    Scene scene;
    int material = scene.CreateItem("advancedMaterial");
    scene.WriteSetup(material, "displace", value);
    int mesh = scene.CreateItem("mesh");
    Transform transform;
    transform.matrix[4] = value;
    transform.position[2] = value;
    scene.SetTransform(mesh, transform);
    Mesh& geometry = *scene.At(mesh).GetMesh();
    const double point[3] = {value, value, value};
    geometry.AddPoint(point);
    std::size_t map = geometry.AddMap(Code4("WGHT"), "Weight", 1);
    geometry.Map(map).SetPointValue(0, &single);

    Scene rebuilt;
    BuildSceneFromText(DumpSceneText(scene), rebuilt);

    // The material was created first and is item 0, the mesh item 1. std::get throws if the
    // channel comes back holding another type, so the whole number 3.0 must return as a double.
    // SameDouble is needed because == takes -0.0 for 0.0 and never matches NaN.
    EXPECT_TRUE(SameDouble(std::get<double>(rebuilt.Read(0, 0, 2)), value));
    EXPECT_TRUE(SameDouble(rebuilt.At(1).WorldTransform().matrix[4], value));
    EXPECT_TRUE(SameDouble(rebuilt.At(1).WorldTransform().position[2], value));
    const Mesh& back = *rebuilt.At(1).GetMesh();
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(SameDouble(back.Position(0)[k], value));
    }
    // A point without a value has a null PointValue, so the zero cases also require that a zero
    // set on purpose comes back as a value rather than as nothing.
    EXPECT_TRUE(SameFloat(back.Map(0).PointValue(0)[0], single));
}

// The last argument names the test instances after their cases. GoogleTest needs these names to be
// unique and free of spaces and punctuation, which a new case must respect.
INSTANTIATE_TEST_SUITE_P(
    Values, SceneFileNumbers,
    ::testing::Values(
        NumberCase{"NegativeZero", -0.0, -0.0f}, NumberCase{"PositiveZero", 0.0, 0.0f},
        NumberCase{"NaN", kNaN, float(kNaN)}, NumberCase{"Infinity", kInf, float(kInf)},
        NumberCase{"MinusInfinity", -kInf, float(-kInf)}, NumberCase{"OneTenth", 0.1, 0.1f},
        NumberCase{"Third", 1.0 / 3.0, 1.0f / 3.0f}, NumberCase{"Largest", DBL_MAX, FLT_MAX},
        NumberCase{"SmallestNormal", DBL_MIN, FLT_MIN},
        NumberCase{"SmallestSubnormal", 5e-324, FLT_TRUE_MIN}, NumberCase{"Whole", 3.0, 3.0f},
        NumberCase{"Negative", -123456.789, -123456.789f}),
    [](const ::testing::TestParamInfo<NumberCase>& param) { return param.param.name; });

// A number written by hand crosses the scene file bit for bit: read into a point, written out and
// read again, it keeps the bits of the double nearest the text, the sign of a zero included (the
// whole number -0 is 0). Whole numbers at 2^53 and beyond round as a double does.
TEST(SceneFileNumbers, TextsOfNumbersComeBackBitForBit) {
    // Halfway cases round to the even neighbour: 9007199254740993 lies between ...992 and ...994
    // and goes down to ...992, while 9007199254740995 lies between ...994 and ...996 and goes up
    // to ...996. The largest unsigned 64-bit number, 18446744073709551615, becomes 2^64.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"-0.0", -0.0},
        {"-0e-5", -0.0},
        {"-0", 0.0},
        {"0.0", 0.0},
        {"5e-324", 5e-324},
        {"1.7976931348623157e308", DBL_MAX},
        {"0.1", 0.1},
        {"9007199254740992", 9007199254740992.0},
        {"9007199254740993", 9007199254740992.0},
        {"9007199254740995", 9007199254740996.0},
        {"18446744073709551615", 18446744073709551615.0},
        {"18446744073709551616", 18446744073709551616.0},
        {"-9223372036854775809", -9223372036854775808.0},
        {"1e-400", 0.0},
        {"\"NaN\"", kNaN},
        {"\"Infinity\"", kInf},
        {"\"-Infinity\"", -kInf},
    };
    for (const auto& c : cases) {
        // The case's text is pasted in unchanged as the first coordinate, so its exact spelling
        // reaches the reader. NaN and the infinities carry their own quotes because JSON has no
        // number for them.
        const std::string text =
            std::string(R"({"items": [{"type": "mesh", "mesh": {"points": [[)") + c.text +
            ", 0, 0]]}}]}";
        Scene first;
        BuildSceneFromText(text, first);
        EXPECT_TRUE(SameDouble(first.At(0).GetMesh()->Position(0)[0], c.value)) << c.text;
        Scene second;
        BuildSceneFromText(DumpSceneText(first), second);
        EXPECT_TRUE(SameDouble(second.At(0).GetMesh()->Position(0)[0], c.value)) << c.text;
        // Once a number has been read, writing it must be stable: a second pass through the text
        // may not change its spelling.
        EXPECT_EQ(DumpSceneText(second), DumpSceneText(first)) << c.text;
    }
}

// Polypaint, the mask and polygroups live in a scene as an "RGBA" map of four values, a "WGHT" map
// and "PART" polygon tags; a scene file carries all three through its text unchanged.
TEST(SceneFilePaint, ColoursMaskAndGroupsSurviveTheTextForm) {
    Scene scene;
    Mesh& mesh = *scene.At(scene.CreateItem("mesh")).GetMesh();
    for (int p = 0; p < 4; ++p) {
        // The bits of p give the corners of a unit square: 0 is (0,0), 1 is (1,0), 2 is (0,1) and
        // 3 is (1,1). The quad therefore lists 0, 1, 3, 2 to go round the edge without crossing
        // itself.
        const double point[3] = {double(p & 1), double(p >> 1), 0};
        mesh.AddPoint(point);
    }
    const std::uint32_t quad[4] = {0, 1, 3, 2};
    const std::uint32_t tri[3] = {0, 1, 3};
    mesh.SetPolygonTag(mesh.AddPolygon(Code4("FACE"), quad, 4), Code4("PART"), "12");
    mesh.SetPolygonTag(mesh.AddPolygon(Code4("FACE"), tri, 3), Code4("PART"), "Ear");
    const std::size_t paint = mesh.AddMap(Code4("RGBA"), "Polypaint", 4);
    const float red[4] = {1, 0, 0, 1}, grey[4] = {0.5f, 0.5f, 0.5f, 1};
    // Points 1 and 2 are left without a colour, so that the check on point 1 below can tell an
    // unset value from a black one.
    mesh.Map(paint).SetPointValue(0, red);
    mesh.Map(paint).SetPointValue(3, grey);
    const std::size_t mask = mesh.AddMap(Code4("WGHT"), "Mask", 1);
    // A third has no exact float, so the mask comes back equal only if the text carries enough
    // digits.
    const float full = 1, some = 1.0f / 3;
    mesh.Map(mask).SetPointValue(1, &full);
    mesh.Map(mask).SetPointValue(2, &some);

    const std::string text = DumpSceneText(scene);
    Scene rebuilt;
    BuildSceneFromText(text, rebuilt);
    const Mesh& back = *rebuilt.At(0).GetMesh();
    EXPECT_EQ(*back.PolygonTag(0, Code4("PART")), "12");
    EXPECT_EQ(*back.PolygonTag(1, Code4("PART")), "Ear");
    const std::size_t backPaint = back.FindMap(Code4("RGBA"), "Polypaint");
    // Stops the test here if the map is gone, before kNone is used as an index. The dimension is
    // checked next because the comparison after it reads four floats.
    ASSERT_NE(backPaint, Mesh::kNone);
    ASSERT_EQ(back.Map(backPaint).Dimension(), 4u);
    EXPECT_EQ(std::vector<float>(back.Map(backPaint).PointValue(3),
                                 back.Map(backPaint).PointValue(3) + 4),
              std::vector<float>(grey, grey + 4));
    EXPECT_EQ(back.Map(backPaint).PointValue(1), nullptr);
    const std::size_t backMask = back.FindMap(Code4("WGHT"), "Mask");
    ASSERT_NE(backMask, Mesh::kNone);
    EXPECT_EQ(back.Map(backMask).PointValue(2)[0], some);
    EXPECT_EQ(DumpSceneText(rebuilt), text);
}

} // namespace
} // namespace hqhost
