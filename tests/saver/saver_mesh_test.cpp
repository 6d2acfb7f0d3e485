// Mesh traversal of the saver: counting and visiting, triangle surfaces, element queries and the
// vertex map selection.
#include <array>
#include <new>

#include "tests/saver/saver_test_support.h"

namespace savertest {
namespace {

// With a monitor the save runs the script twice: passes[0] only counts, and passes[1] visits. The
// monitor is started between them with the total, so tests of this class compare both the
// announced steps and the visits made.
class MeshTraversalTest : public SaverTest {
protected:
    // Saves the selected mesh with a monitor, visiting its points and polygons; answers the
    // monitor's record.
    hqhost::MonitorState* SaveVisitingPointsAndPolygons(CProbeSaver& saver) {
        // NewMonitor gives two views of one monitor: the returned object goes to the save, and the
        // record set through the pointer is what the test reads afterwards.
        hqhost::MonitorState* monitor = nullptr;
        void* monitorObject = host.NewMonitor(&monitor);
        saver.script = [](CProbeSaver& s) {
            // Both passes share one state: each starts its own scan of the selection.
            s.ResetItemScan();
            EXPECT_TRUE(s.NextSelectedMesh());
            s.VisitPoints();
            s.VisitPolygons();
        };
        EXPECT_EQ(Save(saver, monitorObject), ResultOk);
        return monitor;
    }
};

constexpr std::uint32_t kMorph = HqFourCC("MORF");
constexpr std::uint32_t kUv = HqFourCC("TXUV");

// The same script serves both passes, and the saver decides whether a visit call counts or visits.
// The callbacks stay silent in the first pass, so its counts add up to 0, and the monitor is
// started once with 5 + 6 + 2 = 13.
TEST_F(MeshTraversalTest, CountingPassCountsElementsWithoutVisitingThem) {
    Select({AddMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}},
                    {{0, 1, 2, 3}, {1, 4, 2}})});
    hqhost::MonitorState* monitor = nullptr;
    void* monitorObject = host.NewMonitor(&monitor);
    CProbeSaver saver;
    saver.script = [](CProbeSaver& s) {
        s.ResetItemScan();
        EXPECT_TRUE(s.NextSelectedMesh());
        s.VisitPoints();
        s.VisitEdges();
        s.VisitPolygons();
    };
    EXPECT_EQ(Save(saver, monitorObject), ResultOk);
    ASSERT_EQ(saver.passes.size(), 2u);
    EXPECT_EQ(saver.passes[0].points + saver.passes[0].edges + saver.passes[0].polygons, 0);
    // 5 points, 6 edges (the quad's four, two more of the triangle), 2 polygons.
    EXPECT_EQ(monitor->starts, (std::vector<std::uint32_t>{13}));
    EXPECT_EQ(saver.passes[1].points, 5);
    EXPECT_EQ(saver.passes[1].edges, 6);
    EXPECT_EQ(saver.passes[1].polygons, 2);
    // One step is reported for each visited element, so the accepted steps reach exactly the
    // announced total.
    EXPECT_EQ(monitor->stepsAccepted, 13u);
}

