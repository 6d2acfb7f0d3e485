// The round trip: a scene saved as GoZ and loaded into a fresh scene has the same name, points,
// polygons, UVs, texture file names and displacement range, and saving the loaded scene again
// writes the same blocks.
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "common/object/polymorph.h"
#include "common/saver/saver_impl.h"
#include "extra/quillet/goz_loader.h"
#include "extra/quillet/goz_saver.h"
#include "host/scene_file/scene_file.h"
#include "tests/io/temp_files.h"
#include "tests/loader/goz_test_file.h"
#include "tests/saver/saver_test_support.h"

namespace {

using savertest::SaverTest;

// Two quads sharing an edge, with a seam along it (the right quad has UVs of its own at the
// shared points), and a triangle on top; one material with diffuse, normal and displacement maps.
constexpr const char* kSourceScene = R"({ "items": [
  { "index": 0, "type": "polyRender", "name": "Render", "children": [2, 1] },
  { "index": 1, "type": "defaultShader", "name": "Default Shader" },
  { "index": 2, "type": "mask", "children": [3, 4, 5, 6],
    "channels": { "setup": { "ptag": "Default" } } },
  { "index": 3, "type": "advancedMaterial" },
  { "index": 4, "type": "imageMap", "texture": { "effect": "diffColor", "image": 7 } },
  { "index": 5, "type": "imageMap", "texture": { "effect": "normal", "image": 8 } },
  { "index": 6, "type": "imageMap", "channels": { "setup": { "min": -0.25, "max": 0.25 } },
    "texture": { "effect": "displace", "image": 9 } },
  { "index": 7, "type": "videoStill", "channels": { "setup": { "filename": "@DIR@bust_colour.png" } } },
  { "index": 8, "type": "videoStill", "channels": { "setup": { "filename": "@DIR@bust_normal.png" } } },
  { "index": 9, "type": "videoStill", "channels": { "setup": { "filename": "@DIR@bust_height.exr" } } },
  { "index": 10, "type": "mesh", "name": "Bust", "mesh": {
      "points": [[0, 0, 0], [1, 0, 0], [2, 0, 0], [0, 1, 0], [1, 1, 0], [2, 1, 0], [1, 2, 0.5]],
      "polygons": [
        { "type": "FACE", "vertices": [0, 1, 4, 3], "tags": { "MATR": "Default" } },
        { "type": "FACE", "vertices": [1, 2, 5, 4], "tags": { "MATR": "Default" } },
        { "type": "FACE", "vertices": [3, 4, 6], "tags": { "MATR": "Default" } } ],
      "maps": [ { "type": "TXUV", "name": "Texture", "dimension": 2,
        "points": { "0": [0, 0], "1": [0.25, 0], "2": [0.5, 0], "3": [0, 0.5],
                    "4": [0.25, 0.5], "5": [0.5, 0.5], "6": [0.125, 0.75] },
        "polygons": [ { "polygon": 1, "point": 1, "value": [0.75, 0] },
                      { "polygon": 1, "point": 4, "value": [0.75, 0.5] } ] } ] } } ],
  "selection": { "items": [10] } })";

// One block of a GoZ file as written: its header fields and its payload bytes.
using Block = std::tuple<std::uint32_t, std::uint32_t, float, std::vector<std::uint8_t>>;

std::vector<Block> Blocks(const std::vector<std::uint8_t>& file) {
    std::vector<Block> blocks;
    auto word = [&](std::size_t at) {
        std::uint32_t v;
        std::memcpy(&v, file.data() + at, 4);
        return v;
    };
    std::size_t at = 32;
    while (at + 16 <= file.size()) {
        std::uint32_t length = word(at + 4);
        if (length < 16 || at + length > file.size()) {
            break;
        }
        float value;
        std::memcpy(&value, file.data() + at + 12, 4);
        blocks.emplace_back(word(at), word(at + 8), value,
                            std::vector<std::uint8_t>(file.begin() + std::ptrdiff_t(at + 16),
                                                      file.begin() + std::ptrdiff_t(at + length)));
        at += length;
    }
    return blocks;
}

