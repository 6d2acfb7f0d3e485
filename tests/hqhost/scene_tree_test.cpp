// The scene tree printed from the model: every vertex map and polygon tag of a mesh is listed
// with its counts, whatever its type, and the log entries come in the order they were made.

#include "host/cli/scene_tree.h"

#include "host/model/four_cc.h"
#include "host/model/mesh.h"
#include "host/model/scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace {

using ::testing::HasSubstr;

// Four points, two triangles; the maps and tags of a mesh with polypaint, a mask and polygroups.
TEST(SceneTree, ListsEveryMapAndPolygonTagOfAMesh) {
    hqhost::Scene scene;
    const int item = scene.CreateItem("mesh");
    scene.SetName(item, "GoZMesh_Bust");
    hqhost::Mesh& mesh = *scene.At(item).GetMesh();
    for (int p = 0; p < 4; ++p) {
        const double position[3] = {double(p & 1), double(p >> 1), 0};
        mesh.AddPoint(position);
    }
    const std::uint32_t first[3] = {0, 1, 2};
    const std::uint32_t second[3] = {1, 3, 2};
    mesh.AddPolygon(hqhost::Code4("FACE"), first, 3);
    mesh.AddPolygon(hqhost::Code4("FACE"), second, 3);
    const std::size_t paint = mesh.AddMap(hqhost::Code4("RGBA"), "Polypaint", 4);
    const std::size_t mask = mesh.AddMap(hqhost::Code4("WGHT"), "Mask", 1);
    const float red[4] = {1, 0, 0, 1};
    const float half[1] = {0.5f};
    for (std::size_t p = 0; p < 4; ++p) {
        mesh.Map(paint).SetPointValue(p, red);
    }
    mesh.Map(mask).SetPointValue(2, half);
    mesh.SetPolygonTag(0, hqhost::Code4("MATR"), std::string_view("Default"));
    mesh.SetPolygonTag(1, hqhost::Code4("MATR"), std::string_view("Default"));
    mesh.SetPolygonTag(0, hqhost::Code4("PART"), std::string_view("12"));
    mesh.SetPolygonTag(1, hqhost::Code4("PART"), std::string_view("65504"));

    std::ostringstream out;
    hqhost::PrintSceneTree(scene, out);
    EXPECT_EQ(out.str(), "scene: 1 item\n"
                         "  [0] mesh \"GoZMesh_Bust\" (mesh000)\n"
                         "      mesh: 4 points, 2 polygons\n"
                         "      vertex map RGBA \"Polypaint\": 4 point values, 0 polygon-corner "
                         "values\n"
                         "      vertex map WGHT \"Mask\": 1 point value, 0 polygon-corner values\n"
                         "      polygon tag MATR: 2 polygons, 1 text\n"
                         "      polygon tag PART: 2 polygons, 2 distinct texts\n");
}

// A tag that only a later polygon carries is found as well.
TEST(SceneTree, ATagOfOnePolygonAmongManyIsCounted) {
    hqhost::Scene scene;
    hqhost::Mesh& mesh = *scene.At(scene.CreateItem("mesh")).GetMesh();
    const double origin[3] = {0, 0, 0};
    for (int p = 0; p < 3; ++p) {
        mesh.AddPoint(origin);
    }
    const std::uint32_t corners[3] = {0, 1, 2};
    for (int k = 0; k < 5; ++k) {
        mesh.AddPolygon(hqhost::Code4("FACE"), corners, 3);
        mesh.SetPolygonTag(std::size_t(k), hqhost::Code4("MATR"), std::string_view("Skin"));
    }
    mesh.SetPolygonTag(3, hqhost::Code4("PART"), std::string_view("7"));
    std::ostringstream out;
    hqhost::PrintSceneTree(scene, out);
    EXPECT_THAT(out.str(), HasSubstr("polygon tag MATR: 5 polygons, 1 text\n"));
    EXPECT_THAT(out.str(), HasSubstr("polygon tag PART: 1 polygon, 1 text\n"));
}

// Values in "setup" come first, then "edit", then the other actions in the order they were
// written; numbers JSON lacks are shown as the scene file writes them.
TEST(SceneTree, ChannelValuesComeInTheOrderOfTheSceneFile) {
    hqhost::Scene scene;
    const int material = scene.CreateItem("advancedMaterial");
    const int channel = scene.Types().Type(scene.At(material).Type()).FindChannel("displace");
    ASSERT_GE(channel, 0);
    const int anim = scene.Action("anim");
    ASSERT_TRUE(scene.Write(material, anim, channel, 0.25));
    ASSERT_TRUE(scene.Write(material, scene.Action("edit"), channel,
                            std::numeric_limits<double>::quiet_NaN()));
    ASSERT_TRUE(scene.WriteSetup(material, "displace", 0.5));
    scene.SetTag(material, hqhost::Code4("PTAG"), "Skin \"A\"");
    std::ostringstream out;
    hqhost::PrintSceneTree(scene, out);
    EXPECT_EQ(out.str(), "scene: 1 item\n"
                         "  [0] advancedMaterial \"\" (advancedMaterial000)  displace=0.5  "
                         "displace=\"NaN\" (edit)  displace=0.25 (anim)  tag \"PTAG\"=\"Skin "
                         "\\\"A\\\"\"\n");
}

} // namespace