// The polygon count is 0, so the monitor is started with the 3 points alone and the second pass
// has no polygon to visit.
TEST_F(MeshTraversalTest, MeshWithoutPolygonsAddsNoPolygonSteps) {
    Select({AddMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {})});
    CProbeSaver saver;
    const hqhost::MonitorState* monitor = SaveVisitingPointsAndPolygons(saver);
    EXPECT_EQ(monitor->starts, (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(saver.passes[1].polygons, 0);
}

// A failed count is not a failed save. The quad's 4 points are announced without its polygon, and
// the second pass still visits that polygon, so the announced total may be lower than the number
// of elements visited.
TEST_F(MeshTraversalTest, CountTheHostCannotGiveAddsNoSteps) {
    Select({AddQuad()});
    host.faults.Fail("Mesh.PolygonCount", std::uint32_t(ResultFailed));
    CProbeSaver saver;
    const hqhost::MonitorState* monitor = SaveVisitingPointsAndPolygons(saver);
    EXPECT_EQ(monitor->starts, (std::vector<std::uint32_t>{4}));
    EXPECT_EQ(saver.passes[1].polygons, 1);
}

// A triangle surface with positions 3i, 3i + 1, 3i + 2 (plus an offset per surface), and
// optionally no position feature.
hqhost::TriangleSurface MakeSurface(std::uint32_t points, float offset, bool withPositions) {
    hqhost::TriangleSurface surface;
    surface.pointCount = points;
    surface.triangles = {0, 1, 2};
    // The normals come first and are 0.5 throughout, so a reader that took the first feature for
    // the positions would fail the checks on y and z.
    hqhost::TriangleFeature normals{HqFourCC("ONRM"), "normal", 3,
                                    std::vector<float>(points * 3, 0.5f)};
    surface.features.push_back(normals);
    if (withPositions) {
        hqhost::TriangleFeature positions{HqFourCC("OPOS"), "position", 3, {}};
        // The values run on without a break: with offset 1000, point 0 is (1000, 1001, 1002) and
        // point 1 is (1003, 1004, 1005).
        for (std::uint32_t i = 0; i < points * 3; ++i) {
            positions.values.push_back(offset + float(i));
        }
        surface.features.push_back(positions);
    }
    return surface;
}

// One arrangement of two surfaces and the x values expected from the visits, in order. An empty
// list means that no point is visited.
struct SurfaceCase {
    const char* name;
    bool firstHasPositions;
    bool secondHasPositions;
    std::vector<float> expectedX;
};

class TriangleSurfaceTest : public SaverTest, public ::testing::WithParamInterface<SurfaceCase> {};

// The item holds surfaces of 10 and 5 points. All 15 are counted in every case, even for a surface
// without positions, but only surfaces with positions have their points visited. The triangles are
// not visited as polygons.
TEST_P(TriangleSurfaceTest, VisitsThePointsOfSurfacesWithPositionsInOrder) {
    const SurfaceCase& c = GetParam();
    int item = scene.CreateItem("triSurf");
    scene.At(item).Surface()->surfaces = {MakeSurface(10, 0, c.firstHasPositions),
                                          MakeSurface(5, 1000, c.secondHasPositions)};
    hqhost::MonitorState* monitor = nullptr;
    void* monitorObject = host.NewMonitor(&monitor);
    CProbeSaver saver;
    std::vector<float> xs;
    saver.onPoint = [&](CProbeSaver& s) {
        float p[3] = {-1, -1, -1};
        s.PointPosition(p);
        // Within a point each value is one more than the last, so these two checks show that all
        // three coordinates come from the same point, without a list of expected y and z values.
        EXPECT_EQ(p[1], p[0] + 1);
        EXPECT_EQ(p[2], p[0] + 2);
        xs.push_back(p[0]);
    };
    saver.script = [&](CProbeSaver& s) {
        ASSERT_TRUE(s.SetItem(host.ItemObject(scene, item)));
        s.VisitPoints();
        s.VisitPolygons();
    };
    EXPECT_EQ(Save(saver, monitorObject), ResultOk);
    EXPECT_EQ(monitor->starts, (std::vector<std::uint32_t>{15}));
    EXPECT_EQ(xs, c.expectedX);
    EXPECT_EQ(saver.passes[1].polygons, 0);
}

// The x values MakeSurface gives its points, three apart: Xs(5, 1000) is 1000, 1003, 1006, 1009,
// 1012.
std::vector<float> Xs(std::uint32_t points, float offset) {
    std::vector<float> xs;
    for (std::uint32_t i = 0; i < points; ++i) {
        xs.push_back(offset + float(3 * i));
    }
    return xs;
}

// The first surface's ten values come before the second's five, which fixes the order of the
// visits across surfaces.
std::vector<float> Both() {
    std::vector<float> xs = Xs(10, 0);
    std::vector<float> second = Xs(5, 1000);
    xs.insert(xs.end(), second.begin(), second.end());
    return xs;
}

// The last argument turns each case's name into part of the test's name. GoogleTest needs these
// names to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Surfaces, TriangleSurfaceTest,
                         ::testing::Values(SurfaceCase{"both", true, true, Both()},
                                           SurfaceCase{"firstOnly", true, false, Xs(10, 0)},
                                           SurfaceCase{"secondOnly", false, true, Xs(5, 1000)},
                                           SurfaceCase{"none", false, false, {}}),
                         [](const auto& param) { return std::string(param.param.name); });