// A text payload as written: the text and its NUL.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

class GoZRoundTripTest : public SaverTest {
protected:
    GoZRoundTripTest() {
        HqAddSaverInterface<CGoZSaver>(savers);
        auto& table = loaders.AddInterface<vt_IHqLoader>(IID_IHqLoader);
        table.TestFile = HqForward<CGoZLoader, &CHqImpl_Loader::TestFile>;
        table.LoadDirect = HqForward<CGoZLoader, &CHqImpl_Loader::LoadDirect>;
        table.LoadScene = HqForward<CGoZLoader, &CHqImpl_Loader::LoadScene>;
        table.ReleaseLoad = HqForward<CGoZLoader, &CHqImpl_Loader::ReleaseLoad>;
        table.MakeOptions = HqForward<CGoZLoader, &CHqImpl_Loader::MakeOptions>;
    }

    hqresult Save(hqhost::Scene& from, const std::string& path) {
        host.SetCurrentScene(from);
        void* saver = savers.Spawn(&IID_IHqSaver);
        auto** table = static_cast<vt_IHqSaver**>(saver);
        hqresult result =
            (*table)->WriteScene(saver, host.SceneObject(from), path.c_str(), nullptr);
        HqRelease(saver);
        return result;
    }

    hqresult Load(const std::string& path, hqhost::Scene& into) {
        void* loader = loaders.Spawn(&IID_IHqLoader);
        auto** table = static_cast<vt_IHqLoader**>(loader);
        hqresult result = (*table)->TestFile(loader, path.c_str(), host.NewLoaderInfo());
        (*table)->ReleaseLoad(loader);
        if (HqSucceeded(result)) {
            result = (*table)->LoadScene(loader, nullptr, host.SceneObject(into));
        }
        (*table)->ReleaseLoad(loader);
        HqRelease(loader);
        return result;
    }

    // A small file standing for an image, in the test's temporary folder; its path.
    std::string ImageFile(const std::string& name) const {
        std::string path = TempPath(name);
        std::ofstream(path, std::ios::binary) << "image";
        return path;
    }
    // The source scene with its image file names in the test's temporary folder.
    std::string SourceScene() const {
        std::string folder;
        for (char c : TempPath("")) {
            if (c == '\\') {
                folder += '\\';
            }
            folder += c;
        }
        std::string text = kSourceScene;
        for (std::size_t at = text.find("@DIR@"); at != std::string::npos;
             at = text.find("@DIR@", at)) {
            text.replace(at, 5, folder);
        }
        return text;
    }

    static int OnlyItemOfType(const hqhost::Scene& s, const char* type) {
        int found = hqhost::Scene::kNone;
        for (std::size_t i = 0; i < s.ItemCount(); ++i) {
            if (s.Types().Type(s.At(int(i)).Type()).name == type) {
                EXPECT_EQ(found, hqhost::Scene::kNone) << "more than one " << type;
                found = int(i);
            }
        }
        return found;
    }

    static hqhost::ChannelValue Channel(const hqhost::Scene& s, int item, const char* name) {
        int channel = s.Types().Type(s.At(item).Type()).FindChannel(name);
        EXPECT_GE(channel, 0) << name;
        return s.Evaluate(item, channel);
    }

    // Per image map: its effect, the file name of its clip, and its range.
    struct Texture {
        std::string file;
        double min;
        double max;
    };
    static std::map<std::string, Texture> Textures(const hqhost::Scene& s) {
        std::map<std::string, Texture> textures;
        for (std::size_t i = 0; i < s.ItemCount(); ++i) {
            int layer = int(i);
            if (s.Types().Type(s.At(layer).Type()).name != "imageMap") {
                continue;
            }
            std::string effect = std::get<std::string>(Channel(s, layer, "effect"));
            int clip = s.Image(layer);
            std::string file = clip == hqhost::Scene::kNone
                                   ? "(no image)"
                                   : std::get<std::string>(Channel(s, clip, "filename"));
            textures[effect] = {file, std::get<double>(Channel(s, layer, "min")),
                                std::get<double>(Channel(s, layer, "max"))};
        }
        return textures;
    }

