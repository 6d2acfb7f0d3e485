/*
 * Drives a mesh through its point, edge, polygon and map accessors and compares the answers with
 * the host's model. SetUp walks the chain from scene to channel writer to mesh to accessors, and
 * TearDown gives back those six references and expects no leak or error. An accessor works on a
 * current element, set by a selection, by creating a polygon or by an enumeration, so the order of
 * calls decides what a value or tag is attached to. Elements are named by identifiers in the
 * facade but by indexes in the model.
 */
#include "facade_test_support.h"

#include "host/model/four_cc.h"

#include "common/object/hq_channel_interfaces.h"
#include "common/object/hq_mesh_interfaces.h"
#include "common/object/hq_scene_interfaces.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace hqhost {
namespace {

// A mesh item bound for editing the way a loader binds it, with its four accessors.
class MeshFacadeTest : public testing::Test {
protected:
    // Each step needs the pointer from the one before: the writer comes from the scene, the mesh
    // from the writer and the item, the accessors from the mesh. A failed ASSERT ends SetUp and
    // GoogleTest then skips the test body, so no test runs with half of the accessors.
    void SetUp() override {
        item = scene.CreateItem("mesh");
        void* sceneObject = host.SceneObject(scene);
        ASSERT_EQ(Vt<vt_IHqScene>(sceneObject).ChannelWriter(sceneObject, "setup", 0.0, &writer),
                  ResultOk);
        ASSERT_EQ(Vt<vt_IHqChannelWrite>(writer).ValueObject(writer, host.ItemObject(scene, item),
                                                             0, &mesh),
                  ResultOk);
        const auto& vt = Vt<vt_IHqMesh>(mesh);
        ASSERT_EQ(vt.PointAccessor(mesh, &points), ResultOk);
        ASSERT_EQ(vt.EdgeAccessor(mesh, &edges), ResultOk);
        ASSERT_EQ(vt.PolygonAccessor(mesh, &polygons), ResultOk);
        ASSERT_EQ(vt.MapAccessor(mesh, &maps), ResultOk);
    }
    void TearDown() override {
        // Accessors go first, then the mesh, then the writer, the reverse of how they were
        // obtained.
        for (void* object : {points, edges, polygons, maps, mesh, writer}) {
            HqRelease(object);
        }
        EXPECT_EQ(host.LeakReport(), "");
        EXPECT_EQ(host.Errors(), "");
    }

    const vt_IHqPoint& P() { return Vt<vt_IHqPoint>(points); }
    const vt_IHqPolygon& F() { return Vt<vt_IHqPolygon>(polygons); }
    const vt_IHqMeshMap& M() { return Vt<vt_IHqMeshMap>(maps); }

    // Answers the identifier that the host gave the point. Zero means no point, so a failed
    // creation can't pass for a real one.
    HqPointId Point(double x, double y, double z) {
        const double position[3] = {x, y, z};
        HqPointId id = 0;
        EXPECT_EQ(P().New(points, position, &id), ResultOk);
        return id;
    }
    HqPolygonId Polygon(std::vector<HqPointId> vertices) {
        HqPolygonId id = 0;
        EXPECT_EQ(F().New(polygons, Code4("FACE"), vertices.data(), std::uint32_t(vertices.size()),
                          0, &id),
                  ResultOk);
        return id;
    }
    HqMapId Map(const char* type, const char* name) {
        HqMapId id = 0;
        std::uint32_t code = 0;
        // Converts a type given as run-time text; the tests use Code4 where the type is a literal.
        Code4FromText(type, code);
        EXPECT_EQ(M().New(maps, code, name, &id), ResultOk);
        return id;
    }
    // Reads the model directly, past the facade, so that a mistake in the facade can't hide itself
    // by answering its own wrong data.
    const Mesh& Model() { return *scene.At(item).GetMesh(); }

