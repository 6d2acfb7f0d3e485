// An OBJ model as a scene and back: materials become masks the saver finds by polygon tag, seams
// become per-polygon UV values, and the mesh of a scene becomes an OBJ model again.

#include "host/obj/obj_scene.h"

#include "host/host_session.h"
#include "host/model/four_cc.h"
#include "host/model/mesh.h"
#include "host/model/scene.h"
#include "host/model/vertex_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two quads side by side sharing points 1 and 2; the second quad's UVs at the shared points
// differ from the first's (a seam), except at point 2.
hqhost::ObjModel TwoQuadsWithASeam() {
    // Point 1 has UV 1 (0.5, 0) in the first quad and UV 4 (0.6, 0) in the second, which makes the
    // seam. Point 2 has UV 2 in both, so a split made there would be wrong.
    hqhost::ObjModel model;
    model.name = "Strip";
    model.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
    model.uvs = {{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}, {0.6, 0}, {1, 0}, {1, 1}};
    model.materials.push_back({"Left", "/m/left.png", "", "", 0.0, 1.0});
    // Each face lists its points, then one UV index for each corner in the same order, then its
    // material index. The -1 means that the second quad has no material.
    model.faces = {{{0, 1, 2, 3}, {0, 1, 2, 3}, 0}, {{1, 4, 5, 2}, {4, 5, 6, 2}, -1}};
    return model;
}

// The scene must already hold a mesh item, as neither the index found nor the mesh pointer is
// checked before use. Tests that doubt it assert the index first.
const hqhost::Mesh& MeshOf(const hqhost::Scene& scene) {
    return *scene.At(scene.NthOfType(scene.Types().Find("mesh"), 0)).GetMesh();
}

// GoogleTest makes a new fixture for every test, so no test sees the scenes of another. The scene
// Build returns is a reference obtained from the session, so it is used only while the fixture
// lives.
class ObjScene : public ::testing::Test {
protected:
    hqhost::Scene& Build(const hqhost::ObjModel& model) {
        hqhost::Scene& scene = host.NewScene(/*defaults=*/false);
        hqhost::BuildSceneFromObj(model, scene);
        return scene;
    }

    hqhost::HostSession host;
};

TEST_F(ObjScene, SeamsBecomePerPolygonValuesAndTheRestPointValues) {
    hqhost::Scene& scene = Build(TwoQuadsWithASeam());
    const hqhost::Mesh& mesh = MeshOf(scene);
    ASSERT_EQ(mesh.MapCount(), 1u);
    const hqhost::VertexMap& map = mesh.Map(0);
    EXPECT_EQ(map.Type(), hqhost::Code4("TXUV"));
    EXPECT_EQ(map.Name(), "Texture");
    // Every point is a corner of some face, so each of the six must have a value of its own, the
    // seam point included.
    for (std::size_t p = 0; p < 6; ++p) {
        EXPECT_NE(map.PointValue(p), nullptr) << p;
    }
    // Only point 1 differs in the second quad.
    for (std::size_t polygon = 0; polygon < 2; ++polygon) {
        for (std::size_t k = 0; k < 4; ++k) {
            // Corners are looked up by polygon and point, not by position k, so the point number
            // has to be fetched first.
            const std::size_t point = mesh.PolygonPoints(polygon)[k];
            const float* value = map.CornerValue(mesh.CornerOf(polygon, point));
            // A null corner value means that the corner takes the value of its point. Of the eight
            // corners only the second quad's at point 1 may have its own.
            EXPECT_EQ(value != nullptr, polygon == 1 && point == 1) << polygon << " " << point;
            if (value != nullptr) {
                EXPECT_EQ(value[0], 0.6f);
            }
        }
    }
    // PolygonTag gives a pointer that is null when the polygon has no such tag, so these lines
    // also need every polygon to carry a material tag.
    EXPECT_EQ(*mesh.PolygonTag(0, hqhost::Code4("MATR")), "Left");
    EXPECT_EQ(*mesh.PolygonTag(1, hqhost::Code4("MATR")), "Default") << "a face without usemtl";
}

