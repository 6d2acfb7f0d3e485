// End to end through the loaded library, as Tesk does it: quillet.hq is loaded, a GoZ file is
// opened into a scene with the module's loader, the mesh is saved back with its saver, and when
// the host has released everything the module holds nothing of the host.

#include "tests/host_module/module_testing.h"
#include "tests/io/temp_files.h"

#include "host/host_session.h"
#include "host/module/loaded_module.h"
#include "host/module/module_file_io.h"

#include "common/object/hq_interface_ids.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using hqhost::LoadedModule;

class ModuleEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        module = LoadedModule::Load(host, QuilletModulePath(), error);
        ASSERT_TRUE(module) << error;
    }

    // The host lets go of the module and unloads it; the module must hold nothing of the host.
    void TearDown() override {
        module.reset();
        EXPECT_EQ(host.LeakReport(), "");
        EXPECT_EQ(host.Errors(), "");
    }

    int MeshItem(hqhost::Scene& scene) { return scene.NthOfType(scene.Types().Find("mesh"), 0); }

    hqhost::HostSession host;
    std::unique_ptr<LoadedModule> module;
    TempFolder folder;
};

TEST_F(ModuleEndToEnd, TheHostFindsBothServersThroughTheirTags) {
    ASSERT_EQ(module->Servers().size(), 2u);
    const hqhost::ModuleServer* loader = module->FindServer("io_GoZ", IID_IHqLoader);
    const hqhost::ModuleServer* saver = module->FindServer("io_GoZ", IID_IHqSaver);
    ASSERT_NE(loader, nullptr);
    ASSERT_NE(saver, nullptr);
    EXPECT_EQ(hqhost::FindTag(loader->tags, "loader.dosPattern")->value, "*.GoZ");
    EXPECT_EQ(hqhost::FindTag(saver->tags, "server.username")->value, "Go ZBrush");
}

TEST_F(ModuleEndToEnd, AGoZFileLoadedIntoASceneAndSavedBackGivesTheSameBytes) {
    const std::vector<std::uint8_t> original = QuadAndTriangleGoZ();
    const std::string input = folder.Write("quad_and_triangle.GoZ", original);
    hqhost::Scene& scene = host.NewScene();

    hqhost::ModuleLoad load;
    std::string error;
    ASSERT_EQ(ResultName(hqhost::LoadWithModule(*module, host, scene, input, load, error)),
              ResultName(ResultOk))
        << error;
    EXPECT_TRUE(load.declaration.rootTypeSet);
    EXPECT_EQ(load.declaration.rootType, "mesh");

    const int mesh = MeshItem(scene);
    ASSERT_GE(mesh, 0) << "the load made no mesh item";
    const hqhost::Mesh* geometry = scene.At(mesh).GetMesh();
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->PointCount(), 5u);
    EXPECT_EQ(geometry->PolygonCount(), 2u);
    EXPECT_NE(host.LogText().find("GoZ recognized."), std::string::npos) << host.LogText();

    scene.GetSelection().items = {mesh};
    const std::string output = folder.Path("saved.GoZ");
    ASSERT_EQ(ResultName(hqhost::SaveWithModule(*module, host, scene, output, error)),
              ResultName(ResultOk))
        << error;
    EXPECT_EQ(ReadFileBytes(output), original);
}

// The image maps of the material come back in the saver's order (diffuse, displacement, normal),
// and the displacement strength s, read as the range -s to s, is saved as s again: the file comes
// back byte for byte however often it travels, for strengths that halve and double exactly and
// for those that do not.
TEST_F(ModuleEndToEnd, TextureMapsOfTheMaterialAreSavedBackWithTheSameDisplacementStrength) {
    const std::string diffuse = folder.Write("skin.png", TextBytes("diffuse"));
    const std::string displacement = folder.Write("bumps.tif", TextBytes("displacement"));
    const std::string normal = folder.Write("normals.png", TextBytes("normal"));
    for (float strength : {0.5f, 0.3f, 1e-7f, 123.456f, 0.0f}) {
        SCOPED_TRACE(strength);
        const std::vector<std::uint8_t> original = QuadAndTriangleGoZ(
            {{45001, diffuse}, {55001, displacement, strength}, {50001, normal}});
        std::string input = folder.Write("textured.GoZ", original);
        // Twice through the host: a second trip would show a value that drifts.
        for (int trip = 0; trip < 2; ++trip) {
            hqhost::Scene& scene = host.NewScene();
            hqhost::ModuleLoad load;
            std::string error;
            ASSERT_EQ(ResultName(hqhost::LoadWithModule(*module, host, scene, input, load, error)),
                      ResultName(ResultOk))
                << error;
            const int mesh = MeshItem(scene);
            ASSERT_GE(mesh, 0);
            EXPECT_EQ(scene.CountOfType(scene.Types().Find("imageMap")), 3u);

            scene.GetSelection().items = {mesh};
            const std::string output = folder.Path("saved" + std::to_string(trip) + ".GoZ");
            ASSERT_EQ(ResultName(hqhost::SaveWithModule(*module, host, scene, output, error)),
                      ResultName(ResultOk))
                << error;
            EXPECT_EQ(ReadFileBytes(output), original) << "trip " << trip;
            input = output;
        }
    }
}

TEST_F(ModuleEndToEnd, AFileTheLoaderDoesNotRecogniseLoadsNothing) {
    const std::string input = folder.Write("not_goz.GoZ", TextBytes("this is no GoZ file at all"));
    hqhost::Scene& scene = host.NewScene();
    const std::size_t before = scene.ItemCount();
    hqhost::ModuleLoad load;
    std::string error;
    EXPECT_TRUE(HqFailed(hqhost::LoadWithModule(*module, host, scene, input, load, error)));
    EXPECT_TRUE(HqFailed(load.test));
    EXPECT_FALSE(load.declaration.rootTypeSet);
    EXPECT_EQ(scene.ItemCount(), before);
    EXPECT_NE(error.find("not_goz.GoZ"), std::string::npos) << error;
}

TEST_F(ModuleEndToEnd, NoLoaderClaimsAFileOfAnotherPattern) {
    const std::string input = folder.Write("mesh.obj", QuadAndTriangleGoZ());
    hqhost::Scene& scene = host.NewScene();
    hqhost::ModuleLoad load;
    std::string error;
    EXPECT_EQ(ResultName(hqhost::LoadWithModule(*module, host, scene, input, load, error)),
              ResultName(ResultNotFound));
    EXPECT_NE(error.find("mesh.obj"), std::string::npos) << error;
}

} // namespace