    CHqPolymorph<CGoZSaver> savers;
    CHqPolymorph<CGoZLoader> loaders;
};

TEST_F(GoZRoundTripTest, LoadedSceneHasTheSavedMeshUvsAndTextures) {
    // The host makes image clips only of files it can open.
    const std::string colour = ImageFile("bust_colour.png");
    const std::string normal = ImageFile("bust_normal.png");
    const std::string height = ImageFile("bust_height.exr");
    hqhost::Scene& source = host.NewScene(false);
    hqhost::BuildSceneFromText(SourceScene(), source);
    const std::string first = TempPath("bust.GoZ");
    ASSERT_EQ(Save(source, first), ResultOk);

    hqhost::Scene& loaded = host.NewScene();
    ASSERT_EQ(Load(first, loaded), ResultOk);

    const hqhost::Mesh& want = *source.At(OnlyItemOfType(source, "mesh")).GetMesh();
    int loadedMesh = OnlyItemOfType(loaded, "mesh");
    ASSERT_NE(loadedMesh, hqhost::Scene::kNone);
    // The item "Bust" went out as "GoZMesh_Bust", the name the sculpting side gives it.
    EXPECT_EQ(loaded.At(loadedMesh).Name(), "GoZMesh_Bust");
    const hqhost::Mesh& got = *loaded.At(loadedMesh).GetMesh();

    ASSERT_EQ(got.PointCount(), want.PointCount());
    for (std::size_t p = 0; p < want.PointCount(); ++p) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(got.Position(p)[k], want.Position(p)[k]) << "point " << p << " axis " << k;
        }
    }

    ASSERT_EQ(got.PolygonCount(), want.PolygonCount());
    std::size_t wantMap = want.FindMap(HqFourCC("TXUV"), "Texture");
    std::size_t gotMap = got.FindMap(HqFourCC("TXUV"), "Texture");
    ASSERT_NE(gotMap, hqhost::Mesh::kNone);
    for (std::size_t f = 0; f < want.PolygonCount(); ++f) {
        std::vector<std::uint32_t> wantCorners(want.PolygonPoints(f),
                                               want.PolygonPoints(f) + want.PolygonSize(f));
        std::vector<std::uint32_t> gotCorners(got.PolygonPoints(f),
                                              got.PolygonPoints(f) + got.PolygonSize(f));
        EXPECT_EQ(gotCorners, wantCorners) << "polygon " << f;
        for (std::uint32_t point : wantCorners) {
            float wantUv[2] = {-1, -1};
            float gotUv[2] = {-2, -2};
            want.PolygonValue(wantMap, f, point, wantUv);
            EXPECT_NE(got.PolygonValue(gotMap, f, point, gotUv), hqhost::CornerValueSource::None);
            EXPECT_EQ(gotUv[0], wantUv[0]) << "polygon " << f << " point " << point;
            EXPECT_EQ(gotUv[1], wantUv[1]) << "polygon " << f << " point " << point;
        }
    }

    std::map<std::string, Texture> textures = Textures(loaded);
    ASSERT_EQ(textures.size(), 3u);
    EXPECT_EQ(textures["diffColor"].file, colour);
    EXPECT_EQ(textures["normal"].file, normal);
    // Saved from -0.25 to 0.25 as the strength 0.25, which reads back as the same range.
    EXPECT_EQ(textures["displace"].file, height);
    EXPECT_EQ(textures["displace"].min, -0.25);
    EXPECT_EQ(textures["displace"].max, 0.25);

    // Saving the loaded scene writes the same blocks, its name without a second prefix.
    loaded.GetSelection().items = {loadedMesh};
    const std::string second = TempPath("bust-again.GoZ");
    ASSERT_EQ(Save(loaded, second), ResultOk);
    std::vector<Block> expected = Blocks(ReadFile(first));
    EXPECT_EQ(Blocks(ReadFile(second)), expected);
    ASSERT_EQ(expected.size(), 8u);
    EXPECT_EQ(expected.front(), Block(1, 1, 0.0f, Bytes("GoZMesh_Bust")));
}

