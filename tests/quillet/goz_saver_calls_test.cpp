// The host calls of a GoZ save, in the order the host sees them. The file's bytes are checked
// elsewhere; here a scene that reaches every step of the save (a moved mesh with quads and a
// triangle, two materials, a UV map with a seam, a picked morph map, image maps of every effect)
// is saved with a progress monitor, and the stand-in's record of every call is compared with
// the sequence kept in data/goz_saver_calls.txt. The mesh has no colours, mask or polygon groups:
// those steps show only as the lookups that find none, and one group tag query per polygon. Work
// done inside the plug-in may change; the calls it makes may not.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/object/polymorph.h"
#include "common/saver/saver_impl.h"
#include "extra/quillet/goz_saver.h"
#include "tests/saver/saver_test_support.h"

namespace {

using savertest::SaverTest;

class GoZSaverCallsTest : public SaverTest {
protected:
    GoZSaverCallsTest() { HqAddSaverInterface<CGoZSaver>(factory); }

    // A mesh of two quads and a triangle, moved, tagged with two materials, with a UV map that
    // has a seam and a morph map that moves one point.
    int AddMeshOfEveryKind() {
        int item = AddMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}},
                           {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 5}});
        hqhost::Transform moved;
        moved.matrix = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        moved.position = {1, 2, 3};
        scene.SetTransform(item, moved);
        hqhost::Mesh& mesh = *scene.At(item).GetMesh();
        std::size_t uv = mesh.AddMap(HqFourCC("TXUV"), "Texture", 2);
        for (std::size_t p = 0; p < 6; ++p) {
            const float value[2] = {float(p % 3) / 2, float(p / 3)};
            mesh.Map(uv).SetPointValue(p, value);
        }
        const float seam[2] = {0.75f, 0.25f};
        EXPECT_TRUE(mesh.SetPolygonValue(uv, 1, 4, seam));
        std::size_t morph = mesh.AddMap(HqFourCC("MORF"), "Smile", 3);
        const float offset[3] = {0, 0, 0.5f};
        mesh.Map(morph).SetPointValue(4, offset);
        mesh.SetPolygonTag(0, HqFourCC("MATR"), "skin");
        mesh.SetPolygonTag(1, HqFourCC("MATR"), "skin");
        mesh.SetPolygonTag(2, HqFourCC("MATR"), "Eyes");
        scene.GetSelection().vmaps = {{HqFourCC("MORF"), "Smile"}};
        return item;
    }

    static std::string Expected(const char* name = "goz_saver_calls.txt") {
        std::ifstream in(std::string(HQ_SAVER_DATA "/") + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    CHqPolymorph<CGoZSaver> factory;
};

TEST_F(GoZSaverCallsTest, SaveMakesTheHostCallsOfEveryStepInOrder) {
    Select({AddMeshOfEveryKind()});
    int skin = AddMaterial("skin");
    AddImageMap(skin, "diffColor", "skin.png");
    AddImageMap(skin, "displace", "skin-height.exr");
    AddImageMap(skin, "normal", "skin-normal.png");
    AddImageMap(AddMaterial("Eyes"), "diffColor", "eyes.png");
    void* monitor = host.NewMonitor();
    void* saver = factory.Spawn(&IID_IHqSaver);
    auto** table = static_cast<vt_IHqSaver**>(saver);
    const std::string path = TempPath("calls.GoZ");
    host.RecordCalls(true);
    const hqresult result =
        (*table)->WriteScene(saver, host.SceneObject(scene), path.c_str(), monitor);
    host.RecordCalls(false);
    HqRelease(saver);
    ASSERT_EQ(result, ResultOk);
    const std::string calls = host.CallLogText();
    const std::string expected = Expected();
    ASSERT_FALSE(expected.empty()) << "no " HQ_SAVER_DATA "/goz_saver_calls.txt";
    EXPECT_EQ(calls, expected);
}

// The steps of point colours, a mask and polygon groups: a quad and a triangle with a colour map
// "Polypaint", a weight map "Mask" and a group tag on one polygon, kept in
// data/goz_saver_paint_calls.txt.
TEST_F(GoZSaverCallsTest, SaveOfColoursMaskAndGroupsMakesTheHostCallsOfTheirStepsInOrder) {
    int item =
        AddMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}}, {{0, 1, 2, 3}, {1, 4, 2}});
    hqhost::Mesh& mesh = *scene.At(item).GetMesh();
    std::size_t colours = mesh.AddMap(HqFourCC("RGBA"), "Polypaint", 4);
    const float red[4] = {1, 0, 0, 1};
    mesh.Map(colours).SetPointValue(1, red);
    std::size_t masks = mesh.AddMap(HqFourCC("WGHT"), "Mask", 1);
    const float half = 0.5f;
    mesh.Map(masks).SetPointValue(4, &half);
    mesh.SetPolygonTag(1, HqFourCC("PART"), "Ear");
    Select({item});
    void* saver = factory.Spawn(&IID_IHqSaver);
    auto** table = static_cast<vt_IHqSaver**>(saver);
    const std::string path = TempPath("paint-calls.GoZ");
    host.RecordCalls(true);
    const hqresult result =
        (*table)->WriteScene(saver, host.SceneObject(scene), path.c_str(), host.NewMonitor());
    host.RecordCalls(false);
    HqRelease(saver);
    ASSERT_EQ(result, ResultOk);
    const std::string expected = Expected("goz_saver_paint_calls.txt");
    ASSERT_FALSE(expected.empty()) << "no " HQ_SAVER_DATA "/goz_saver_paint_calls.txt";
    EXPECT_EQ(host.CallLogText(), expected);
}

} // namespace
