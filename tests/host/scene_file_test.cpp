#include "host/scene_file.h"

#include "host/model/four_cc.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

namespace hqhost {
namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The same bits, so that -0.0 differs from 0.0; any NaN equals any NaN.
bool SameDouble(double a, double b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameFloat(float a, float b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A scene with something of every kind the file holds: the default render and shader, a
// material group with an image map, its texture locator and clip, a mesh with tags, a flagged
// polygon and two maps, an instance, a triangle surface, a custom action, tags, a second graph,
// a channel link, a selection, and log entries of three types with children.
void MakeRichScene(Scene& scene, LogBook& logs) {
    scene.AddDefaultItems(); // 0 polyRender, 1 defaultShader
    int mask = scene.CreateItem("mask");
    scene.SetName(mask, "Material");
    scene.SetParent(mask, 0, 0);
    scene.WriteSetup(mask, "ptag", std::string("Default"));
    int material = scene.CreateItem("advancedMaterial");
    scene.SetParent(material, mask);
    scene.WriteSetup(material, "displace", -0.0);
    int edit = scene.Action("edit");
    scene.Write(material, edit, scene.Types().Type(scene.At(material).Type()).FindChannel("enable"),
                std::int32_t(0));
    int pose = scene.Action("pose");
    scene.Write(material, pose,
                scene.Types().Type(scene.At(material).Type()).FindChannel("displace"), kInf);
    int image = scene.CreateItem("imageMap");
    scene.SetParent(image, mask);
    int locator = scene.CreateItem("txtrLocator");
    scene.WriteSetup(locator, "uvMap", std::string("Texture"));
    scene.AddLink(scene.FindGraph("shadeLoc"), image, locator);
    int clip = scene.CreateImageClip("C:/maps/skin.png");
    scene.SetEffect(image, "diffColor");
    scene.SetImage(image, clip);
    scene.WriteSetup(image, "max", kNaN);

    int mesh = scene.CreateItem("mesh");
    scene.SetName(mesh, "Bust");
    scene.SetTag(mesh, Code4("CUE "), "envShaders");
    scene.AddLink(scene.FindGraph("shadeLoc"), mask, mesh);
    scene.AddLink(scene.AddGraph("deformers"), mesh, locator);
    Transform transform;
    transform.matrix = {1, 0, 0, 0, -0.0, 1, 0, -1, 0};
    transform.position = {0.5, -kInf, 1e-300};
    scene.SetTransform(mesh, transform);
    Mesh& geometry = *scene.At(mesh).GetMesh();
    const double points[5][3] = {
        {0.0, -0.0, -0.0}, {1, 0, 0}, {1, 1, 0.1}, {0, 1, kNaN}, {DBL_MAX, -DBL_MIN, 5e-324}};
    for (const auto& point : points)
        geometry.AddPoint(point);
    const std::uint32_t quad[4] = {0, 1, 2, 3};
    const std::uint32_t tri[3] = {1, 4, 2};
    std::size_t face = geometry.AddPolygon(Code4("FACE"), quad, 4);
    std::size_t flagged = geometry.AddPolygon(Code4("SUBD"), tri, 3, true);
    geometry.SetPolygonTag(face, Code4("MATR"), "Default");
    geometry.SetPolygonTag(flagged, Code4("PART"), "Ear");
    geometry.SetPolygonTag(flagged, Code4("MATR"), "Skin");
    std::size_t uv = geometry.AddMap(Code4("TXUV"), "Texture", 2);
    const float a[2] = {0.25f, 0.75f}, b[2] = {-0.0f, 0.1f}, c[2] = {FLT_MAX, FLT_TRUE_MIN};
    geometry.Map(uv).SetPointValue(0, a);
    geometry.Map(uv).SetPointValue(4, c);
    geometry.SetPolygonValue(uv, flagged, 4, b);
    std::size_t morph = geometry.AddMap(Code4("MORF"), "Smile", 3);
    const float offset[3] = {0.5f, std::numeric_limits<float>::infinity(), 1e-3f};
    geometry.Map(morph).SetPointValue(2, offset);

    int instance = scene.CreateItem("meshInst");
    scene.SetSource(instance, mesh);
    scene.SetParent(instance, mesh);

    int surface = scene.CreateItem("triSurf");
    TriangleSurface one;
    one.pointCount = 3;
    one.triangles = {0, 1, 2};
    one.features.push_back({Code4("OPOS"), "position", 3, {0, 0, 0, 1, 0, 0, 0, -0.0f, 1}});
    scene.At(surface).Surface()->surfaces.push_back(one);
    scene.At(surface).Surface()->surfaces.push_back({});

    ChannelLink drive;
    drive.graph = scene.AddGraph("chanMods");
    drive.fromItem = material;
    drive.fromChannel = scene.Types().Type(scene.At(material).Type()).FindChannel("displace");
    drive.toItem = image;
    drive.toChannel = scene.Types().Type(scene.At(image).Type()).FindChannel("min");
    scene.AddChannelLink(drive);

    scene.GetSelection().items = {mesh, instance};
    scene.GetSelection().vmaps = {{Code4("MORF"), "Smile"}, {Code4("TXUV"), "Texture"}};

    std::size_t status = logs.AddLog("io-status");
    std::size_t heading = logs.NewEntry(1, "tesk ZBrush: load/save");
    logs.AddChild(heading, logs.NewEntry(1, "GoZ recognized."));
    logs.AddChild(heading, logs.NewEntry(2, "cannot open \"skin.png\""));
    logs.AddToLog(status, heading);
    logs.AddToLog(logs.AddLog("other"), logs.NewEntry(7, "seven"));
}

class SceneFileRoundTrip : public ::testing::Test {
protected:
    void SetUp() override { MakeRichScene(original, originalLogs); }

    Scene original;
    LogBook originalLogs;
};

TEST_F(SceneFileRoundTrip, DumpBuildDumpGivesTheSameDump) {
    SceneJson first = DumpScene(original, &originalLogs);
    Scene rebuilt;
    LogBook logs;
    BuildScene(first, rebuilt, &logs);
    EXPECT_EQ(DumpScene(rebuilt, &logs), first);
}

TEST_F(SceneFileRoundTrip, TextFormGivesTheSameDump) {
    std::string text = DumpSceneText(original, &originalLogs);
    Scene rebuilt;
    LogBook logs;
    BuildSceneFromText(text, rebuilt, &logs);
    EXPECT_EQ(DumpSceneText(rebuilt, &logs), text);
}

// Every cut of a valid file is refused with a SceneFileError; none reads past the text or
// leaves a half-built scene.
TEST_F(SceneFileRoundTrip, EveryPrefixOfAFileIsRefusedCleanly) {
    std::string text = DumpSceneText(original, &originalLogs);
    std::size_t end = text.find_last_not_of(" \n") + 1;
    for (std::size_t length = 0; length < end; ++length) {
        std::string prefix = text.substr(0, length);
        Scene scene;
        LogBook logs;
        EXPECT_THROW(BuildSceneFromText(prefix, scene, &logs), SceneFileError) << length;
        EXPECT_EQ(scene.ItemCount(), 0u) << length;
        EXPECT_EQ(logs.EntryCount(), 0u) << length;
    }
}

TEST_F(SceneFileRoundTrip, RebuiltModelHoldsTheSameFacts) {
    Scene rebuilt;
    BuildSceneFromText(DumpSceneText(original), rebuilt);
    ASSERT_EQ(rebuilt.ItemCount(), original.ItemCount());
    for (int i = 0; i < int(original.ItemCount()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rebuilt.At(i).Ident(), original.At(i).Ident());
        EXPECT_EQ(rebuilt.At(i).Parent(), original.At(i).Parent());
        EXPECT_EQ(rebuilt.At(i).Children(), original.At(i).Children());
        EXPECT_EQ(rebuilt.At(i).Tags(), original.At(i).Tags());
        EXPECT_EQ(rebuilt.Image(i), original.Image(i));
    }
    const int image = 4, locator = 5, clip = 6;
    EXPECT_EQ(rebuilt.At(image).Links(rebuilt.FindGraph("shadeLoc")),
              (std::vector<int>{locator, clip}));
    EXPECT_EQ(std::get<std::string>(rebuilt.Read(clip, 0, 0)), "C:/maps/skin.png");
    const Mesh& mesh = *rebuilt.At(7).GetMesh();
    EXPECT_TRUE(mesh.PolygonFlag(1));
    EXPECT_EQ(*mesh.PolygonTag(1, Code4("PART")), "Ear");
    float value[2] = {};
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
    float single; // the float a map holds for the same case
};

class SceneFileNumbers : public ::testing::TestWithParam<NumberCase> {};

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

    EXPECT_TRUE(SameDouble(std::get<double>(rebuilt.Read(0, 0, 2)), value));
    EXPECT_TRUE(SameDouble(rebuilt.At(1).WorldTransform().matrix[4], value));
    EXPECT_TRUE(SameDouble(rebuilt.At(1).WorldTransform().position[2], value));
    const Mesh& back = *rebuilt.At(1).GetMesh();
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(SameDouble(back.Position(0)[k], value));
    EXPECT_TRUE(SameFloat(back.Map(0).PointValue(0)[0], single));
}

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

TEST(SceneFileDump, NewSceneListsRenderAndDefaultShader) {
    Scene scene;
    scene.AddDefaultItems();
    SceneJson dump = DumpScene(scene);
    ASSERT_EQ(dump["items"].size(), 2u);
    const SceneJson& render = dump["items"][0];
    EXPECT_EQ(render["type"], "polyRender");
    EXPECT_EQ(render["name"], "Render");
    EXPECT_EQ(render["ident"], "polyRender000");
    EXPECT_TRUE(render["parent"].is_null());
    EXPECT_EQ(render["children"], SceneJson::array({1}));
    const SceneJson& shader = dump["items"][1];
    EXPECT_EQ(shader["type"], "defaultShader");
    EXPECT_EQ(shader["parent"], 0);
    EXPECT_EQ(shader["texture"], SceneJson({{"effect", ""}, {"image", nullptr}}));
    EXPECT_EQ(dump["selection"],
              SceneJson({{"items", SceneJson::array()}, {"vmaps", SceneJson::array()}}));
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
    SceneJson item = DumpScene(scene)["items"][0];
    for (const char* key : {"index", "type", "ident", "name", "parent", "children"})
        EXPECT_TRUE(item.contains(key)) << key;
    for (const char* key : GetParam().present)
        EXPECT_TRUE(item.contains(key)) << key;
    for (const char* key : GetParam().absent)
        EXPECT_FALSE(item.contains(key)) << key;
}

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
    scene.SetTag(mesh, Code4("CUE "), "envShaders");
    Mesh& geometry = *scene.At(mesh).GetMesh();
    const double point[3] = {0, 0, 0};
    geometry.AddPoint(point);
    const std::uint32_t corner = 0;
    geometry.SetPolygonTag(geometry.AddPolygon(Code4("FACE"), &corner, 1), Code4("MATR"), "M");
    geometry.AddMap(Code4("MORF"), "Smile", 3);
    scene.GetSelection().vmaps = {{Code4("TXUV"), "Texture"}};
    SceneJson dump = DumpScene(scene);
    const SceneJson& item = dump["items"][0];
    EXPECT_EQ(item["tags"], SceneJson({{"CUE ", "envShaders"}}));
    EXPECT_EQ(item["mesh"]["polygons"][0]["type"], "FACE");
    EXPECT_EQ(item["mesh"]["polygons"][0]["tags"], SceneJson({{"MATR", "M"}}));
    EXPECT_EQ(item["mesh"]["maps"][0]["type"], "MORF");
    EXPECT_EQ(dump["selection"]["vmaps"][0]["type"], "TXUV");
}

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
    EXPECT_EQ(std::get<std::string>(scene.Read(0, 0, effect)), "diffColor");
    EXPECT_EQ(std::get<std::string>(scene.Read(0, scene.FindAction("pose"), effect)), "bump");
}