TEST_F(ObjScene, TheMeshIsSelectedAndEachMaterialIsAMaskByItsTag) {
    hqhost::Scene& scene = Build(TwoQuadsWithASeam());
    const int mesh = scene.NthOfType(scene.Types().Find("mesh"), 0);
    ASSERT_GE(mesh, 0);
    EXPECT_EQ(scene.GetSelection().items, std::vector<int>{mesh});
    EXPECT_EQ(scene.At(mesh).Name(), "Strip");
    EXPECT_EQ(scene.At(mesh).GetMesh()->PolygonCount(), 2u);

    const int mask = scene.NthOfType(scene.Types().Find("mask"), 0);
    ASSERT_GE(mask, 0);
    // Channels are numbered per item type, so the index comes from the type of the mask item and
    // is then used to evaluate that item. std::get throws if the value is not a string.
    const int ptag = scene.Types().Type(scene.At(mask).Type()).FindChannel("ptag");
    EXPECT_EQ(std::get<std::string>(scene.Evaluate(mask, ptag)), "Left");
    const int layer = scene.NthOfType(scene.Types().Find("imageMap"), 0);
    ASSERT_GE(layer, 0);
    EXPECT_GE(scene.Image(layer), 0);
}

TEST_F(ObjScene, TheSceneGivesBackTheModelsCornersAndMaps) {
    const hqhost::ObjModel model = TwoQuadsWithASeam();
    const hqhost::ObjModel back = hqhost::ObjFromScene(Build(model));
    EXPECT_EQ(back.name, "Strip");
    EXPECT_EQ(back.points, model.points);
    ASSERT_EQ(back.faces.size(), 2u);
    for (std::size_t f = 0; f < 2; ++f) {
        EXPECT_EQ(back.faces[f].points, model.faces[f].points);
        ASSERT_EQ(back.faces[f].uvs.size(), 4u);
        for (std::size_t c = 0; c < 4; ++c) {
            // UVs are compared by value through each side's own indices, because the way back may
            // number them differently from the model.
            EXPECT_EQ(back.uvs[std::size_t(back.faces[f].uvs[c])],
                      model.uvs[std::size_t(model.faces[f].uvs[c])])
                << "face " << f << " corner " << c;
        }
    }
    // The model had one material, but the quad without one was tagged "Default" on the way in, and
    // that tag comes back as a second material.
    ASSERT_EQ(back.materials.size(), 2u);
    EXPECT_EQ(back.materials[0].name, "Left");
    EXPECT_EQ(back.materials[0].diffuseMap, "/m/left.png");
    EXPECT_EQ(back.materials[1].name, "Default");
    EXPECT_EQ(back.materials[1].diffuseMap, "") << "the mask of Left does not apply to Default";
}

TEST_F(ObjScene, AModelWithoutUvsMakesNoUvMap) {
    hqhost::ObjModel model = TwoQuadsWithASeam();
    model.uvs.clear();
    for (hqhost::ObjFace& face : model.faces) {
        // The indices must go together with the table, or the faces would refer to UVs that no
        // longer exist.
        face.uvs.clear();
    }
    hqhost::Scene& scene = Build(model);
    EXPECT_EQ(MeshOf(scene).MapCount(), 0u);
    EXPECT_TRUE(hqhost::ObjFromScene(scene).uvs.empty());
}

