// An OBJ model as a scene and back: materials become masks the saver finds by polygon tag, seams
// become per-polygon UV values, and the mesh of a scene becomes an OBJ model again.

#include "host/obj/obj_scene.h"

#include "host/host_session.h"
#include "host/model/mesh.h"
#include "host/model/scene.h"

#include <gtest/gtest.h>

namespace {

// Two quads side by side sharing points 1 and 2; the second quad's UVs at the shared points
// differ from the first's (a seam), except at point 2.
hqhost::ObjModel TwoQuadsWithASeam() {
    hqhost::ObjModel model;
    model.name = "Strip";
    model.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
    model.uvs = {{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}, {0.6, 0}, {1, 0}, {1, 1}};
    model.materials.push_back({"Left", "/m/left.png", "", "", 0.0, 1.0});
    model.faces = {{{0, 1, 2, 3}, {0, 1, 2, 3}, 0}, {{1, 4, 5, 2}, {4, 5, 6, 2}, -1}};
    return model;
}

class ObjScene : public ::testing::Test {
protected:
    hqhost::Scene& Build(const hqhost::ObjModel& model) {
        hqhost::Scene& scene = host.NewScene(/*defaults=*/false);
        hqhost::BuildScene(hqhost::SceneJsonFromObj(model), scene);
        return scene;
    }

    hqhost::HostSession host;
};

TEST_F(ObjScene, SeamsBecomePerPolygonValuesAndTheRestPointValues) {
    hqhost::SceneJson file = hqhost::SceneJsonFromObj(TwoQuadsWithASeam());
    const hqhost::SceneJson& mesh = file["items"].back()["mesh"];
    const hqhost::SceneJson& map = mesh["maps"][0];
    EXPECT_EQ(map["type"], "TXUV");
    EXPECT_EQ(map["name"], "Texture");
    EXPECT_EQ(map["points"].size(), 6u);
    ASSERT_EQ(map["polygons"].size(), 1u) << "only point 1 differs in the second quad";
    EXPECT_EQ(map["polygons"][0]["polygon"], 1);
    EXPECT_EQ(map["polygons"][0]["point"], 1);
    EXPECT_EQ(mesh["polygons"][0]["tags"]["MATR"], "Left");
    EXPECT_EQ(mesh["polygons"][1]["tags"]["MATR"], "Default") << "a face without usemtl";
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
        for (std::size_t c = 0; c < 4; ++c)
            EXPECT_EQ(back.uvs[std::size_t(back.faces[f].uvs[c])],
                      model.uvs[std::size_t(model.faces[f].uvs[c])])
                << "face " << f << " corner " << c;
    }
    ASSERT_EQ(back.materials.size(), 2u);
    EXPECT_EQ(back.materials[0].name, "Left");
    EXPECT_EQ(back.materials[0].diffuseMap, "/m/left.png");
    EXPECT_EQ(back.materials[1].name, "Default");
    EXPECT_EQ(back.materials[1].diffuseMap, "") << "the mask of Left does not apply to Default";
}

TEST_F(ObjScene, AModelWithoutUvsMakesNoUvMap) {
    hqhost::ObjModel model = TwoQuadsWithASeam();
    model.uvs.clear();
    for (hqhost::ObjFace& face : model.faces)
        face.uvs.clear();
    hqhost::SceneJson file = hqhost::SceneJsonFromObj(model);
    EXPECT_FALSE(file["items"].back()["mesh"].contains("maps"));
    EXPECT_TRUE(hqhost::ObjFromScene(Build(model)).uvs.empty());
}

TEST_F(ObjScene, ASceneWithoutAMeshIsAnError) {
    hqhost::Scene& scene = host.NewScene();
    EXPECT_THROW(hqhost::ObjFromScene(scene), hqhost::ObjError);
}

} // namespace