    HostSession host;
    // Needs host to be constructed, so it must stay below it.
    Scene& scene = host.NewScene();
    int item = -1;
    void* writer = nullptr;
    void* mesh = nullptr;
    void* points = nullptr;
    void* edges = nullptr;
    void* polygons = nullptr;
    void* maps = nullptr;
};

TEST_F(MeshFacadeTest, PointsAndPolygonsLandInTheModelInOrder) {
    HqPointId a = Point(0, 0, 0), b = Point(1, 0, 0), c = Point(1, 1, -0.0);
    EXPECT_NE(a, 0u);
    HqPolygonId face = Polygon({a, b, c});
    ASSERT_EQ(Model().PointCount(), 3u);
    // -0.0 compares equal to 0.0, so the sign bit is the one way to see that the coordinate came
    // through unchanged.
    EXPECT_TRUE(std::signbit(Model().Position(2)[2]));
    ASSERT_EQ(Model().PolygonCount(), 1u);
    // The model stores point indexes: the third corner is c, the third point made, hence 2. The
    // facade answers identifiers for the same corners, as the comparison with b below shows.
    EXPECT_EQ(Model().PolygonPoints(0)[2], 2u);
    ASSERT_EQ(F().Select(polygons, face), ResultOk);
    std::uint32_t count = 0;
    ASSERT_EQ(F().VertexCount(polygons, &count), ResultOk);
    EXPECT_EQ(count, 3u);
    HqPointId vertex = 0;
    ASSERT_EQ(F().VertexByIndex(polygons, 1, &vertex), ResultOk);
    EXPECT_EQ(vertex, b);
    // With three vertices the valid indexes are 0 to 2. The failing call must also overwrite the b
    // left in vertex with 0.
    EXPECT_EQ(F().VertexByIndex(polygons, 3, &vertex), ResultOutOfBounds);
    EXPECT_EQ(vertex, 0u);
}

TEST_F(MeshFacadeTest, PolygonsOverForeignIdentifiersOrNoPointsAreRefused) {
    HqPointId a = Point(0, 0, 0);
    HqPolygonId id = 0;
    // One point exists, so a + 4 belongs to none, while the first entry is valid. The whole
    // polygon must be refused and not built from the part that is known.
    const HqPointId wrong[2] = {a, a + 4};
    EXPECT_EQ(F().New(polygons, Code4("FACE"), wrong, 2, 0, &id), ResultNotFound);
    // A count of 0 is refused with another code than an unknown point, and the model must still
    // hold no polygon after both attempts.
    EXPECT_EQ(F().New(polygons, Code4("FACE"), &a, 0, 0, &id), ResultFailed);
    EXPECT_EQ(Model().PolygonCount(), 0u);
    EXPECT_EQ(P().Select(points, 0), ResultNotFound);
}

// Point a is shared by both polygons. It gets (0.25, 0.75) as a point and (0.5, 0.5) in the second
// polygon alone. The second polygon then reads 0.5 at a, while the first has no value of its own
// there and falls back to the point's 0.75. At d neither level has a value, so the answer is
// ResultNoValue; b is not a corner of the second polygon, so asking there is ResultNotFound.
TEST_F(MeshFacadeTest, APolygonsValueAtAPointIsItsOwnThenThePointsThenNone) {
    HqPointId a = Point(0, 0, 0), b = Point(1, 0, 0), c = Point(1, 1, 0), d = Point(0, 1, 0);
    HqPolygonId first = Polygon({a, b, c}), second = Polygon({a, c, d});
    HqMapId uv = Map("TXUV", "Texture");
    const float shared[2] = {0.25f, 0.75f}, own[2] = {0.5f, 0.5f};
    ASSERT_EQ(P().Select(points, a), ResultOk);
    float value[2] = {};
    EXPECT_EQ(P().MapValue(points, uv, value), ResultNoValue);
    ASSERT_EQ(P().SetMapValue(points, uv, shared), ResultOk);
    ASSERT_EQ(F().Select(polygons, second), ResultOk);
    ASSERT_EQ(F().SetMapValue(polygons, uv, a, own), ResultOk);
    EXPECT_EQ(F().MapValue(polygons, uv, a, value), ResultOk);
    EXPECT_EQ(value[0], 0.5f);
    EXPECT_EQ(F().MapValue(polygons, uv, d, value), ResultNoValue);
    EXPECT_EQ(F().MapValue(polygons, uv, b, value), ResultNotFound) << "b is no vertex of it";
    ASSERT_EQ(F().Select(polygons, first), ResultOk);
    EXPECT_EQ(F().MapValue(polygons, uv, a, value), ResultOk);
    EXPECT_EQ(value[1], 0.75f) << "the point's value";
}

TEST_F(MeshFacadeTest, MapsAreFoundByTypeAndNameAndKeepTheirDimension) {
    HqMapId uv = Map("TXUV", "Texture");
    // Creating a map whose type and name exist must answer the old identifier; a second map would
    // split the values between two maps of one name.
    EXPECT_EQ(Map("TXUV", "Texture"), uv) << "an existing map is answered";
    HqMapId morph = Map("MORF", "Smile");
    // Makes the map current, and Id and Dimension below read from that selection. The type counts
    // as well as the name.
    ASSERT_EQ(M().SelectByName(maps, Code4("MORF"), "Smile"), ResultOk);
    HqMapId current = 0;
    ASSERT_EQ(M().Id(maps, &current), ResultOk);
    EXPECT_EQ(current, morph);
    std::uint32_t dimension = 0;
    ASSERT_EQ(M().Dimension(maps, &dimension), ResultOk);
    EXPECT_EQ(dimension, 3u);
    EXPECT_EQ(M().SelectByName(maps, Code4("MORF"), "Frown"), ResultNotFound);
}

TEST_F(MeshFacadeTest, EnumerationVisitsEachElementCurrentAndStopsOnAFailure) {
    for (int i = 0; i < 5; ++i) {
        Point(i, 0, 0);
    }
    std::vector<std::uint32_t> seen;
    // Reads the index from the accessor during the visit, which proves that the host makes an
    // element current before it calls the visitor. The third visit fails, so points 3 and 4 are
    // not reached.
    TestVisitor visitor([&] {
        std::uint32_t index = 0;
        P().Index(points, &index);
        seen.push_back(index);
        return seen.size() == 3 ? ResultFailed : ResultOk;
    });
    // Answers ResultOk although a visit failed: the failure is the visitor's way to stop early,
    // not an error of the enumeration.
    ASSERT_EQ(P().Enumerate(points, visitor.Pointer(), 0, nullptr), ResultOk);
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(visitor.references, 0) << "the host releases what it queried";
    std::uint32_t index = 0;
    P().Index(points, &index);
    EXPECT_EQ(index, 2u) << "the element of the failed visit stays current";
}

TEST_F(MeshFacadeTest, MapEnumerationFollowsTheTypeFilter) {
    Map("MORF", "Smile");
    HqMapId uv = Map("TXUV", "Texture");
    ASSERT_EQ(M().FilterByType(maps, Code4("TXUV")), ResultOk);
    // Stops at the first match and so leaves it current, a short way to find the first map of a
    // type. The morph map was made earlier, so without the filter the search would end there.
    TestVisitor first([] { return ResultFailed; });
    ASSERT_EQ(M().Enumerate(maps, first.Pointer(), 0, nullptr), ResultOk);
    HqMapId current = 0;
    M().Id(maps, &current);
    EXPECT_EQ(current, uv);
    // No weight map exists. An empty enumeration succeeds without a visit, so a caller must notice
    // for itself that nothing was found.
    ASSERT_EQ(M().FilterByType(maps, Code4("WGHT")), ResultOk);
    int visits = 0;
    TestVisitor none([&] { return ++visits, ResultOk; });
    ASSERT_EQ(M().Enumerate(maps, none.Pointer(), 0, nullptr), ResultOk);
    EXPECT_EQ(visits, 0);
}

TEST_F(MeshFacadeTest, EdgesFollowThePolygonsAndCarryValues) {
    HqPointId a = Point(0, 0, 0), b = Point(1, 0, 0), c = Point(1, 1, 0);
    Polygon({a, b, c});
    std::uint32_t count = 0;
    ASSERT_EQ(Vt<vt_IHqMesh>(mesh).EdgeCount(mesh, &count), ResultOk);
    EXPECT_EQ(count, 3u);
    const auto& vt = Vt<vt_IHqEdge>(edges);
    // The edge that closes the triangle, from the last corner back to the first; it exists without
    // having been created by a call of its own.
    ASSERT_EQ(vt.SelectEndpoints(edges, c, a), ResultOk);
    HqMapId weight = Map("WGHT", "Crease");
    const float value = 0.5f;
    ASSERT_EQ(vt.SetMapValue(edges, weight, &value), ResultOk);
    float read = 0;
    ASSERT_EQ(vt.MapValue(edges, weight, &read), ResultOk);
    EXPECT_EQ(read, 0.5f);
    HqPointId d = Point(2, 2, 2);
    // The points a and d both exist, but no polygon joins them, so there is no edge to select.
    EXPECT_EQ(vt.SelectEndpoints(edges, a, d), ResultNotFound);
}

TEST_F(MeshFacadeTest, PolygonTagsGoThroughThePolygonAccessor) {
    HqPointId a = Point(0, 0, 0), b = Point(1, 0, 0), c = Point(1, 1, 0);
    Polygon({a, b, c});
    void* tags = nullptr;
    ASSERT_EQ(HqQueryInterface(polygons, IID_IHqStringTag, &tags), ResultOk);
    const auto& vt = Vt<vt_IHqStringTag>(tags);
    // No Select comes before this: the polygon just created is the current one, and the tag
    // interface shares that state with the accessor it was queried from.
    ASSERT_EQ(vt.Set(tags, Code4("MATR"), "Default"), ResultOk);
    const char* text = nullptr;
    ASSERT_EQ(vt.Get(tags, Code4("MATR"), &text), ResultOk);
    EXPECT_STREQ(text, "Default");
    // text still points to "Default" here, so the null check shows that a missing tag clears the
    // output.
    EXPECT_EQ(vt.Get(tags, Code4("PART"), &text), ResultNotFound);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(*Model().PolygonTag(0, Code4("MATR")), "Default");
    HqRelease(tags);
}

TEST_F(MeshFacadeTest, TheMeshIsItsOwnFilter) {
    void* filter = nullptr;
    ASSERT_EQ(HqQueryInterface(mesh, IID_IHqMeshFilter, &filter), ResultOk);
    void* yielded = nullptr;
    // Yields the same mesh but with a reference of its own, so both yielded and filter must be
    // released besides the mesh that TearDown returns.
    ASSERT_EQ(Vt<vt_IHqMeshFilter>(filter).Mesh(filter, &yielded), ResultOk);
    EXPECT_EQ(yielded, mesh);
    HqRelease(yielded);
    HqRelease(filter);
}

// What a loader of a large file does per element, through the facade, in linear time.
TEST_F(MeshFacadeTest, AQuarterMillionQuadsGoThroughTheFacadeQuickly) {
    // Gives 500 x 500 = 250000 quads over 501 x 501 = 251001 points.
    const std::uint32_t side = 500;
    auto begin = std::chrono::steady_clock::now();
    std::vector<HqPointId> ids;
    ids.reserve((side + 1) * (side + 1));
    // Runs to side inclusive, since a row of 500 quads needs 501 points.
    for (std::uint32_t y = 0; y <= side; ++y) {
        for (std::uint32_t x = 0; x <= side; ++x) {
            ids.push_back(Point(x, y, 0));
        }
    }
    HqMapId uv = Map("TXUV", "Texture");
    void* tags = nullptr;
    ASSERT_EQ(HqQueryInterface(polygons, IID_IHqStringTag, &tags), ResultOk);
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
            // Index of the quad's first corner in a row-major grid of 501 points per row. For x =
            // 1, y = 2 it is 1003, and the corners follow round the quad as 1003, 1004, 1505,
            // 1504.
            std::uint32_t a = y * (side + 1) + x;
            Polygon({ids[a], ids[a + 1], ids[a + side + 2], ids[a + side + 1]});
            // Relies on the new quad being current, as does SetMapValue below; a Point or Polygon
            // call put between them could change the target.
            Vt<vt_IHqStringTag>(tags).Set(tags, Code4("MATR"), "Default");
            const float value[2] = {float(x), float(y)};
            ASSERT_EQ(F().SetMapValue(polygons, uv, ids[a], value), ResultOk);
        }
    }
    HqRelease(tags);
    int visits = 0;
    TestVisitor count([&] { return ++visits, ResultOk; });
    ASSERT_EQ(F().Enumerate(polygons, count.Pointer(), 0, nullptr), ResultOk);
    EXPECT_EQ(visits, int(side * side));
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // The time covers creation, tagging, map values and the enumeration. The limit leaves room for
    // slow machines but should catch a search through all elements on each call, whose cost would
    // grow with the square of the count.
    EXPECT_LT(seconds, 30.0);
}

// Nothing has been created or selected, so the accessors have no current element. The outputs
// start at 1 to show that the failing calls reset them to 0, the value that names no element.
TEST_F(MeshFacadeTest, AccessorsQueryWithoutACurrentElementFindNothing) {
    HqPointId id = 1;
    EXPECT_EQ(P().Id(points, &id), ResultNotFound);
    EXPECT_EQ(id, 0u);
    HqMapId map = 1;
    EXPECT_EQ(M().Id(maps, &map), ResultNotFound);
    EXPECT_EQ(map, 0u);
    std::uint32_t count = 0;
    EXPECT_EQ(F().VertexCount(polygons, &count), ResultNotFound);
}

} // namespace
} // namespace hqhost