// A quad with two morph maps, A and B, and a UV map; each map gives point 0 a value of its own.
int AddMappedQuad(hqhost::Scene& scene) {
    int item = scene.CreateItem("mesh");
    hqhost::Mesh& mesh = *scene.At(item).GetMesh();
    const double points[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (const auto& p : points) {
        mesh.AddPoint(p);
    }
    const std::uint32_t quad[] = {0, 1, 2, 3};
    mesh.AddPolygon(HqFourCC("FACE"), quad, 4);
    const float a[3] = {1, 0, 0};
    const float b[3] = {2, 0, 0};
    const float uv[2] = {0.25f, 0.75f};
    // AddMap's result is the index that Map takes. The dimension given, 3 for a morph and 2 for a
    // UV map, has to match the array, since SetPointValue gets a bare pointer. Points 1 to 3 stay
    // without a value in all three maps.
    mesh.Map(mesh.AddMap(kMorph, "A", 3)).SetPointValue(0, a);
    mesh.Map(mesh.AddMap(kMorph, "B", 3)).SetPointValue(0, b);
    mesh.Map(mesh.AddMap(kUv, "Texture", 2)).SetPointValue(0, uv);
    return item;
}

// The maps picked in the host, oldest first, with the expected answer and the x offset of the map
// that should win. The offset is not used where selected is false.
struct PickCase {
    const char* name;
    std::vector<hqhost::PickedMap> picked;
    bool selected;
    float offsetX;
};

class PickedMapTest : public SaverTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickedMapTest, SelectsTheMorphMapPickedLast) {
    const PickCase& c = GetParam();
    Select({AddMappedQuad(scene)});
    scene.GetSelection().vmaps = c.picked;
    CProbeSaver saver;
    // It starts as the opposite of the expected answer, so a script that never ran cannot pass.
    bool selected = !c.selected;
    std::vector<float> offsets;
    saver.onPoint = [&](CProbeSaver& s) {
        float offset[3] = {-1, -1, -1};
        // The call answers false for a point without a value in the map, so points 1 to 3 add
        // nothing and the list holds one offset at most.
        if (s.PointMapValue(offset, 3)) {
            offsets.push_back(offset[0]);
        }
    };
    saver.script = [&](CProbeSaver& s) {
        EXPECT_TRUE(s.NextSelectedMesh());
        selected = s.SelectPickedVertexMap(kMorph);
        s.VisitPoints();
    };
    EXPECT_EQ(Save(saver), ResultOk);
    EXPECT_EQ(selected, c.selected);
    // Only point 0 has a value in the morph maps.
    EXPECT_EQ(offsets, c.selected ? std::vector<float>{c.offsetX} : std::vector<float>{});
}

// Offset 1 means map A and 2 means map B. In "uvPickedLater" the newest pick is a UV map, which is
// passed over because a morph map is asked for, so A wins with 1. In "noneOfThisMesh" the picked
// name has the right type but the quad has no such map, so nothing is selected.
INSTANTIATE_TEST_SUITE_P(
    Picks, PickedMapTest,
    ::testing::Values(PickCase{"laterOfTwo", {{kMorph, "A"}, {kMorph, "B"}}, true, 2},
                      PickCase{"laterIsA", {{kMorph, "B"}, {kMorph, "A"}}, true, 1},
                      PickCase{"uvPickedLater", {{kMorph, "A"}, {kUv, "Texture"}}, true, 1},
                      PickCase{"onlyUv", {{kUv, "Texture"}}, false, 0},
                      PickCase{"noneOfThisMesh", {{kMorph, "Smile"}}, false, 0},
                      PickCase{"nothingPicked", {}, false, 0}),
    [](const auto& param) { return std::string(param.param.name); });

