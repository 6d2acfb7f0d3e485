#pragma once

#include "host/host_session.h"
#include "host/module/loaded_module.h"
#include "host/scene_file/scene_file.h"
#include "tests/io/temp_files.h"

#include "common/object/hq_result.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace robust {

// What a scene holds after a load, in the few numbers a table of cases can state. A row names
// the numbers it states, each 0 unless set: SceneSummary().Masks(1).Meshes(1).Points(3).
struct SceneSummary {
    std::size_t masks = 0;
    std::size_t meshes = 0;
    std::size_t imageMaps = 0;
    std::size_t clips = 0;
    std::size_t points = 0;
    std::size_t polygons = 0;
    std::size_t uvMaps = 0;
    // Of the first mesh: its "RGBA" maps, its "WGHT" maps named "Mask", its polygons with a
    // "PART" tag.
    std::size_t colourMaps = 0;
    std::size_t maskMaps = 0;
    std::size_t groupedPolygons = 0;

    SceneSummary& Masks(std::size_t n) { return Set(masks, n); }
    SceneSummary& Meshes(std::size_t n) { return Set(meshes, n); }
    SceneSummary& ImageMaps(std::size_t n) { return Set(imageMaps, n); }
    SceneSummary& Clips(std::size_t n) { return Set(clips, n); }
    SceneSummary& Points(std::size_t n) { return Set(points, n); }
    SceneSummary& Polygons(std::size_t n) { return Set(polygons, n); }
    SceneSummary& UvMaps(std::size_t n) { return Set(uvMaps, n); }
    SceneSummary& ColourMaps(std::size_t n) { return Set(colourMaps, n); }
    SceneSummary& MaskMaps(std::size_t n) { return Set(maskMaps, n); }
    SceneSummary& GroupedPolygons(std::size_t n) { return Set(groupedPolygons, n); }

    bool operator==(const SceneSummary& other) const;

private:
    SceneSummary& Set(std::size_t& field, std::size_t n) {
        field = n;
        return *this;
    }
};
std::ostream& operator<<(std::ostream& out, const SceneSummary& summary);

// The summary of a scene (points, polygons and maps of its first mesh item).
SceneSummary Summarize(const hqhost::Scene& scene);

// What one load through the loaded module gave.
struct LoadOutcome {
    hqresult result = ResultFailed;
    // The host's account of a failure: the file and the step.
    std::string error;
    hqhost::Scene* scene = nullptr;
};

// quillet.hq loaded into a stand-in host as Tesk loads it. Every test ends with the module let go
// and the host reporting no object the plug-in still references and no misuse.
class ModuleFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the bytes to a file of that name and opens it into a new scene as a user does.
    LoadOutcome LoadBytes(const std::vector<std::uint8_t>& bytes, const std::string& name);
    // Opens an existing file into a new scene.
    LoadOutcome LoadPath(const std::string& path);
    // Saves the scene's first selected mesh to path as a user does.
    hqresult Save(hqhost::Scene& scene, const std::string& path, std::string* error = nullptr);

    hqhost::HostSession host;
    std::unique_ptr<hqhost::LoadedModule> module;
    TempFolder folder;
};

// A scene the saver can write: one mesh item with these points and polygons (by point position),
// selected. The scene becomes the one whose selection the host answers with.
int AddSelectedMesh(hqhost::HostSession& host, hqhost::Scene& scene,
                    const std::vector<std::vector<double>>& points,
                    const std::vector<std::vector<std::uint32_t>>& polygons);

} // namespace robust
