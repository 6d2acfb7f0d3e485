// Reading OBJ with its MTL: faces as written, UVs per corner, the three map kinds with their names
// taken relative to the MTL's folder, and clear errors for files that are not usable OBJ.

#include "host/obj/obj_reader.h"

#include "tests/io/temp_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

TEST(ObjReader, ReadsTheExampleCubeWithItsMaterial) {
    const std::string examples = HQ_EXAMPLES_DIR;
    hqhost::ObjModel model = hqhost::ReadObjFile(examples + "/cube.obj");
    EXPECT_EQ(model.name, "Cube");
    EXPECT_EQ(model.points.size(), 8u);
    EXPECT_EQ(model.uvs.size(), 14u);
    ASSERT_EQ(model.faces.size(), 6u);
    for (const hqhost::ObjFace& face : model.faces) {
        EXPECT_EQ(face.points.size(), 4u) << "quads stay quads";
        EXPECT_EQ(face.uvs.size(), 4u);
        EXPECT_EQ(face.material, 0);
    }
    ASSERT_EQ(model.materials.size(), 1u);
    const hqhost::ObjMaterial& cube = model.materials[0];
    EXPECT_EQ(cube.name, "Cube");
    EXPECT_EQ(cube.diffuseMap, examples + "/cube_diffuse.png");
    EXPECT_EQ(cube.normalMap, examples + "/cube_normal.png");
    EXPECT_EQ(cube.displacementMap, examples + "/cube_displace.png");
    EXPECT_EQ(cube.displacementMin, -0.25);
    EXPECT_EQ(cube.displacementMax, 0.25);
}

TEST(ObjReader, ABumpMapServesAsNormalMapWhenThereIsNoNorm) {
    TempFolder folder;
    folder.Write("m.mtl", TextBytes("newmtl Skin\nmap_Bump maps/bump.png\n"));
    const std::string obj =
        folder.Write("m.obj", TextBytes("mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl Skin\n"
                                        "f 1 2 3\n"));
    hqhost::ObjModel model = hqhost::ReadObjFile(obj);
    ASSERT_EQ(model.materials.size(), 1u);
    EXPECT_THAT(model.materials[0].normalMap, HasSubstr("maps/bump.png"));
    EXPECT_EQ(model.faces[0].uvs.size(), 0u);
}

TEST(ObjReader, AFaceWithUvsOnSomeCornersOnlyLosesThemWithAWarning) {
    TempFolder folder;
    const std::string obj = folder.Write(
        "m.obj", TextBytes("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nf 1/1 2/2 3\n"));
    std::vector<std::string> warnings;
    hqhost::ObjModel model = hqhost::ReadObjFile(obj, &warnings);
    ASSERT_EQ(model.faces.size(), 1u);
    EXPECT_TRUE(model.faces[0].uvs.empty());
    EXPECT_THAT(::testing::PrintToString(warnings), HasSubstr("some corners only"));
}

TEST(ObjReader, AMissingMtlIsAWarningNamingTheFile) {
    TempFolder folder;
    const std::string obj =
        folder.Write("m.obj", TextBytes("mtllib gone.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
    std::vector<std::string> warnings;
    hqhost::ObjModel model = hqhost::ReadObjFile(obj, &warnings);
    EXPECT_EQ(model.faces.size(), 1u);
    ASSERT_FALSE(warnings.empty());
    EXPECT_THAT(warnings[0], HasSubstr("\"" + obj + "\""));
}

TEST(ObjReader, UnusableFilesAreErrorsNamingTheFile) {
    TempFolder folder;
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {folder.Path("missing.obj"), "no such file"},
        {folder.Path(""), "is a folder"},
        {folder.Write("empty.obj", {}), "holds no geometry"},
        {folder.Write("binary.obj", {0x47, 0x6F, 0x5A, 0x62, 0, 0, 0, 1}), "holds no geometry"},
        {folder.Write("point.obj", TextBytes("v 0 0 0\nf 1 2 3\n")),
         "face 1 refers to point 2, but the file holds 1 points"},
        {folder.Write("uv.obj", TextBytes("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/4\n")),
         "face 1 refers to UV 4, but the file holds 1 UVs"},
    };
    for (const auto& c : cases) {
        try {
            (void)hqhost::ReadObjFile(c.path);
            ADD_FAILURE() << c.path << " was read";
        } catch (const hqhost::ObjError& error) {
            EXPECT_THAT(error.what(), HasSubstr("\"" + c.path + "\"")) << c.path;
            EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.path;
        }
    }
}

} // namespace