// Colours, masks and groups of every value a file can hold, through a load and a save: 65,536
// points with every mask and every level of each colour channel, 65,536 triangles with every group
// id. The float values between must lose none of them, so the file comes back byte for byte
// (coordinates are never zero, which the saver's transform would store as +0.0).
TEST_F(GoZRoundTripTest, EveryColourMaskAndGroupValueComesBackExactly) {
    constexpr std::uint32_t kCount = 65536;
    std::vector<GoZTestFile::Point> points;
    std::vector<GoZTestFile::Polygon> triangles;
    std::vector<std::array<std::uint8_t, 3>> colours;
    std::vector<std::uint16_t> values;
    for (std::uint32_t i = 0; i < kCount; ++i) {
        points.push_back({float(i % 256 + 1), float(i / 256 + 1), 0.5f});
        triangles.push_back(
            {std::int32_t(i), std::int32_t((i + 1) % kCount), std::int32_t((i + 2) % kCount), -1});
        colours.push_back({std::uint8_t(i), std::uint8_t(i >> 8), std::uint8_t(255 - (i & 255))});
        values.push_back(std::uint16_t(i));
    }
    std::vector<std::uint16_t> reversed(values.rbegin(), values.rend());
    GoZTestFile file;
    file.Header().Text(1, "GoZMesh_EveryValue").Points(points).Polygons(triangles);
    file.Colours(colours).Masks(values).Groups(reversed).End();
    const std::string first = TempPath("every-value.GoZ");
    std::ofstream(first, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.Bytes().data()), std::streamsize(file.Size()));

    hqhost::Scene& loaded = host.NewScene();
    ASSERT_EQ(Load(first, loaded), ResultOk);
    loaded.GetSelection().items = {OnlyItemOfType(loaded, "mesh")};
    const std::string second = TempPath("every-value-again.GoZ");
    ASSERT_EQ(Save(loaded, second), ResultOk);
    const std::vector<std::uint8_t> saved = ReadFile(second);
    ASSERT_EQ(saved.size(), file.Size());
    EXPECT_TRUE(saved == file.Bytes()) << "the saved file differs from the one loaded";
    std::vector<Block> blocks = Blocks(saved);
    ASSERT_EQ(blocks.size(), 7u);
    EXPECT_EQ(std::get<0>(blocks[3]), 35001u);
    EXPECT_EQ(std::get<0>(blocks[4]), 30002u);
    EXPECT_EQ(std::get<0>(blocks[5]), 40001u);
}

// Polygons in no group (65504) among grouped ones load without a "PART" tag, next to the groups
// of the others, and the file saves back byte for byte: no group stays no group both ways.
TEST_F(GoZRoundTripTest, PolygonsInNoGroupLoadWithoutATagAndSaveBackTheSameBytes) {
    GoZTestFile file;
    file.Header().Text(1, "GoZMesh_Parts");
    file.Points({{1, 1, 1}, {2, 1, 1}, {2, 2, 1}, {1, 2, 1}, {3, 1, 1}, {3, 2, 1}});
    file.Polygons({{0, 1, 2, 3}, {1, 4, 5, 2}, {0, 1, 3, -1}, {2, 5, 3, -1}, {1, 4, 2, -1}});
    file.Groups({65504, 3, 65504, 0, 65505}).End();
    const std::string first = TempPath("parts.GoZ");
    std::ofstream(first, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.Bytes().data()), std::streamsize(file.Size()));

    hqhost::Scene& loaded = host.NewScene();
    ASSERT_EQ(Load(first, loaded), ResultOk);
    const int item = OnlyItemOfType(loaded, "mesh");
    const hqhost::Mesh& mesh = *loaded.At(item).GetMesh();
    ASSERT_EQ(mesh.PolygonCount(), 5u);
    std::vector<std::string> tags;
    for (std::size_t k = 0; k < mesh.PolygonCount(); ++k) {
        const std::string* tag = mesh.PolygonTag(k, HqFourCC("PART"));
        tags.push_back(tag != nullptr ? *tag : "(none)");
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"(none)", "3", "(none)", "0", "65505"}));

    loaded.GetSelection().items = {item};
    const std::string second = TempPath("parts-again.GoZ");
    ASSERT_EQ(Save(loaded, second), ResultOk);
    EXPECT_TRUE(ReadFile(second) == file.Bytes()) << "the saved file differs from the one loaded";
}

