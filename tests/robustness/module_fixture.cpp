/*
 * Loads files through the plug-in module into new host scenes, saves from them, and reduces a
 * scene to counts that one assertion can compare. SetUp loads the module, each load or save goes
 * through that module and the fixture's one host session, and TearDown lets the module go before
 * it asks the host for leaks and errors. LoadBytes writes its bytes to the temporary folder and
 * continues as LoadPath, so both take the same route. A LoadOutcome only points at its scene,
 * which comes from the host session.
 */
#include "tests/robustness/module_fixture.h"

#include "tests/host_module/module_testing.h"

#include "host/model/four_cc.h"
#include "host/module/module_file_io.h"

namespace robust {

bool SceneSummary::operator==(const SceneSummary& other) const {
    return masks == other.masks && meshes == other.meshes && imageMaps == other.imageMaps &&
           clips == other.clips && points == other.points && polygons == other.polygons &&
           uvMaps == other.uvMaps && colourMaps == other.colourMaps && maskMaps == other.maskMaps &&
           groupedPolygons == other.groupedPolygons;
}

std::ostream& operator<<(std::ostream& out, const SceneSummary& summary) {
    return out << "{masks " << summary.masks << ", meshes " << summary.meshes << ", image maps "
               << summary.imageMaps << ", clips " << summary.clips << ", points " << summary.points
               << ", polygons " << summary.polygons << ", uv maps " << summary.uvMaps
               << ", colour maps " << summary.colourMaps << ", mask maps " << summary.maskMaps
               << ", grouped polygons " << summary.groupedPolygons << "}";
}

SceneSummary Summarize(const hqhost::Scene& scene) {
    const hqhost::ItemTypes& types = scene.Types();
    SceneSummary summary;
    summary.masks = scene.CountOfType(types.Find("mask"));
    summary.meshes = scene.CountOfType(types.Find("mesh"));
    summary.imageMaps = scene.CountOfType(types.Find("imageMap"));
    summary.clips = scene.CountOfType(types.Find("videoStill"));
    // Only the first mesh is measured: two meshes of 3 points each give meshes 2 and points 3.
    // With no mesh item, or one without geometry, the geometry counts stay 0.
    const int mesh = scene.NthOfType(types.Find("mesh"), 0);
    if (mesh != hqhost::Scene::kNone && scene.At(mesh).GetMesh() != nullptr) {
        const hqhost::Mesh& geometry = *scene.At(mesh).GetMesh();
        summary.points = geometry.PointCount();
        summary.polygons = geometry.PolygonCount();
        // A map adds to one count at most, and a weight map under another name than "Mask" adds to
        // none.
        for (std::size_t map = 0; map < geometry.MapCount(); ++map) {
            const std::uint32_t type = geometry.Map(map).Type();
            if (type == hqhost::Code4("TXUV")) {
                ++summary.uvMaps;
            } else if (type == hqhost::Code4("RGBA")) {
                ++summary.colourMaps;
            } else if (type == hqhost::Code4("WGHT") && geometry.Map(map).Name() == "Mask") {
                ++summary.maskMaps;
            }
        }
        for (std::size_t polygon = 0; polygon < geometry.PolygonCount(); ++polygon) {
            if (geometry.PolygonTag(polygon, hqhost::Code4("PART")) != nullptr) {
                ++summary.groupedPolygons;
            }
        }
    }
    return summary;
}

void ModuleFixture::SetUp() {
    std::string error;
    module = hqhost::LoadedModule::Load(host, QuilletModulePath(), error);
    // A fatal failure here keeps the test body from running, so the bodies can dereference module
    // without a check. TearDown still runs, and resetting an empty pointer does nothing.
    ASSERT_TRUE(module) << error;
}

void ModuleFixture::TearDown() {
    // The module has to go first: references it still holds would otherwise show up in the leak
    // report.
    module.reset();
    EXPECT_EQ(host.LeakReport(), "");
    EXPECT_EQ(host.Errors(), "");
}

LoadOutcome ModuleFixture::LoadBytes(const std::vector<std::uint8_t>& bytes,
                                     const std::string& name) {
    return LoadPath(folder.Write(name, bytes));
}

LoadOutcome ModuleFixture::LoadPath(const std::string& path) {
    LoadOutcome outcome;
    // Each load gets a scene of its own, so the counts of one load never include what an earlier
    // one built.
    outcome.scene = &host.NewScene();
    hqhost::ModuleLoad load;
    // The loader's line on standard output, once per file test; the cases look at the log.
    ::testing::internal::CaptureStdout();
    outcome.result =
        hqhost::LoadWithModule(*module, host, *outcome.scene, path, load, outcome.error);
    ::testing::internal::GetCapturedStdout();
    return outcome;
}

hqresult ModuleFixture::Save(hqhost::Scene& scene, const std::string& path, std::string* error) {
    std::string message;
    const hqresult result = hqhost::SaveWithModule(*module, host, scene, path, message);
    if (error != nullptr) {
        *error = message;
    }
    return result;
}

int AddSelectedMesh(hqhost::HostSession& host, hqhost::Scene& scene,
                    const std::vector<std::vector<double>>& points,
                    const std::vector<std::vector<std::uint32_t>>& polygons) {
    // The points go in before the polygons, whose indices are positions in that list. AddPoint
    // gets a bare pointer without a length, so each inner vector must hold a whole position.
    const int item = scene.CreateItem("mesh");
    hqhost::Mesh& mesh = *scene.At(item).GetMesh();
    for (const auto& point : points) {
        mesh.AddPoint(point.data());
    }
    for (const auto& polygon : polygons) {
        mesh.AddPolygon(hqhost::Code4("FACE"), polygon.data(), polygon.size());
    }
    // This replaces the item selection, so the new mesh is the only selected item.
    scene.GetSelection().items = {item};
    host.SetCurrentScene(scene);
    return item;
}

} // namespace robust
