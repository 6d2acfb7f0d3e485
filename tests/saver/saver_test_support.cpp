/*
 * Builds the scenes and temporary files of the saver tests and reads back what a save left. The
 * tests share one folder; paths start with a prefix made from the running test's name, and listing
 * or removing files goes by that prefix. The scene builders return item indices that serve as
 * parents, selections and expected values, and the probe's current item is turned back into such
 * an index for comparison.
 */
#include "tests/saver/saver_test_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace savertest {

namespace {

// Parameterised tests have slashes in their names, which would read as folders in a path:
// "Sources/NoSceneTest" becomes "Sources_NoSceneTest". Call this only while a test runs, since
// current_test_info() is null otherwise.
std::string TestPrefix() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string prefix = std::string(info->test_suite_name()) + "_" + info->name() + "_";
    for (char& c : prefix) {
        if (c == '/') {
            c = '_';
        }
    }
    return prefix;
}

} // namespace

std::string SaverTest::TempPath(const std::string& name) const {
    return ::testing::TempDir() + TestPrefix() + name;
}

std::vector<std::string> SaverTest::TempFiles() const {
    const std::string prefix = TestPrefix();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(::testing::TempDir())) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0) {
            names.push_back(name.substr(prefix.size()));
        }
    }
    // Directory iteration has no fixed order, so sorting is what lets tests compare the list
    // directly.
    std::sort(names.begin(), names.end());
    return names;
}

void SaverTest::RemoveTempFiles() const {
    std::error_code ignored;
    for (const std::string& name : TempFiles()) {
        std::filesystem::remove_all(TempPath(name), ignored);
    }
}

std::string SaverTest::WriteTempFile(const std::string& name,
                                     const std::vector<std::uint8_t>& bytes) const {
    const std::string path = TempPath(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

std::vector<std::uint8_t> SaverTest::ReadFile(const std::string& path) {
    // A file that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

int SaverTest::AddMesh(const std::vector<std::vector<double>>& points,
                       const std::vector<std::vector<std::uint32_t>>& polygons) {
    int item = scene.CreateItem("mesh");
    hqhost::Mesh& mesh = *scene.At(item).GetMesh();
    for (const auto& p : points) {
        mesh.AddPoint(p.data());
    }
    // Polygons refer to points by position, so the points have to be in the mesh first.
    for (const auto& polygon : polygons) {
        mesh.AddPolygon(HqFourCC("FACE"), polygon.data(), polygon.size());
    }
    return item;
}

int SaverTest::AddQuad() {
    // Four points and one polygon make the five steps that the monitor tests count.
    return AddMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
}

int SaverTest::AddMaterial(const char* tag) {
    int mask = scene.CreateItem("mask");
    EXPECT_TRUE(scene.SetParent(mask, 0, 0));
    EXPECT_TRUE(scene.WriteSetup(mask, "ptag", std::string(tag)));
    EXPECT_TRUE(scene.SetParent(scene.CreateItem("advancedMaterial"), mask));
    return mask;
}

int SaverTest::AddImageMap(int group, const char* effect, const char* file) {
    int layer = scene.CreateItem("imageMap");
    EXPECT_TRUE(scene.SetParent(layer, group));
    EXPECT_TRUE(scene.SetEffect(layer, effect));
    EXPECT_TRUE(scene.SetImage(layer, scene.CreateImageClip(file)));
    return layer;
}

int SaverTest::CurrentItem(CProbeSaver& saver) {
    CHqUser_Item item;
    if (!saver.GetItem(item)) {
        return hqhost::Scene::kNone;
    }
    return host.ItemIndex(scene, item.Raw());
}

} // namespace savertest