// A file of another exporter, in the layout of the shared sample, keeps its colours and mask
// through a load and a save: the saved blocks hold the payload bytes it held. Its polygons are
// all in no group, which the saved file says by having no groups block.
TEST_F(GoZRoundTripTest, ColoursMaskAndGroupsOfAnotherExporterSaveBackAsTheyWere) {
    const std::string path = std::string(HQ_LOADER_DATA) + "/wedge_from_another_exporter.GoZ";
    const std::vector<std::uint8_t> original = ReadFileBytes(path);
    hqhost::Scene& loaded = host.NewScene();
    ASSERT_EQ(Load(path, loaded), ResultOk);
    loaded.GetSelection().items = {OnlyItemOfType(loaded, "mesh")};
    const std::string saved = TempPath("wedge-again.GoZ");
    ASSERT_EQ(Save(loaded, saved), ResultOk);

    std::map<std::uint32_t, Block> before;
    for (const Block& block : Blocks(original)) {
        before[std::get<0>(block)] = block;
    }
    std::map<std::uint32_t, Block> after;
    for (const Block& block : Blocks(ReadFile(saved))) {
        after[std::get<0>(block)] = block;
    }
    for (std::uint32_t id : {35001u, 30002u}) {
        ASSERT_EQ(before.count(id), 1u) << id;
        ASSERT_EQ(after.count(id), 1u) << id;
        EXPECT_EQ(after[id], before[id]) << "block " << id;
    }
    ASSERT_EQ(before.count(40001u), 1u);
    EXPECT_EQ(after.count(40001u), 0u);
    // Its name arrives without the exporter's missing NUL and goes out as it came.
    EXPECT_EQ(after[1], Block(1, 1, 0.0f, Bytes("GoZMesh_Wedge")));
}

// Colours, a mask and groups described in a scene file save as their blocks.
TEST_F(GoZRoundTripTest, ColoursMaskAndGroupsOfASceneFileSaveAsTheirBlocks) {
    hqhost::Scene& source = host.NewScene(false);
    hqhost::BuildSceneFromText(R"({ "items": [
  { "index": 0, "type": "mesh", "name": "Painted", "mesh": {
      "points": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]],
      "polygons": [ { "type": "FACE", "vertices": [0, 1, 2], "tags": { "PART": "Face" } },
                    { "type": "FACE", "vertices": [0, 2, 3], "tags": { "PART": "7" } } ],
      "maps": [ { "type": "RGBA", "name": "Polypaint", "dimension": 4,
                  "points": { "0": [1, 0.5, 0, 1], "3": [0, 0, 1, 1] } },
                { "type": "WGHT", "name": "Mask", "dimension": 1,
                  "points": { "1": [1], "2": [0.25] } } ] } } ],
  "selection": { "items": [0] } })",
                               source);
    const std::string path = TempPath("painted.GoZ");
    ASSERT_EQ(Save(source, path), ResultOk);
    std::map<std::uint32_t, Block> blocks;
    for (const Block& block : Blocks(ReadFile(path))) {
        blocks[std::get<0>(block)] = block;
    }
    EXPECT_EQ(
        blocks[35001],
        Block(35001, 4, 0.0f, {0, 128, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 0, 0, 0}));
    EXPECT_EQ(blocks[30002], Block(30002, 4, 0.0f, {255, 255, 0, 0, 0xFF, 0xBF, 255, 255}));
    // "7" keeps its id; "Face" takes the lowest one left.
    EXPECT_EQ(blocks[40001], Block(40001, 2, 0.0f, {0, 0, 7, 0}));
}

} // namespace