// A null name asks for the first map of the type. All four corners are asked for a value, but only
// point 0 has one, so a single pair comes back.
TEST_F(MeshTraversalTest, UvMapWithoutNameIsTheFirstOfItsType) {
    Select({AddMappedQuad(scene)});
    CProbeSaver saver;
    std::vector<std::array<float, 2>> values;
    saver.onPolygon = [&](CProbeSaver& s) {
        for (std::uint32_t c = 0; c < s.PolygonVertexCount(); ++c) {
            float uv[2] = {-1, -1};
            // The map value is asked for by point id, as PolygonVertex gives it, and not by the
            // corner's number.
            if (s.PolygonMapValue(uv, 2, s.PolygonVertex(c))) {
                values.push_back({uv[0], uv[1]});
            }
        }
    };
    saver.script = [&](CProbeSaver& s) {
        EXPECT_TRUE(s.NextSelectedMesh());
        EXPECT_TRUE(s.SelectVertexMap(kUv, nullptr));
        s.VisitPolygons();
    };
    EXPECT_EQ(Save(saver), ResultOk);
    EXPECT_EQ(values, (std::vector<std::array<float, 2>>{{0.25f, 0.75f}}));
}

TEST_F(MeshTraversalTest, NoMapOfTheTypeSelectsNothingEvenAfterAnotherMap) {
    int mesh = AddMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    const float offset[3] = {5, 5, 5};
    hqhost::Mesh& geometry = *scene.At(mesh).GetMesh();
    // Point 0 is given a value because the polygon callback asks for that very point: a morph
    // selection that outlived the failed UV selection could then be read as a UV and counted.
    geometry.Map(geometry.AddMap(kMorph, "Smile", 3)).SetPointValue(0, offset);
    Select({mesh});
    CProbeSaver saver;
    int valuesRead = 0;
    saver.onPolygon = [&](CProbeSaver& s) {
        float uv[2];
        valuesRead += s.PolygonMapValue(uv, 2, s.PolygonVertex(0)) ? 1 : 0;
    };
    saver.script = [&](CProbeSaver& s) {
        EXPECT_TRUE(s.NextSelectedMesh());
        EXPECT_TRUE(s.SelectVertexMap(kMorph, "Smile"));
        // The morph map stays current in the host's accessor; its values are no UVs.
        EXPECT_FALSE(s.SelectVertexMap(kUv, nullptr));
        s.VisitPolygons();
        // Asking by name must fail in the same way. It comes after the visit, so it has no part in
        // the count of values read.
        EXPECT_FALSE(s.SelectVertexMap(kUv, "Texture"));
    };
    EXPECT_EQ(Save(saver), ResultOk);
    EXPECT_EQ(valuesRead, 0);
}

TEST_F(MeshTraversalTest, MapValuesWithoutASelectedMapAreNotAsked) {
    Select({AddMappedQuad(scene)});
    // The calls are counted by name so that the test can tell two cases apart that both answer
    // false: the saver refusing by itself, and the saver asking the host in vain. The zero counts
    // at the end prove the first.
    host.faults.CountAll(true);
    CProbeSaver saver;
    saver.onPoint = [](CProbeSaver& s) {
        float value[3];
        EXPECT_FALSE(s.PointMapValue(value, 3));
    };
    saver.onPolygon = [](CProbeSaver& s) {
        float value[2];
        EXPECT_FALSE(s.PolygonMapValue(value, 2, s.PolygonVertex(0)));
    };
    saver.script = [](CProbeSaver& s) {
        EXPECT_TRUE(s.NextSelectedMesh());
        s.VisitPoints();
        s.VisitPolygons();
    };
    EXPECT_EQ(Save(saver), ResultOk);
    EXPECT_EQ(host.faults.Calls("Polygon.MapValue"), 0u);
    EXPECT_EQ(host.faults.Calls("Point.MapValue"), 0u);
}