TEST(SceneFileBuild, ChecksTheLogEvenWithoutALogBook) {
    Scene scene;
    EXPECT_THROW(
        BuildSceneFromText(R"({"items": [{"type": "mesh"}], "log": [{"type": "info"}]})", scene),
        SceneFileError);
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
    EXPECT_EQ(scene.At(0).Ident(), "mesh000");
    const Mesh& mesh = *scene.At(0).GetMesh();
    EXPECT_EQ(mesh.PolygonType(0), Code4("FACE"));
    EXPECT_EQ(mesh.Map(0).Dimension(), 2u);
    EXPECT_EQ(mesh.Map(0).PointValue(2)[1], 1.0f);
    std::size_t status = logs.FindLog("io-status");
    ASSERT_NE(status, LogBook::kNone);
    ASSERT_EQ(logs.LogAt(status).entries.size(), 1u);
    EXPECT_EQ(logs.EntryAt(logs.LogAt(status).entries[0]).type, 1);
}

TEST(SceneFileBuild, RefusesASceneThatAlreadyHoldsItems) {
    Scene scene;
    scene.AddDefaultItems();
    EXPECT_THROW(BuildSceneFromText(R"({"items": []})", scene), SceneFileError);
    EXPECT_EQ(scene.ItemCount(), 2u);
}