// Vertex colours are the polypaint and "g" groups the polygroups, both ways; a mask has no OBJ
// form and is named as dropped.
TEST_F(ObjScene, ColoursAndGroupsBecomePolypaintAndPartTagsAndComeBack) {
    hqhost::ObjModel model = TwoQuadsWithASeam();
    // These components are all exact in binary, so they pass through the mesh's floats unchanged
    // and can be compared for equality afterwards.
    model.colors = {{1, 0, 0}, {0, 0.5, 0}, {0, 0, 1}, {0.25, 0.25, 0.25}, {1, 1, 0}, {0, 1, 1}};
    model.groups = {"12", "Ear"};
    model.faces[0].group = 0;
    model.faces[1].group = 1;
    hqhost::Scene& scene = Build(model);
    hqhost::Mesh& mesh = *scene.At(scene.NthOfType(scene.Types().Find("mesh"), 0)).GetMesh();
    const std::size_t paint = mesh.FindMap(hqhost::Code4("RGBA"), "Polypaint");
    ASSERT_NE(paint, hqhost::Mesh::kNone);
    EXPECT_EQ(mesh.Map(paint).Dimension(), 4u);
    const float* second = mesh.Map(paint).PointValue(1);
    ASSERT_NE(second, nullptr);
    // The map has a fourth component beyond the model's three, filled with 1: (0, 0.5, 0) becomes
    // (0, 0.5, 0, 1).
    EXPECT_EQ((std::vector<float>(second, second + 4)), (std::vector<float>{0, 0.5f, 0, 1}));
    EXPECT_EQ(*mesh.PolygonTag(0, hqhost::Code4("PART")), "12");
    EXPECT_EQ(*mesh.PolygonTag(1, hqhost::Code4("PART")), "Ear");

    hqhost::ObjModel back = hqhost::ObjFromScene(scene);
    EXPECT_EQ(back.colors, model.colors);
    EXPECT_EQ(back.groups, model.groups);
    EXPECT_EQ(back.faces[0].group, 0);
    EXPECT_EQ(back.faces[1].group, 1);
    // Nothing is dropped before the mask is added, so the single entry found later can come only
    // from the mask.
    EXPECT_TRUE(back.dropped.empty());

    const std::size_t mask = mesh.AddMap(hqhost::Code4("WGHT"), "Mask", 1);
    const float half = 0.5f;
    // A value at one point is enough for the mask to be reported.
    mesh.Map(mask).SetPointValue(3, &half);
    back = hqhost::ObjFromScene(scene);
    ASSERT_EQ(back.dropped.size(), 1u);
    EXPECT_NE(back.dropped[0].find("mask"), std::string::npos);
}

// A face in no group gets no "PART" tag, and a polygon without one is in no group again, also
// after a grouped one.
TEST_F(ObjScene, AFaceInNoGroupHasNoPartTagAndComesBackInNone) {
    hqhost::ObjModel model = TwoQuadsWithASeam();
    model.groups = {"Ear"};
    model.faces[0].group = 0;
    model.faces[1].group = -1;
    hqhost::Scene& scene = Build(model);
    EXPECT_NE(MeshOf(scene).PolygonTag(0, hqhost::Code4("PART")), nullptr);
    // No group gives no tag at all, unlike a missing material, which gives the tag "Default".
    EXPECT_EQ(MeshOf(scene).PolygonTag(1, hqhost::Code4("PART")), nullptr);
    const hqhost::ObjModel back = hqhost::ObjFromScene(scene);
    EXPECT_EQ(back.groups, model.groups);
    // A group index carried over from the polygon before would show here as 0 for the second face.
    EXPECT_EQ(back.faces[0].group, 0);
    EXPECT_EQ(back.faces[1].group, -1);
}

// A relative image name is the GoZ file's neighbour; absolute names, Windows ones with a drive
// included, stay as they are; an image that is not there is named.
TEST_F(ObjScene, ImageNamesAreTakenFromTheFolderOfTheLoadedFile) {
    const struct {
        const char* clip;
        std::string expected;
    } cases[] = {
        {"skin.png", "/goz/folder/skin.png"},         {"maps/../skin.png", "/goz/folder/skin.png"},
        {"/abs/skin.png", "/abs/skin.png"},           {"C:/maps/skin.png", "C:/maps/skin.png"},
        {"C:\\maps\\skin.png", "C:\\maps\\skin.png"},
    };
    for (const auto& c : cases) {
        hqhost::ObjModel model = TwoQuadsWithASeam();
        model.materials[0].diffuseMap = c.clip;
        std::vector<std::string> warnings;
        // The folder is joined to relative names and the result is normalised: "maps/../skin.png"
        // becomes "/goz/folder/maps/../skin.png" and then "/goz/folder/skin.png".
        const hqhost::ObjModel back = hqhost::ObjFromScene(Build(model), "/goz/folder", &warnings);
        ASSERT_FALSE(back.materials.empty());
        EXPECT_EQ(back.materials[0].diffuseMap, c.expected) << c.clip;
        // One warning is expected because only "Left" has an image. This relies on none of the
        // listed paths existing on the machine that runs the test.
        ASSERT_EQ(warnings.size(), 1u) << c.clip;
        EXPECT_NE(warnings[0].find("does not exist"), std::string::npos) << warnings[0];
    }
}

TEST_F(ObjScene, ASceneWithoutAMeshIsAnError) {
    // No model is built into this scene, so there is no mesh to convert, and the call must throw
    // rather than return an empty model.
    hqhost::Scene& scene = host.NewScene();
    EXPECT_THROW(hqhost::ObjFromScene(scene), hqhost::ObjError);
}

} // namespace
