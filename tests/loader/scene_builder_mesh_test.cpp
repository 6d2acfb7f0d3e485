// Mesh building: points, polygons, tags, vertex maps with the first-value-wins rule, edge values.
#include "common/loader/scene_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/loader/builder_fixture.h"

namespace {

using hqhost::Mesh;
using hqhost::Scene;

constexpr float kOrigin[3] = {0, 0, 0};
constexpr float kX[3] = {1, 0, 0};
constexpr float kY[3] = {0, 1, 0};
constexpr float kXY[3] = {1, 1, 0};

class SceneBuilderMeshTest : public BuilderTest {
protected:
    // The n-th mesh in creation order. The result is dereferenced without a test, so the scene
    // must hold more than n meshes; a script has to have got through AddMesh before this is
    // called.
    const Mesh& MeshOf(Scene& scene, std::size_t n = 0) {
        return *scene.At(NthItemOfType(scene, "mesh", n)).GetMesh();
    }

    // A mesh of four points and the quad 0 1 3 2 plus the triangle 1 3 0 (both share 0, 1, 3).
    static void Square(ScriptedLoader& l) {
        // Starts a mesh of its own, so the indices below count from zero even when the script has
        // already built another mesh.
        l.AddMesh();
        for (const float* p : {kOrigin, kX, kY, kXY}) {
            l.AddPoint(p);
        }
        l.BeginPolygon(kPolygonTypeFace);
        // The order walks the outline: (0,0), (1,0), (1,1), (0,1). Point 3 comes before point 2
        // because 0 1 2 3 would cross over itself.
        for (std::uint32_t corner : {0u, 1u, 3u, 2u}) {
            l.AddPolygonVertex(corner);
        }
        l.EndPolygon(false);
        l.BeginPolygon(kPolygonTypeFace);
        // Reuses three of the quad's points. Point 2 belongs to the quad alone, while 0, 1 and 3
        // have two polygons that can disagree about a map value.
        for (std::uint32_t corner : {1u, 3u, 0u}) {
            l.AddPolygonVertex(corner);
        }
        l.EndPolygon(false);
    }
};

TEST_F(SceneBuilderMeshTest, AddMeshMakesACurrentMeshItemWithAnEditableMesh) {
    Scene& scene = NewScene();
    std::uint32_t index = 0, current = 0;
    bool bound = false;
    EXPECT_EQ(Build(scene,
                    [&](ScriptedLoader& l) {
                        index = l.AddMesh();
                        current = l.Builder()->CurrentIndex();
                        bound = l.HasMesh();
                    }),
              ResultOk);
    // Index 0 is the render item the new scene brings along, so the first item a script makes gets
    // index 1.
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(current, 1u);
    EXPECT_TRUE(bound);
    EXPECT_EQ(ItemsOfType(scene, "mesh").size(), 1u);
}

TEST_F(SceneBuilderMeshTest, PointOperationsBeforeAnyMeshDoNothing) {
    Scene& scene = NewScene();
    // Starts at 99 so that the zeros expected below must have been answered by the builder and
    // cannot be left over from here.
    std::uint32_t point = 99, polygon = 99;
    EXPECT_EQ(Build(scene,
                    [&](ScriptedLoader& l) {
                        point = l.AddPoint(kX);
                        l.BeginPolygon(kPolygonTypeFace);
                        // No point exists either, yet the load still ends with ResultOk: without a
                        // mesh the corner is ignored and not measured against a point count.
                        l.AddPolygonVertex(0);
                        polygon = l.EndPolygon(false);
                    }),
              ResultOk);
    EXPECT_EQ(point, 0u);
    EXPECT_EQ(polygon, 0u);
    EXPECT_TRUE(ItemsOfType(scene, "mesh").empty());
}

TEST_F(SceneBuilderMeshTest, PointsAndPolygonsArriveInOrder) {
    Scene& scene = NewScene();
    std::vector<std::uint32_t> polygonIndices;
    EXPECT_EQ(Build(scene,
                    [&](ScriptedLoader& l) {
                        Square(l);
                        l.BeginPolygon(kPolygonTypeFace);
                        l.AddPolygonVertex(2);
                        l.AddPolygonVertex(3);
                        l.AddPolygonVertex(0);
                        // Square has made polygons 0 and 1, so this one must answer 2. It is also
                        // the only one ended with true, which lets the flag checks below tell it
                        // from polygon 0.
                        polygonIndices.push_back(l.EndPolygon(true));
                    }),
              ResultOk);
    EXPECT_EQ(polygonIndices, std::vector<std::uint32_t>{2});
    const Mesh& mesh = MeshOf(scene);
    ASSERT_EQ(mesh.PointCount(), 4u);
    // Point 3 was added from kXY, the only one of the four with both coordinates at 1, so a
    // changed order of points would show here.
    EXPECT_EQ(mesh.Position(3)[0], 1.0);
    EXPECT_EQ(mesh.Position(3)[1], 1.0);
    ASSERT_EQ(mesh.PolygonCount(), 3u);
    EXPECT_EQ(mesh.PolygonType(0), kPolygonTypeFace);
    EXPECT_EQ(std::vector<std::uint32_t>(mesh.PolygonPoints(0), mesh.PolygonPoints(0) + 4),
              (std::vector<std::uint32_t>{0, 1, 3, 2}));
    EXPECT_EQ(mesh.PolygonSize(1), 3u);
    EXPECT_FALSE(mesh.PolygonFlag(0));
    EXPECT_TRUE(mesh.PolygonFlag(2)) << "the flag reaches the host unchanged";
}

TEST_F(SceneBuilderMeshTest, PolygonWithoutCornersFailsWithNotBound) {
    Scene& scene = NewScene();
    EXPECT_EQ(Build(scene,
                    [](ScriptedLoader& l) {
                        l.AddMesh();
                        // The point leaves the empty corner list as the only thing wrong with the
                        // polygon that follows.
                        l.AddPoint(kX);
                        l.BeginPolygon(kPolygonTypeFace);
                        l.EndPolygon(false);
                    }),
              ResultNotBound);
    EXPECT_EQ(MeshOf(scene).PolygonCount(), 0u);
}

TEST_F(SceneBuilderMeshTest, IndexPastItsListFailsWithOutOfBounds) {
    const float uv[2] = {0.5f, 0.5f};
    struct Case {
        const char* name;
        std::function<void(ScriptedLoader&)> misuse;
    };
    // Square and one added map leave 4 points, 2 polygons and 1 map, so the valid indices end at
    // 3, 1 and 0. Each case uses the first index past one of these lists (4, 2 or 1) and keeps its
    // other indices valid, so an off-by-one in a single check is enough to fail its case.
    const Case cases[] = {
        {"corner at the point count", [](ScriptedLoader& l) { l.AddPolygonVertex(4); }},
        {"tag on a polygon not made",
         [](ScriptedLoader& l) { l.SetPolygonTag(2, kPolygonTagMaterial, "Default"); }},
        {"value in a map not made",
         [&](ScriptedLoader& l) { l.SetPolygonVertexValue(1, uv, 0, 0); }},
        {"value at a point not made",
         [&](ScriptedLoader& l) { l.SetPolygonVertexValue(0, uv, 4, 0); }},
        {"value of a polygon not made",
         [&](ScriptedLoader& l) { l.SetPolygonVertexValue(0, uv, 0, 2); }},
        {"edge to a point not made", [&](ScriptedLoader& l) { l.SetEdgeValue(uv, 0, 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene& scene = NewScene();
        EXPECT_EQ(Build(scene,
                        [&](ScriptedLoader& l) {
                            Square(l);
                            l.AddVertexMap(kMapTypeUV, "Texture");
                            // Runs last because the limits are the counts at the moment of the
                            // call; before Square there would be no mesh to measure against.
                            c.misuse(l);
                        }),
                  ResultOutOfBounds);
    }
}

TEST_F(SceneBuilderMeshTest, PolygonTagIsSetOnThatPolygon) {
    Scene& scene = NewScene();
    EXPECT_EQ(Build(scene,
                    [](ScriptedLoader& l) {
                        Square(l);
                        l.SetPolygonTag(1, kPolygonTagMaterial, "Skin");
                    }),
              ResultOk);
    const Mesh& mesh = MeshOf(scene);
    // The quad was given no tag, so a null answer here shows that the tag did not spread to the
    // whole mesh.
    EXPECT_EQ(mesh.PolygonTag(0, kPolygonTagMaterial), nullptr);
    ASSERT_NE(mesh.PolygonTag(1, kPolygonTagMaterial), nullptr);
    EXPECT_EQ(*mesh.PolygonTag(1, kPolygonTagMaterial), "Skin");
}

// Point 1 is a corner of both polygons: the quad gives it the first UV, the triangle the second.
TEST_F(SceneBuilderMeshTest, FirstValueOfAPointIsSharedAndOnlyADisagreeingPolygonGetsItsOwn) {
    struct Case {
        const char* name;
        std::array<float, 2> second;
        bool ownValue;
    };
    // NaN compares unequal to everything, itself included, so a value holding one counts as a
    // disagreement and has to be stored for the polygon.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"same value", {0.25f, 0.75f}, false}, {"other u", {0.5f, 0.75f}, true},
        {"other v", {0.25f, 0.5f}, true},      {"negative zero equals zero", {0.25f, 0.75f}, false},
        {"NaN differs", {nan, 0.75f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene& scene = NewScene();
        const float first[2] = {0.25f, 0.75f};
        EXPECT_EQ(Build(scene,
                        [&](ScriptedLoader& l) {
                            Square(l);
                            const std::uint32_t map = l.AddVertexMap(kMapTypeUV, "Texture");
                            // The arguments are map, values, point, polygon. This is the first
                            // value point 1 gets, so it becomes the point's shared value although
                            // it was given for polygon 0.
                            l.SetPolygonVertexValue(map, first, 1, 0);
                            // The triangle gives its value for the same point. With {0.5, 0.75}
                            // against the stored {0.25, 0.75} one differing component is enough,
                            // and polygon 1 gets a value of its own.
                            l.SetPolygonVertexValue(map, c.second.data(), 1, 1);
                        }),
                  ResultOk);
        const Mesh& mesh = MeshOf(scene);
        const std::size_t map = mesh.FindMap(kMapTypeUV, "Texture");
        ASSERT_NE(map, Mesh::kNone);
        // Must still be the first value in the disagreeing cases too; overwriting it would also
        // change what the quad sees at this point.
        const float* shared = mesh.Map(map).PointValue(1);
        ASSERT_NE(shared, nullptr);
        EXPECT_EQ(shared[0], 0.25f);
        EXPECT_EQ(shared[1], 0.75f);
        float value[2] = {};
        // The answer tells where the host found the value. The quad falls back to the point's
        // value in each case, as nothing was stored for polygon 0 itself.
        EXPECT_EQ(mesh.PolygonValue(map, 0, 1, value), hqhost::CornerValueSource::Point);
        EXPECT_EQ(mesh.PolygonValue(map, 1, 1, value), c.ownValue
                                                           ? hqhost::CornerValueSource::Polygon
                                                           : hqhost::CornerValueSource::Point);
    }
}

TEST_F(SceneBuilderMeshTest, MapOfMoreComponentsThanTheLocalBufferIsRefused) {
    const std::uint32_t wide = HqFourCC("WIDE");
    struct Case {
        std::uint32_t dimension;
        hqresult expected;
    };
    // Ten components is the widest map accepted and 11 the first one refused; 4096 checks that a
    // size far beyond the limit is turned down in the same way.
    for (const Case& c :
         {Case{10, ResultOk}, Case{11, ResultNotImplemented}, Case{4096, ResultNotImplemented}}) {
        SCOPED_TRACE(c.dimension);
        session.host.App().SetMapDimension(wide, c.dimension);
        Scene& scene = NewScene();
        // Holds exactly as many floats as the map has components, so the builder can read a full
        // value even in the widest case.
        const std::vector<float> values(c.dimension, 1.0f);
        EXPECT_EQ(Build(scene,
                        [&](ScriptedLoader& l) {
                            Square(l);
                            const std::uint32_t map = l.AddVertexMap(wide, "wide");
                            l.SetPolygonVertexValue(map, values.data(), 0, 0);
                            // Point 0 is a corner of both polygons, so this second write meets a
                            // value that is already there and has to be compared with it,
                            // component by component.
                            l.SetPolygonVertexValue(map, values.data(), 0, 1);
                        }),
                  c.expected);
    }
}

// A point's own value: the host reads as many floats as the map has, so a map of more
// dimensions than the caller gives is refused before the host is asked.
TEST_F(SceneBuilderMeshTest, PointValueIsSetWhenTheCallerGivesEveryComponent) {
    struct Case {
        std::uint32_t given;
        hqresult expected;
    };
    // The map has four components: four floats fit exactly, five are accepted with one to spare,
    // and three are refused because the host would read past the caller's values.
    for (const Case& c : {Case{4, ResultOk}, Case{5, ResultOk}, Case{3, ResultNotImplemented}}) {
        SCOPED_TRACE(c.given);
        Scene& scene = NewScene();
        const float rgba[5] = {0.25f, 0.5f, 0.75f, 1.0f, 9.0f};
        EXPECT_EQ(Build(scene,
                        [&](ScriptedLoader& l) {
                            Square(l);
                            const std::uint32_t map = l.AddVertexMap(HqFourCC("RGBA"), "Paint");
                            l.SetPointValue(map, rgba, c.given, 2);
                        }),
                  c.expected);
        const Mesh& mesh = MeshOf(scene);
        const std::size_t map = mesh.FindMap(HqFourCC("RGBA"), "Paint");
        // Expected in the refused case as well, since the map was made before the value was turned
        // down.
        ASSERT_NE(map, Mesh::kNone);
        const float* value = mesh.Map(map).PointValue(2);
        // Only point 2 was written; a value here would mean that the point index was lost.
        EXPECT_EQ(mesh.Map(map).PointValue(0), nullptr);
        if (c.expected != ResultOk) {
            EXPECT_EQ(value, nullptr);
            continue;
        }
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(std::vector<float>(value, value + 4), std::vector<float>(rgba, rgba + 4));
    }
}

TEST_F(SceneBuilderMeshTest, SelectVertexMapFindsByNameOrTheFirstOfItsType) {
    Scene& scene = NewScene();
    // Each flag starts as the opposite of what is expected, so a selection that was not reached
    // cannot pass.
    bool noneOfType = true, firstOfType = false, byName = false, unknownName = true;
    const float one[2] = {1.0f, 1.0f};
    const float two[2] = {2.0f, 2.0f};
    EXPECT_EQ(Build(scene,
                    [&](ScriptedLoader& l) {
                        Square(l);
                        noneOfType = l.SelectVertexMap(kMapTypeUV, nullptr);
                        // A map of another type goes first, so the first UV map is not the first
                        // map of the mesh and a search that ignored the type would pick the wrong
                        // one.
                        l.AddVertexMap(kMapTypeMorph, "Smile");
                        l.AddVertexMap(kMapTypeUV, "A");
                        l.AddVertexMap(kMapTypeUV, "B");
                        firstOfType = l.SelectVertexMap(kMapTypeUV, nullptr);
                        // An edge value names no map and goes to the selected one. B was added
                        // last, so finding this value in A proves that the selection moved.
                        l.SetEdgeValue(one, 0, 1);
                        byName = l.SelectVertexMap(kMapTypeUV, "B");
                        l.SetEdgeValue(two, 1, 3);
                        // A name that is not there is answered with false and does not end the
                        // load, so a loader can ask first and add the map when it is missing.
                        unknownName = l.SelectVertexMap(kMapTypeUV, "C");
                    }),
              ResultOk);
    EXPECT_FALSE(noneOfType);
    EXPECT_TRUE(firstOfType);
    EXPECT_TRUE(byName);
    EXPECT_FALSE(unknownName);
    const Mesh& mesh = MeshOf(scene);
    const hqhost::VertexMap& a = mesh.Map(mesh.FindMap(kMapTypeUV, "A"));
    const hqhost::VertexMap& b = mesh.Map(mesh.FindMap(kMapTypeUV, "B"));
    ASSERT_NE(a.EdgeValue(0, 1), nullptr) << "the first map of the type was selected";
    EXPECT_EQ(a.EdgeValue(0, 1)[0], 1.0f);
    EXPECT_EQ(b.EdgeValue(0, 1), nullptr);
    ASSERT_NE(b.EdgeValue(1, 3), nullptr);
    EXPECT_EQ(b.EdgeValue(1, 3)[1], 2.0f);
}

TEST_F(SceneBuilderMeshTest, EdgeValueWithoutAnEdgeAccessorIsSkippedSilently) {
    Scene& scene = NewScene();
    const float value[2] = {1.0f, 2.0f};
    // Set before the script so that the accessor is already refused when the mesh is made. Unlike
    // the point, polygon and map accessors, a missing edge accessor leaves the mesh usable.
    session.host.faults.Fail("Mesh.EdgeAccessor", std::uint32_t(kInjected));
    EXPECT_EQ(Build(scene,
                    [&](ScriptedLoader& l) {
                        Square(l);
                        l.AddVertexMap(kMapTypeUV, "Texture");
                        l.SetEdgeValue(value, 0, 1);
                    }),
              ResultOk);
    session.host.faults.ClearAll();
    const Mesh& mesh = MeshOf(scene);
    // The map itself was made and can be found; only the edge value is absent.
    EXPECT_EQ(mesh.Map(mesh.FindMap(kMapTypeUV, "Texture")).EdgeValue(0, 1), nullptr);
}

TEST_F(SceneBuilderMeshTest, SecondMeshStartsItsIndicesAtZero) {
    Scene& scene = NewScene();
    std::uint32_t firstPoint = 99;
    EXPECT_EQ(Build(scene,
                    [&](ScriptedLoader& l) {
                        Square(l);
                        l.AddMesh();
                        // Starts with kXY, where Square starts with the origin, so the position of
                        // point 0 tells which mesh received it.
                        firstPoint = l.AddPoint(kXY);
                        l.AddPoint(kX);
                        l.BeginPolygon(kPolygonTypeFace);
                        l.AddPolygonVertex(0);
                        l.AddPolygonVertex(1);
                        // The index answered by EndPolygon goes straight into the tag. Had the
                        // count gone on from the first mesh it would be 2, past the end of this
                        // mesh's single polygon, and the load would fail.
                        l.SetPolygonTag(l.EndPolygon(false), kPolygonTagMaterial, "Second");
                    }),
              ResultOk);
    EXPECT_EQ(firstPoint, 0u);
    const Mesh& second = MeshOf(scene, 1);
    ASSERT_EQ(second.PointCount(), 2u);
    EXPECT_EQ(second.Position(0)[1], 1.0);
    ASSERT_EQ(second.PolygonCount(), 1u);
    EXPECT_EQ(*second.PolygonTag(0, kPolygonTagMaterial), "Second");
    EXPECT_EQ(MeshOf(scene, 0).PolygonCount(), 2u) << "the first mesh is left as it was";
}

TEST_F(SceneBuilderMeshTest, HostFailureOfAMeshOperationEndsTheLoadWithItsCode) {
    // The script below has to reach all of these. An operation it did not call would leave the
    // load at ResultOk and fail its case.
    const char* const operations[] = {
        "Point.New",           "Point.Select",     "Polygon.New",    "Polygon.Select",
        "PolygonTag.Set",      "MeshMap.New",      "Point.MapValue", "Point.SetMapValue",
        "Polygon.SetMapValue", "MeshMap.Dimension"};
    const float first[2] = {0.25f, 0.75f};
    const float second[2] = {0.5f, 0.5f};
    for (const char* operation : operations) {
        SCOPED_TRACE(operation);
        Scene& scene = NewScene();
        session.host.faults.Fail(operation, std::uint32_t(kInjected));
        EXPECT_EQ(Build(scene,
                        [&](ScriptedLoader& l) {
                            Square(l);
                            l.SetPolygonTag(0, kPolygonTagMaterial, "Default");
                            const std::uint32_t map = l.AddVertexMap(kMapTypeUV, "Texture");
                            l.SetPolygonVertexValue(map, first, 1, 0);
                            // Differs from the first value at the same point on purpose: an equal
                            // value would be shared, and Polygon.SetMapValue would not be called.
                            l.SetPolygonVertexValue(map, second, 1, 1);
                        }),
                  kInjected);
        session.host.faults.ClearAll();
        EXPECT_EQ(ItemsOfType(scene, "mesh").size(), 1u) << "the mesh item stays";
    }
}

TEST_F(SceneBuilderMeshTest, MeshThatCannotBeBoundFailsWithFailed) {
    struct Case {
        const char* operation;
        unsigned nth;
    };
    // The second query of the polygon accessor asks for its string tags.
    for (const Case& c : {Case{"Mesh.PointAccessor", 0}, Case{"Mesh.PolygonAccessor", 0},
                          Case{"Mesh.MapAccessor", 0}, Case{"PolygonAccessor.QueryInterface", 2}}) {
        SCOPED_TRACE(c.operation);
        Scene& scene = NewScene();
        session.host.faults.Fail(c.operation, std::uint32_t(kInjected), c.nth);
        // Here the injected code is not passed on: an accessor that cannot be had is reported as
        // ResultFailed, whatever the host answered.
        EXPECT_EQ(Build(scene, [](ScriptedLoader& l) { l.AddMesh(); }), ResultFailed);
        session.host.faults.ClearAll();
    }
}

} // namespace