TEST_F(MeshTraversalTest, ElementQueriesReadTheVisitedElement) {
    int mesh =
        AddMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 2}}, {{0, 1, 2, 3}, {1, 4, 2}});
    hqhost::Mesh& geometry = *scene.At(mesh).GetMesh();
    // Only the quad gets a material tag, so the triangle shows what the query answers without one:
    // null, recorded as "(none)".
    geometry.SetPolygonTag(0, HqFourCC("MATR"), "Skin");
    Select({mesh});
    CProbeSaver saver;
    std::vector<std::array<float, 3>> positions;
    std::vector<HqPointId> ids;
    std::vector<std::string> tags;
    std::vector<std::uint32_t> counts;
    saver.onPoint = [&](CProbeSaver& s) {
        std::array<float, 3> p{};
        s.PointPosition(p.data());
        positions.push_back(p);
        ids.push_back(s.PointId());
    };
    saver.onPolygon = [&](CProbeSaver& s) {
        const char* tag = s.PolygonTag(HqFourCC("MATR"));
        tags.push_back(tag != nullptr ? tag : "(none)");
        std::uint32_t count = s.PolygonVertexCount();
        counts.push_back(count);
        // The count was pushed just above, so counts.size() - 1 is the index of the polygon being
        // visited: 0 for the quad, 1 for the triangle.
        EXPECT_EQ(s.PolygonVertex(0),
                  geometry.PointId(geometry.PolygonPoints(counts.size() - 1)[0]));
        // The corner numbers run from 0 to count - 1. The number just past the end, 3 for the
        // triangle, and one far beyond it both answer 0 instead of a point id.
        EXPECT_EQ(s.PolygonVertex(count), 0u);
        EXPECT_EQ(s.PolygonVertex(99), 0u);
    };
    saver.script = [](CProbeSaver& s) {
        EXPECT_TRUE(s.NextSelectedMesh());
        s.VisitPoints();
        s.VisitPolygons();
    };
    EXPECT_EQ(Save(saver), ResultOk);
    EXPECT_EQ(positions[4], (std::array<float, 3>{2, 2, 2}));
    ASSERT_EQ(ids.size(), 5u);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(ids[i], geometry.PointId(i));
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"Skin", "(none)"}));
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{4, 3}));
}

// Unlike a count that fails, an enumeration that fails would leave points out of the file, so the
// save ends with the host's own code.
TEST_F(MeshTraversalTest, HostFailingAnEnumerationFailsTheSave) {
    Select({AddQuad()});
    host.faults.Fail("Point.Enumerate", std::uint32_t(ResultOutOfMemory));
    CProbeSaver saver;
    saver.script = [](CProbeSaver& s) {
        EXPECT_TRUE(s.NextSelectedMesh());
        s.VisitPoints();
    };
    EXPECT_EQ(Save(saver), ResultOutOfMemory);
}

TEST_F(MeshTraversalTest, MemoryRunningOutInAVisitStopsTheHostAndEndsThePass) {
    Select({AddMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {2, 1, 0}})});
    CProbeSaver saver;
    // The mesh has two polygons and the callback throws at the first. The pass then shows 1
    // polygon, because the visit is recorded before the callback runs and the second polygon is
    // never reached.
    saver.onPolygon = [](CProbeSaver&) { throw std::bad_alloc(); };
    bool passWentOn = false;
    saver.script = [&](CProbeSaver& s) {
        EXPECT_TRUE(s.NextSelectedMesh());
        s.VisitPolygons();
        passWentOn = true;
    };
    // The exception crosses the host's enumeration as a stop, and goes on from the visit's
    // caller: a pass that went on would write a file without the polygons and call it done.
    EXPECT_THROW((void)Save(saver), std::bad_alloc);
    ASSERT_EQ(saver.passes.size(), 1u);
    EXPECT_EQ(saver.passes[0].polygons, 1);
    EXPECT_FALSE(passWentOn);
}

// The map selection's own host queries answering something else than the map: a failure code is
// the host failing and ends the save with it; "no value" is only no map.
struct MapQueryCase {
    const char* name;
    const char* operation;
    std::uint32_t answer;
    // Null asks for the first map of the type, a text for the map of that name. The two ways use
    // different host queries, so each has its own rows.
    const char* mapName;
    hqresult status;
};

class MapQueryFailureTest : public SaverTest, public ::testing::WithParamInterface<MapQueryCase> {};

TEST_P(MapQueryFailureTest, SelectsNoMapAndFailsTheSaveOnlyForAFailureCode) {
    const MapQueryCase& c = GetParam();
    Select({AddMappedQuad(scene)});
    CProbeSaver saver;
    int valuesRead = 0;
    saver.onPolygon = [&](CProbeSaver& s) {
        float uv[2];
        valuesRead += s.PolygonMapValue(uv, 2, s.PolygonVertex(0)) ? 1 : 0;
    };
    saver.script = [&](CProbeSaver& s) {
        EXPECT_TRUE(s.NextSelectedMesh());
        // The fault is set after the mesh has been found and cleared before the visits, so the map
        // selection alone meets it and any failed status comes from there.
        host.faults.Fail(c.operation, c.answer);
        EXPECT_FALSE(s.SelectVertexMap(kUv, c.mapName));
        host.faults.ClearAll();
        s.VisitPolygons();
    };
    EXPECT_EQ(ResultName(Save(saver)), ResultName(c.status));
    // Whatever the status, no map may be left selected: the visit still runs, and a value read
    // there would belong to a map that was never properly chosen.
    EXPECT_EQ(valuesRead, 0);
}