// Bad input: each gives an error naming the place and the problem, and leaves the scene and
// the log as they were.
struct BadCase {
    const char* name;
    const char* text;
    const char* message; // the error message, or its start up to the end of the place
};

class SceneFileBadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(SceneFileBadInput, GivesAClearErrorAndBuildsNothing) {
    Scene scene;
    LogBook logs;
    std::size_t entries = logs.EntryCount();
    try {
        BuildSceneFromText(GetParam().text, scene, &logs);
        FAIL() << "no error for " << GetParam().text;
    } catch (const SceneFileError& error) {
        EXPECT_EQ(std::string(error.what()).substr(0, std::strlen(GetParam().message)),
                  GetParam().message);
    }
    EXPECT_EQ(scene.ItemCount(), 0u);
    EXPECT_EQ(logs.EntryCount(), entries);
    EXPECT_TRUE(scene.GetSelection().items.empty());
}

const char* const kQuadMesh = R"({"items": [{"type": "mesh", "mesh": {
    "points": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]],
    "polygons": [{"vertices": [0, 1, 2, 3]}, {"vertices": [0, 1, 2]}],
    "maps": [MAPS]}}]})";

std::string WithMaps(const std::string& maps) {
    std::string text = kQuadMesh;
    return text.replace(text.find("MAPS"), 4, maps);
}

