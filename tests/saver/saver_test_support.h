#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/io/binary_format.h"
#include "common/object/global_cache.h"
#include "common/object/host_wrappers.h"
#include "common/saver/scene_saver.h"
#include "host/host_session.h"

namespace savertest {

// A saver whose write pass runs the test's script, with every framework operation reachable and
// every pass and element callback recorded.
class CProbeSaver : public CHqSceneSaver {
public:
    struct Pass {
        bool writing = false;
        int points = 0;
        int edges = 0;
        int polygons = 0;
    };

    CHqFileFormat& FileFormat() override { return writer; }
    bool AcceptsSubset() override { return acceptsSubset; }
    void CheckHook() override { ++checkHooks; }
    hqresult WritePass() override {
        passes.push_back(Pass{IsWritingPass()});
        // One marker byte per pass shows which passes reached the file.
        writer.WriteCString("");
        if (script) {
            script(*this);
        }
        return passResult;
    }
    void OnPoint() override {
        ++passes.back().points;
        if (onPoint) {
            onPoint(*this);
        }
    }
    void OnEdge() override { ++passes.back().edges; }
    void OnPolygon() override {
        ++passes.back().polygons;
        if (onPolygon) {
            onPolygon(*this);
        }
    }

    using CHqSceneSaver::GetItem;
    using CHqSceneSaver::GetItemTransform;
    using CHqSceneSaver::IsWritingPass;
    using CHqSceneSaver::ItemIsA;
    using CHqSceneSaver::ItemType;
    using CHqSceneSaver::LayerEffect;
    using CHqSceneSaver::NextSelectedMesh;
    using CHqSceneSaver::NextShaderLayer;
    using CHqSceneSaver::PointId;
    using CHqSceneSaver::PointMapValue;
    using CHqSceneSaver::PointPosition;
    using CHqSceneSaver::PolygonMapValue;
    using CHqSceneSaver::PolygonTag;
    using CHqSceneSaver::PolygonVertex;
    using CHqSceneSaver::PolygonVertexCount;
    using CHqSceneSaver::ReadFloatChannel;
    using CHqSceneSaver::ReadIntChannel;
    using CHqSceneSaver::ReadStringChannel;
    using CHqSceneSaver::ResetItemScan;
    using CHqSceneSaver::SaveStatus;
    using CHqSceneSaver::ScanShaderTree;
    using CHqSceneSaver::SelectLayerImage;
    using CHqSceneSaver::SelectPickedVertexMap;
    using CHqSceneSaver::SelectVertexMap;
    using CHqSceneSaver::SetItem;
    using CHqSceneSaver::VisitEdges;
    using CHqSceneSaver::VisitPoints;
    using CHqSceneSaver::VisitPolygons;

    CHqBinaryFormat writer;
    std::function<void(CProbeSaver&)> script;
    std::function<void(CProbeSaver&)> onPoint;
    std::function<void(CProbeSaver&)> onPolygon;
    hqresult passResult = ResultOk;
    bool acceptsSubset = false;
    int checkHooks = 0;
    std::vector<Pass> passes;
};

// A stand-in host with the module's service cache bound to its context. Every test ends with
// the plug-in holding no host object and no reference misuse.
class SaverTest : public ::testing::Test {
protected:
    // Files an earlier run of the test left are removed first: a save that wrote nothing must
    // not pass on what a former run wrote.
    SaverTest() : scene(host.NewScene()) {
        cache.SetContext(host.ContextForModule());
        RemoveTempFiles();
    }

    void TearDown() override {
        cache.DestroyRecord();
        EXPECT_EQ(host.LeakReport(), "");
        EXPECT_EQ(host.Errors(), "");
    }

    // A path in the test's temporary folder.
    std::string TempPath(const std::string& name) const;
    // The names (as given to TempPath) of the files in the test's temporary folder, sorted: a
    // failed save leaves no file of its own there.
    std::vector<std::string> TempFiles() const;
    void RemoveTempFiles() const;
    // Puts an earlier file at name for a save that is to fail, and checks afterwards that the
    // failed save left it byte for byte and no other file.
    std::string WriteEarlierFile(const std::string& name) const {
        return WriteTempFile(name, EarlierBytes());
    }
    void ExpectOnlyTheEarlierFile(const std::string& name) const {
        EXPECT_EQ(ReadFile(TempPath(name)), EarlierBytes());
        EXPECT_EQ(TempFiles(), std::vector<std::string>{name});
    }
    static std::vector<std::uint8_t> EarlierBytes() {
        return {'t', 'h', 'e', ' ', 'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ', 'f', 'i', 'l', 'e'};
    }
    // Creates the file name in the test's temporary folder with bytes and answers its path.
    std::string WriteTempFile(const std::string& name,
                              const std::vector<std::uint8_t>& bytes) const;
    static std::vector<std::uint8_t> ReadFile(const std::string& path);

    // A "mesh" item with the points and polygons given (polygons by point position).
    int AddMesh(const std::vector<std::vector<double>>& points,
                const std::vector<std::vector<std::uint32_t>>& polygons);
    // A mesh item with one quad over the unit square.
    int AddQuad();
    // A material group for tag under the render item, holding an "advancedMaterial".
    int AddMaterial(const char* tag);
    // An image map layer of the effect in group, with a clip of file.
    int AddImageMap(int group, const char* effect, const char* file);
    void Select(std::vector<int> items) { scene.GetSelection().items = std::move(items); }

    // The item index behind the probe's current item, Scene::kNone without one.
    int CurrentItem(CProbeSaver& saver);

    hqresult Save(CProbeSaver& saver, void* monitor = nullptr) {
        return saver.WriteScene(host.SceneObject(scene), TempPath("probe.bin").c_str(), monitor);
    }

    hqhost::HostSession host;
    hqhost::Scene& scene;
    CHqGlobalCache cache;
};

} // namespace savertest