// The rows with 0x8000ABCD expect that same code back from the save, which shows that it is passed
// on and not replaced by a general failure. A name that is not found, and an id query answering 1,
// only mean that there is no map, so the save ends with ResultOk.
INSTANTIATE_TEST_SUITE_P(
    Queries, MapQueryFailureTest,
    ::testing::Values(MapQueryCase{"typeFilterFails", "MeshMap.FilterByType", 0x8000ABCDu, nullptr,
                                   hqresult(0x8000ABCDu)},
                      MapQueryCase{"enumerationFailsBeforeAnyMap", "MeshMap.Enumerate", 0x8000ABCDu,
                                   nullptr, hqresult(0x8000ABCDu)},
                      MapQueryCase{"firstMapIdFails", "MeshMap.Id", 0x8000ABCDu, nullptr,
                                   hqresult(0x8000ABCDu)},
                      MapQueryCase{"namedMapIdFails", "MeshMap.Id", 0x8000ABCDu, "Texture",
                                   hqresult(0x8000ABCDu)},
                      MapQueryCase{"namedSelectionFails", "MeshMap.SelectByName", 0x8000ABCDu,
                                   "Texture", hqresult(0x8000ABCDu)},
                      MapQueryCase{"namedMapNotFound", "MeshMap.SelectByName",
                                   std::uint32_t(ResultNotFound), "Texture", ResultOk},
                      MapQueryCase{"firstMapIdHasNoValue", "MeshMap.Id", 1u, nullptr, ResultOk},
                      MapQueryCase{"namedMapIdHasNoValue", "MeshMap.Id", 1u, "Texture", ResultOk}),
    [](const auto& param) { return std::string(param.param.name); });

// Here the host works and the quad simply has no maps. Enumerating none must give the answer false
// and leave the status alone, unlike an enumeration that fails.
TEST_F(MeshTraversalTest, FirstMapOfATypeTheMeshLacksIsNoFailure) {
    Select({AddQuad()});
    CProbeSaver saver;
    saver.script = [](CProbeSaver& s) {
        EXPECT_TRUE(s.NextSelectedMesh());
        EXPECT_FALSE(s.SelectVertexMap(kUv, nullptr));
    };
    EXPECT_EQ(ResultName(Save(saver)), ResultName(ResultOk));
}

// A polygon tag the host cannot give would be saved as no tag (a material's textures or a group
// left out); "not found" is the host's answer for a polygon without one.
TEST_F(MeshTraversalTest, PolygonTagTheHostFailsFailsTheSaveAndAMissingOneDoesNot) {
    const struct {
        std::uint32_t answer;
        hqresult status;
    } cases[] = {{0x8000ABCDu, hqresult(0x8000ABCDu)}, {std::uint32_t(ResultNotFound), ResultOk}};
    // Both rounds share one host and scene, so each makes its own quad and saver, and the script
    // clears its fault before the next round begins.
    for (const auto& c : cases) {
        SCOPED_TRACE(ResultName(hqresult(c.answer)));
        Select({AddQuad()});
        CProbeSaver saver;
        int tags = 0;
        saver.onPolygon = [&](CProbeSaver& s) {
            tags += s.PolygonTag(kPolygonTagMaterial) ? 1 : 0;
        };
        saver.script = [&](CProbeSaver& s) {
            EXPECT_TRUE(s.NextSelectedMesh());
            // The fault begins once the mesh is found, so only the tag query inside the polygon
            // visit can meet it.
            host.faults.Fail("PolygonTag.Get", c.answer);
            s.VisitPolygons();
            host.faults.ClearAll();
        };
        EXPECT_EQ(ResultName(Save(saver)), ResultName(c.status));
        // PolygonTag answers null in both cases, so the callback cannot tell a failure from a
        // missing tag. Only the status of the save does.
        EXPECT_EQ(tags, 0);
    }
}

} // namespace
} // namespace savertest