const std::string kBadMapValue = WithMaps(R"({"type": "TXUV", "name": "T", "points": {"0": [1]}})");
const std::string kBadMapKey =
    WithMaps(R"({"type": "TXUV", "name": "T", "points": {"01": [1, 1]}})");
const std::string kMapPointMissing =
    WithMaps(R"({"type": "TXUV", "name": "T", "points": {"4": [1, 1]}})");
const std::string kNotACorner = WithMaps(
    R"({"type": "TXUV", "name": "T", "polygons": [{"polygon": 1, "point": 3, "value": [0, 0]}]})");
const std::string kNoSuchPolygon = WithMaps(
    R"({"type": "TXUV", "name": "T", "polygons": [{"polygon": 2, "point": 0, "value": [0, 0]}]})");
const std::string kTwoMaps =
    WithMaps(R"({"type": "TXUV", "name": "T"}, {"type": "TXUV", "name": "T", "dimension": 3})");
const std::string kWideMap = WithMaps(R"({"type": "TXUV", "name": "T", "dimension": 100000})");
const std::string kFloatTooLarge =
    WithMaps(R"({"type": "WGHT", "name": "W", "points": {"0": [1e39]}})");

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileBadInput,
    ::testing::Values(
        BadCase{"NotJson", R"({"items": [)", "not valid JSON: parse error at line 1, column 12"},
        BadCase{"NumberTooLarge", R"({"items": [], "x": 1e400})", "not valid JSON"},
        BadCase{"DuplicateKey", R"({"items": [{"type": "mesh", "type": "mask"}]})",
                "the key \"type\" appears twice in one object"},
        BadCase{"NotAnObject", "[]", "expected an object, got an array"},
        BadCase{"NoItems", "{}", "a scene file needs \"items\""},
        BadCase{"UnknownTopKey", R"({"items": [], "itmes": []})", "unknown key \"itmes\""},
        BadCase{"ItemsNotArray", R"({"items": {}})", "items: expected an array, got an object"},
        BadCase{"UnknownItemKey", R"({"items": [{"type": "mesh", "chanels": {}}]})",
                "items[0]: unknown key \"chanels\""},
        BadCase{"NoType", R"({"items": [{"name": "x"}]})", "items[0]: an item needs a \"type\""},
        BadCase{"UnknownType", R"({"items": [{"type": "mseh"}]})",
                "items[0].type: unknown item type \"mseh\""},
        BadCase{"IndexOutOfOrder", R"({"items": [{"index": 1, "type": "mesh"}]})",
                "items[0].index: index 1 at position 0"},
        BadCase{"IndexNegative", R"({"items": [{"index": -1, "type": "mesh"}]})",
                "items[0].index: expected an item index (a whole number from 0), got -1"},
        BadCase{"ParentMissing", R"({"items": [{"type": "mesh", "parent": 5}]})",
                "items[0].parent: item 5 does not exist, the file lists 1 item"},
        BadCase{"ParentNotWhole",
                R"({"items": [{"type": "mesh"}, {"type": "mesh", "parent": 0.5}]})",
                "items[1].parent: expected an item index (a whole number from 0), got 0.5"},
        BadCase{"OwnParent", R"({"items": [{"type": "mesh", "parent": 0}]})",
                "items[0].parent: item 0 cannot be its own parent"},
        BadCase{"ParentCycle",
                R"({"items": [{"type": "mesh", "parent": 1}, {"type": "mesh", "parent": 0}]})",
                "items[1].parent: item 1 cannot be a child of item 0"},
        BadCase{"ChildTwice",
                R"({"items": [{"type": "mesh", "children": [1, 1]}, {"type": "mesh"}]})",
                "items[0].children[1]: item 1 is listed twice"},
        BadCase{"ChildOfTwo",
                R"({"items": [{"type": "mesh", "children": [2]}, {"type": "mesh", "children": [2]},
                   {"type": "mesh"}]})",
                "items[1].children[0]: item 2 is also listed as a child of item 0"},
        BadCase{
            "ChildDisagreesWithParent",
            R"({"items": [{"type": "mesh", "children": [1]}, {"type": "mesh", "parent": null}]})",
            "items[0].children[0]: item 1 is listed here, but its parent is null"},
        BadCase{"ParentNotInChildren",
                R"({"items": [{"type": "mesh", "children": []}, {"type": "mesh", "parent": 0}]})",
                "items[1].parent: the parent is item 0, but its children do not list item 1"},
        BadCase{"EmptyIdent", R"({"items": [{"type": "mesh", "ident": ""}]})",
                "items[0].ident: an ident cannot be empty"},
        BadCase{"DuplicateIdent",
                R"({"items": [{"type": "mesh", "ident": "a"}, {"type": "mask", "ident": "a"}]})",
                "items[1].ident: ident \"a\" is already the ident of item 0"},
        BadCase{"IdentTakenByAutomaticOne",
                R"({"items": [{"type": "mesh"}, {"type": "mesh", "ident": "mesh000"}]})",
                "items[1].ident: ident \"mesh000\" is already the ident of item 0, which got it"},
        BadCase{"NameNotText", R"({"items": [{"type": "mesh", "name": 3}]})",
                "items[0].name: expected a text, got 3"},
        BadCase{"UnknownChannel",
                R"({"items": [{"type": "mask", "channels": {"setup": {"ptga": "x"}}}]})",
                "items[0].channels.setup.ptga: type \"mask\" has no channel"},
        BadCase{"IntegerChannelGivenText",
                R"({"items": [{"type": "mask", "channels": {"setup": {"enable": "yes"}}}]})",
                "items[0].channels.setup.enable: the integer channel \"enable\" takes a whole"},
        BadCase{"IntegerChannelTooLarge",
                R"({"items": [{"type": "mask", "channels": {"setup": {"enable": 4294967296}}}]})",
                "items[0].channels.setup.enable: the integer channel"},
        BadCase{
            "FloatChannelGivenWord",
            R"({"items": [{"type": "advancedMaterial", "channels": {"edit": {"displace": "nan"}}}]})",
            "items[0].channels.edit.displace: expected a number, \"NaN\", \"Infinity\" or"},
        BadCase{"TextChannelGivenNumber",
                R"({"items": [{"type": "mask", "channels": {"setup": {"ptag": 1}}}]})",
                "items[0].channels.setup.ptag: the text channel \"ptag\" takes a text, got 1"},
        BadCase{"ObjectChannel",
                R"({"items": [{"type": "mesh", "channels": {"setup": {"mesh": 1}}}]})",
                "items[0].channels.setup.mesh: \"mesh\" is an object channel"},
        BadCase{"TagCodeTooShort", R"({"items": [{"type": "mesh", "tags": {"CUE": "x"}}]})",
                "items[0].tags.CUE: a code has four characters"},
        BadCase{"LinkToMissingItem",
                R"({"items": [{"type": "mesh", "links": {"shadeLoc": [0, 3]}}]})",
                "items[0].links.shadeLoc[1]: item 3 does not exist, the file lists 1 item"},
        BadCase{"TextureOnNonLayer", R"({"items": [{"type": "mesh", "texture": {"effect": "x"}}]})",
                "items[0].texture: item 0 is a \"mesh\"; \"texture\" applies to texture layers"},
        BadCase{"TextureImageNotAClip",
                R"({"items": [{"type": "imageMap", "texture": {"image": 1}}, {"type": "mesh"}]})",
                "items[0].texture.image: item 1 is a \"mesh\", not an image clip"},
        BadCase{"TextureImageDisagreesWithLink",
                R"({"items": [{"type": "imageMap", "links": {"shadeLoc": [1]},
                   "texture": {"image": 2}}, {"type": "videoStill"}, {"type": "videoStill"}]})",
                "items[0].texture.image: image 2 differs from image clip 1"},
        BadCase{"TextureNullImageDisagreesWithLink",
                R"({"items": [{"type": "imageMap", "links": {"shadeLoc": [1]},
                   "texture": {"image": null}}, {"type": "videoStill"}]})",
                "items[0].texture.image: image null, but the layer links to image clip 1"},
        BadCase{"TextureEffectDisagreesWithChannel",
                R"({"items": [{"type": "imageMap", "channels": {"setup": {"effect": "bump"}},
                   "texture": {"effect": "diffColor"}}]})",
                "items[0].texture.effect: effect \"diffColor\" differs from the \"effect\" "
                "channel, which reads \"bump\""},
        BadCase{"TransformOnNonLocator",
                R"({"items": [{"type": "mask", "transform": {"position": [0, 0, 0]}}]})",
                "items[0].transform: item 0 is a \"mask\"; \"transform\" applies to locators"},
        BadCase{
            "TransformMatrixShort",
            R"({"items": [{"type": "mesh", "transform": {"matrix": [[1, 0, 0], [0, 1], [0, 0, 1]]}}]})",
            "items[0].transform.matrix[1]: expected 3 numbers, got 2"},
        BadCase{"SourceOnNonInstance", R"({"items": [{"type": "mesh", "source": null}]})",
                "items[0].source: item 0 is a \"mesh\"; \"source\" applies to mesh instances"},
        BadCase{"SourceItself", R"({"items": [{"type": "meshInst", "source": 0}]})",
                "items[0].source: a mesh instance cannot be its own source"},
        BadCase{"MeshOnNonMesh", R"({"items": [{"type": "meshInst", "mesh": {}}]})",
                "items[0].mesh: item 0 is a \"meshInst\"; \"mesh\" applies to mesh items"},
        BadCase{"PointShort",
                R"({"items": [{"type": "mesh", "mesh": {"points": [[0, 0, 0], [1, 2]]}}]})",
                "items[0].mesh.points[1]: a point has 3 coordinates, got 2"},
        BadCase{"PointNotANumber",
                R"({"items": [{"type": "mesh", "mesh": {"points": [[0, null, 0]]}}]})",
                "items[0].mesh.points[0][1]: expected a number"},
        BadCase{"PolygonPointMissing",
                R"({"items": [{"type": "mesh", "mesh": {"points": [[0,0,0],[1,0,0],[1,1,0],[0,1,0]],
                   "polygons": [{"vertices": [0, 1, 12]}]}}]})",
                "items[0].mesh.polygons[0].vertices[2]: point 12 does not exist, the mesh has 4 "
                "points"},
        BadCase{"PolygonWithoutVertices",
                R"({"items": [{"type": "mesh", "mesh": {"polygons": [{"vertices": []}]}}]})",
                "items[0].mesh.polygons[0].vertices: a polygon needs at least one vertex"},
        BadCase{"PolygonTypeNotACode",
                R"({"items": [{"type": "mesh", "mesh": {"points": [[0,0,0]],
                   "polygons": [{"type": "FAC", "vertices": [0]}]}}]})",
                "items[0].mesh.polygons[0].type: expected a four-character code such as "
                "\"FACE\", got \"FAC\""},
        BadCase{"PolygonTagNotText",
                R"({"items": [{"type": "mesh", "mesh": {"points": [[0,0,0]],
                   "polygons": [{"vertices": [0], "tags": {"MATR": 1}}]}}]})",
                "items[0].mesh.polygons[0].tags.MATR: expected a text, got 1"},
        BadCase{"MapValueWrongDimension", kBadMapValue.c_str(),
                "items[0].mesh.maps[0].points[\"0\"]: expected 2 values (the dimension), got 1"},
        BadCase{"MapPointKeyNotCanonical", kBadMapKey.c_str(),
                "items[0].mesh.maps[0].points[\"01\"]: a point key is a point's position"},
        BadCase{"MapPointMissing", kMapPointMissing.c_str(),
                "items[0].mesh.maps[0].points[\"4\"]: point 4 does not exist, the mesh has 4 "
                "points"},
        BadCase{"MapPointNotACorner", kNotACorner.c_str(),
                "items[0].mesh.maps[0].polygons[0].point: point 3 is not a corner of polygon 1"},
        BadCase{"MapPolygonMissing", kNoSuchPolygon.c_str(),
                "items[0].mesh.maps[0].polygons[0].polygon: polygon 2 does not exist, the mesh "
                "has 2 polygons"},
        BadCase{"MapTwice", kTwoMaps.c_str(),
                "items[0].mesh.maps[1]: map 0 already has type \"TXUV\" and name \"T\""},
        BadCase{"MapTooWide", kWideMap.c_str(),
                "items[0].mesh.maps[0].dimension: dimension 100000 is more than the 64 allowed"},
        BadCase{"MapValueTooLargeForAFloat", kFloatTooLarge.c_str(),
                "items[0].mesh.maps[0].points[\"0\"][0]: 1e+39 is too large for a 32-bit float"},
        BadCase{"SurfaceOnMesh", R"({"items": [{"type": "mesh", "surfaces": []}]})",
                "items[0].surfaces: item 0 is a \"mesh\"; \"surfaces\" applies to triangle"},
        BadCase{"TrianglePointMissing",
                R"({"items": [{"type": "triSurf", "surfaces": [{"points": 3,
                   "triangles": [[0, 1, 3]]}]}]})",
                "items[0].surfaces[0].triangles[0][2]: point 3 does not exist, the surface has "
                "3 points"},
        BadCase{"FeatureValuesShort",
                R"({"items": [{"type": "triSurf", "surfaces": [{"points": 2, "features": [
                   {"type": "OPOS", "dimension": 3, "values": [[0, 0, 0]]}]}]}]})",
                "items[0].surfaces[0].features[0].values: expected values for 2 points (the "
                "surface's), got 1"},
        BadCase{"SelectionItemMissing",
                R"({"items": [{"type": "mesh"}], "selection": {"items": [0, 1]}})",
                "selection.items[1]: item 1 does not exist, the file lists 1 item"},
        BadCase{"SelectionMapCode",
                R"({"items": [], "selection": {"vmaps": [{"type": "UV", "name": "T"}]}})",
                "selection.vmaps[0].type: expected a four-character code"},
        BadCase{"ChannelLinkUnknownChannel",
                R"({"items": [{"type": "mask"}], "channelLinks": [{"graph": "chanMods",
                   "from": 0, "fromChannel": "ptag", "to": 0, "toChannel": "size"}]})",
                "channelLinks[0].toChannel: item 0 (\"mask\") has no channel \"size\""},
        BadCase{"ChannelLinkIncomplete",
                R"({"items": [{"type": "mask"}], "channelLinks": [{"graph": "chanMods"}]})",
                "channelLinks[0]: a channel link needs \"graph\", \"from\""},
        BadCase{"LogEntryWithoutText", R"({"items": [], "log": [{"type": "info"}]})",
                "log[0]: a log entry needs a \"text\""},
        BadCase{"LogEntryType", R"({"items": [], "log": [{"type": "warn", "text": "x"}]})",
                "log[0].type: expected \"info\", \"error\" or a whole number, got \"warn\""},
        BadCase{"LogChildWithSubsystem",
                R"({"items": [{"type": "mesh"}], "log": [{"text": "a", "children": [
                   {"subsystem": "io-status", "text": "b"}]}]})",
                "log[0].children[0].subsystem: a child entry belongs to its parent's log"}),
    [](const ::testing::TestParamInfo<BadCase>& param) { return std::string(param.param.name); });

class SceneFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("scene_file_test_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string PathOf(const char* name) const { return (folder / name).string(); }

    std::filesystem::path folder;
};

TEST_F(SceneFileOnDisk, WrittenFileReadsBackAsTheSameScene) {
    Scene scene;
    LogBook logs;
    MakeRichScene(scene, logs);
    std::string path = PathOf("scene.json");
    WriteSceneFile(path, scene, &logs);
    Scene back;
    LogBook backLogs;
    ReadSceneFile(path, back, &backLogs);
    EXPECT_EQ(DumpScene(back, &backLogs), DumpScene(scene, &logs));
}

TEST_F(SceneFileOnDisk, ErrorsNameTheFile) {
    std::string bad = PathOf("bad.json");
    std::ofstream(bad) << R"({"items": [{"type": "mseh"}]})";
    std::string missing = PathOf("missing.json");
    std::string unwritable = PathOf("no/such/folder/out.json");
    struct {
        std::function<void()> run;
        std::string message;
    } cases[] = {
        {[&] {
             Scene scene;
             ReadSceneFile(bad, scene);
         },
         "\"" + bad + "\": items[0].type: unknown item type \"mseh\""},
        {[&] {
             Scene scene;
             ReadSceneFile(missing, scene);
         },
         "\"" + missing + "\": cannot be opened"},
        {[&] {
             Scene scene;
             WriteSceneFile(unwritable, scene);
         },
         "\"" + unwritable + "\": cannot be opened for writing"},
    };
    for (const auto& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << "no error, expected " << c.message;
        } catch (const SceneFileError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

} // namespace
} // namespace hqhost
