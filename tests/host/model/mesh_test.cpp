/*
 * Checks how a mesh stores points, polygons, tags and vertex maps, and what it derives from them:
 * identifiers, edges and corner numbers. Most tests start from the fixture's five points, add
 * polygons over them and then query by the index each addition returned, with Mesh::kNone standing
 * for a refusal or a failed lookup. Map values are tested twice, on a VertexMap alone and through
 * the mesh, which also knows which points are corners of a polygon. Several tests mix orders and
 * values on purpose, since data shared between polygons must not leak from one to another. The
 * last test builds a large grid against a time limit.
 */
#include "host/model/mesh.h"

#include "host/model/four_cc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>

namespace hqhost {
namespace {

// A unit square of two points' height: points 0..3 counter-clockwise, then a point 4 above.
class MeshTest : public testing::Test {
protected:
    // Runs before each test on a fresh mesh, so valid point indexes are 0 to 4 and 5 is the first
    // unknown one; the refusal tests rely on that.
    void SetUp() override {
        const double p[5][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}};
        for (const auto& q : p) {
            mesh.AddPoint(q);
        }
    }
    // Answers the new polygon's index, or Mesh::kNone when the mesh refuses it, so a test can
    // check refusals through it too.
    std::size_t Poly(std::initializer_list<std::uint32_t> points) {
        return mesh.AddPolygon(Code4("FACE"), points.begin(), points.size());
    }

    Mesh mesh;
};

TEST_F(MeshTest, IdentifiersAreNonZeroAndNamedByKindAndMesh) {
    std::size_t poly = Poly({0, 1, 2});
    std::size_t map = mesh.AddMap(Code4("TXUV"), "Texture", 2);
    // The polygon and the map are the first of their kind, as are the point and the edge asked for
    // by index 0, so only the kind can keep the four identifiers apart. The edge exists because a
    // polygon was added first.
    std::set<std::uintptr_t> ids{mesh.PointId(0), mesh.PolygonId(poly), mesh.MapId(map),
                                 mesh.EdgeId(0)};
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids.count(0), 0u);
    std::size_t index = 99;
    EXPECT_TRUE(mesh.PointIndex(mesh.PointId(3), index));
    EXPECT_EQ(index, 3u);
    EXPECT_FALSE(mesh.PointIndex(mesh.PolygonId(poly), index)) << "a polygon id is no point id";
    EXPECT_FALSE(mesh.PointIndex(0, index));
    EXPECT_FALSE(mesh.PointIndex(mesh.PointId(5), index)) << "past the last point";
    Mesh other;
    const double origin[3] = {0, 0, 0};
    other.AddPoint(origin);
    // The other mesh's identifier has the same kind and index as mesh.PointId(0), so the lookup
    // has to tell the meshes themselves apart.
    EXPECT_FALSE(mesh.PointIndex(other.PointId(0), index)) << "an id of another mesh";
}

TEST_F(MeshTest, PolygonsOverUnknownPointsOrNoPointsAreRefused) {
    // Two of the three points are valid, yet the whole polygon is refused; the count of 0 below
    // shows that nothing of it stays behind.
    EXPECT_EQ(Poly({0, 1, 5}), Mesh::kNone);
    EXPECT_EQ(mesh.AddPolygon(Code4("FACE"), nullptr, 0), Mesh::kNone);
    EXPECT_EQ(mesh.PolygonCount(), 0u);
    std::size_t quad = Poly({0, 1, 2, 3});
    EXPECT_EQ(mesh.PolygonSize(quad), 4u);
    EXPECT_EQ(mesh.PolygonPoints(quad)[3], 3u);
    EXPECT_EQ(mesh.PolygonType(quad), Code4("FACE"));
}

TEST_F(MeshTest, EdgesAreTheDistinctPointPairsAroundPolygons) {
    // The quad gives edges 0-1, 1-2, 2-3 and 3-0; the triangle adds 1-4 and 4-0 and shares 0-1,
    // which makes 6.
    Poly({0, 1, 2, 3});
    Poly({0, 1, 4});
    EXPECT_EQ(mesh.EdgeCount(), 6u) << "the shared edge 0-1 counts once";
    EXPECT_NE(mesh.FindEdge(1, 0), Mesh::kNone);
    EXPECT_NE(mesh.FindEdge(3, 0), Mesh::kNone) << "the closing edge";
    EXPECT_EQ(mesh.FindEdge(0, 2), Mesh::kNone);
    // The edge is asked for as 4, 1 but its ends come back as 1, 4: direction doesn't matter to
    // the lookup, and the smaller point is first here.
    auto ends = mesh.EdgePoints(mesh.FindEdge(4, 1));
    EXPECT_EQ(ends.first, 1u);
    EXPECT_EQ(ends.second, 4u);
    // Going round a two-point polygon meets the pair 2-4 twice, once as the closing edge, and it
    // must count once. The edges were already queried above, so this also shows that a later
    // polygon is not missed by edges derived earlier.
    Poly({2, 4});
    EXPECT_EQ(mesh.EdgeCount(), 7u) << "a line adds one edge; edges follow new polygons";
}

TEST_F(MeshTest, PolygonTagsAreKeptPerCode) {
    std::size_t a = Poly({0, 1, 2}), b = Poly({0, 2, 3});
    mesh.SetPolygonTag(a, Code4("MATR"), "Default");
    mesh.SetPolygonTag(b, Code4("MATR"), "Skin");
    mesh.SetPolygonTag(b, Code4("PART"), "Head");
    EXPECT_EQ(*mesh.PolygonTag(a, Code4("MATR")), "Default");
    EXPECT_EQ(*mesh.PolygonTag(b, Code4("MATR")), "Skin");
    EXPECT_EQ(mesh.PolygonTag(a, Code4("PART")), nullptr);
    EXPECT_EQ(mesh.PolygonTagCodes(b), (std::vector<std::uint32_t>{Code4("MATR"), Code4("PART")}));
    // The new polygon is added while the MATR and PART tags already exist, and must not inherit a
    // text from the polygons before it.
    std::size_t c = Poly({1, 2, 3});
    EXPECT_EQ(mesh.PolygonTag(c, Code4("MATR")), nullptr) << "a later polygon starts untagged";
    EXPECT_TRUE(mesh.RemovePolygonTag(b, Code4("MATR")));
    // The second removal answers false because the tag is gone; the PART tag of the same polygon
    // has to survive both calls.
    EXPECT_FALSE(mesh.RemovePolygonTag(b, Code4("MATR")));
    EXPECT_EQ(mesh.PolygonTag(b, Code4("MATR")), nullptr);
    EXPECT_EQ(*mesh.PolygonTag(b, Code4("PART")), "Head");
}

// A load tags each polygon right after making it, mostly with the text used last; the texts
// that only look alike must still be told apart.
TEST_F(MeshTest, TagTextsAreToldApartWhateverTheOrderOfTagging) {
    // The length of 8 keeps the bytes after the NUL; without it the string would be "Def" and the
    // case would vanish.
    const std::string withNul("Def\0ault", 8);
    std::vector<std::size_t> polygons;
    auto tag = [&](const char* text) {
        polygons.push_back(Poly({0, 1, 2}));
        mesh.SetPolygonTag(polygons.back(), Code4("MATR"), text);
    };
    tag("Default");
    tag("Default");
    tag("Def");
    tag("Defaults");
    tag("");
    tag("Default");
    polygons.push_back(Poly({0, 1, 2}));
    mesh.SetPolygonTag(polygons.back(), Code4("MATR"), std::string_view(withNul));
    tag("Def"); // a C text equal to the other text up to its NUL
    // Polygon 1 shared the text "Default" with polygons 0 and 5. Retagging it must change its own
    // entry and not the text they share, so those two are still expected to read "Default".
    mesh.SetPolygonTag(polygons[1], Code4("MATR"), "Skin"); // an earlier polygon
    mesh.SetPolygonTag(polygons[2], Code4("PART"), "Def");  // another code, the last text

    const std::vector<std::string> expected = {"Default", "Skin",    "Def",   "Defaults",
                                               "",        "Default", withNul, "Def"};
    ASSERT_EQ(polygons.size(), expected.size());
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        const std::string* text = mesh.PolygonTag(polygons[i], Code4("MATR"));
        // ASSERT rather than EXPECT, because the next line dereferences the pointer; an untagged
        // polygon answers null.
        ASSERT_NE(text, nullptr) << "polygon " << i;
        EXPECT_EQ(*text, expected[i]) << "polygon " << i;
    }
    ASSERT_NE(mesh.PolygonTag(polygons[2], Code4("PART")), nullptr);
    EXPECT_EQ(*mesh.PolygonTag(polygons[2], Code4("PART")), "Def");
    EXPECT_EQ(mesh.PolygonTag(polygons[3], Code4("PART")), nullptr);
}

TEST_F(MeshTest, CornersFollowThePolygonsInVertexOrder) {
    // Corners are numbered through all polygons in order: a has 0 to 2, and b has 3 to 6 for its
    // points 3, 2, 4, 2. Point 2 sits at corners 4 and 6 and the first is answered, while point 0
    // is no corner of b.
    std::size_t a = Poly({0, 1, 2}), b = Poly({3, 2, 4, 2});
    EXPECT_EQ(mesh.FirstCorner(a), 0u);
    EXPECT_EQ(mesh.FirstCorner(b), 3u);
    EXPECT_EQ(mesh.CornerOf(b, 2), 4u) << "the first of a repeated point";
    EXPECT_EQ(mesh.CornerOf(b, 0), Mesh::kNone);
    EXPECT_EQ(mesh.FirstCorner(b) + mesh.PolygonSize(b), 7u) << "the corners end after the last";
}

// A quad mesh keeps one corner count, one type, one flag and one tag for all its polygons until a
// polygon differs; from then on each polygon has its own, and the ones before keep theirs.
TEST_F(MeshTest, PolygonsKeepTheirOwnValuesAfterOneDiffersFromThoseBefore) {
    struct Made {
        std::vector<std::uint32_t> points;
        std::uint32_t type;
        bool flag;
        const char* material; // null: untagged
    };
    const std::uint32_t face = Code4("FACE"), patch = Code4("PTCH");
    // Each departure comes at its own polygon: 3 is the first with another corner count, 4 with
    // another type, 5 with the flag set and no material, and 6 with another material. Polygon 6
    // also returns to the earlier count, type and flag, so a change must not stick to those that
    // follow.
    const std::vector<Made> made = {
        {{0, 1, 2, 3}, face, false, "Default"},  {{1, 2, 3, 0}, face, false, "Default"},
        {{2, 3, 0, 1}, face, false, "Default"},  {{0, 1, 4}, face, false, "Default"},
        {{3, 2, 1, 0}, patch, false, "Default"}, {{4, 1, 0, 3}, face, true, nullptr},
        {{0, 1, 2, 3}, face, false, "Skin"},
    };
    for (const Made& m : made) {
        const std::size_t polygon =
            mesh.AddPolygon(m.type, m.points.data(), m.points.size(), m.flag);
        if (m.material != nullptr) {
            mesh.SetPolygonTag(polygon, Code4("MATR"), m.material);
        }
    }
    // A tag column begun at a later polygon leaves the polygons before it untagged.
    mesh.SetPolygonTag(5, Code4("PART"), "Head");

    ASSERT_EQ(mesh.PolygonCount(), made.size());
    // Running total of the sizes so far, which is where the next polygon's corners must begin: 0,
    // 4, 8, 12, then 15 after the triangle, 19 and 23, ending at 27.
    std::size_t corner = 0;
    for (std::size_t p = 0; p < made.size(); ++p) {
        const Made& m = made[p];
        ASSERT_EQ(mesh.PolygonSize(p), m.points.size()) << "polygon " << p;
        EXPECT_EQ(mesh.FirstCorner(p), corner) << "polygon " << p;
        for (std::size_t c = 0; c < m.points.size(); ++c) {
            EXPECT_EQ(mesh.PolygonPoints(p)[c], m.points[c]) << "polygon " << p << ", corner " << c;
        }
        // No polygon in the table repeats a point, so its last point can only be found at its last
        // corner.
        EXPECT_EQ(mesh.CornerOf(p, m.points.back()), corner + m.points.size() - 1) << p;
        EXPECT_EQ(mesh.PolygonType(p), m.type) << "polygon " << p;
        EXPECT_EQ(mesh.PolygonFlag(p), m.flag) << "polygon " << p;
        const std::string* material = mesh.PolygonTag(p, Code4("MATR"));
        if (m.material == nullptr) {
            EXPECT_EQ(material, nullptr) << "polygon " << p;
        } else {
            ASSERT_NE(material, nullptr) << "polygon " << p;
            EXPECT_EQ(*material, m.material) << "polygon " << p;
        }
        EXPECT_EQ(mesh.PolygonTag(p, Code4("PART")) != nullptr, p == 5) << "polygon " << p;
        corner += m.points.size();
    }
    EXPECT_EQ(mesh.FirstCorner(made.size() - 1) + mesh.PolygonSize(made.size() - 1), corner);
    EXPECT_EQ(mesh.EdgeCount(), 7u) << "the square's four sides, 0-4, 1-4 and 3-4";
}

TEST_F(MeshTest, AddingAnExistingMapAnswersIt) {
    // A map is known by its type and name together: the same pair answers the same index, while
    // another type under the same name makes a new map.
    std::size_t uv = mesh.AddMap(Code4("TXUV"), "Texture", 2);
    EXPECT_EQ(mesh.AddMap(Code4("TXUV"), "Texture", 2), uv);
    EXPECT_NE(mesh.AddMap(Code4("MORF"), "Texture", 3), uv);
    EXPECT_EQ(mesh.FindMap(Code4("TXUV"), "Other"), Mesh::kNone);
}

TEST_F(MeshTest, PolygonValueIsItsOwnThenThePointsThenNone) {
    std::size_t a = Poly({0, 1, 2}), b = Poly({0, 2, 3});
    std::size_t uv = mesh.AddMap(Code4("TXUV"), "Texture", 2);
    // These fractions are exact in binary, so the comparisons with == below need no tolerance.
    const float shared[2] = {0.25f, 0.75f}, own[2] = {0.5f, 0.5f};
    mesh.Map(uv).SetPointValue(0, shared);
    ASSERT_TRUE(mesh.SetPolygonValue(uv, b, 0, own));
    float out[2] = {};
    // Polygon a has no value of its own at point 0 and falls back to the point's. Point 1 is a
    // corner without any value, which is None, whereas point 3 lies outside a and is NotACorner;
    // setting a value there is refused as well.
    EXPECT_EQ(mesh.PolygonValue(uv, a, 0, out), CornerValueSource::Point);
    EXPECT_EQ(out[1], 0.75f);
    EXPECT_EQ(mesh.PolygonValue(uv, b, 0, out), CornerValueSource::Polygon);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(mesh.PolygonValue(uv, a, 1, out), CornerValueSource::None);
    EXPECT_EQ(mesh.PolygonValue(uv, a, 3, out), CornerValueSource::NotACorner);
    EXPECT_FALSE(mesh.SetPolygonValue(uv, a, 3, own));
}

TEST(VertexMap, DimensionsFollowTheType) {
    EXPECT_EQ(DefaultMapDimension(Code4("TXUV")), 2u);
    EXPECT_EQ(DefaultMapDimension(Code4("MORF")), 3u);
    EXPECT_EQ(DefaultMapDimension(Code4("WGHT")), 1u);
    EXPECT_EQ(DefaultMapDimension(Code4("RGBA")), 4u);
}

TEST(VertexMap, ValuesAreKeptPerPointCornerAndEdge) {
    VertexMap morph(Code4("MORF"), "Smile", 3);
    const float v[3] = {1, -0.0f, 3};
    morph.SetPointValue(1000, v);
    EXPECT_EQ(morph.PointValue(999), nullptr);
    ASSERT_NE(morph.PointValue(1000), nullptr);
    // The sign bit is tested because -0.0f == 0.0f holds, so an equality check would not notice a
    // lost sign.
    EXPECT_TRUE(std::signbit(morph.PointValue(1000)[1]));
    morph.ClearPointValue(1000);
    EXPECT_EQ(morph.PointValue(1000), nullptr);
    // An edge has no direction: the value set for 4, 2 must be found under 2, 4.
    morph.SetEdgeValue(4, 2, v);
    ASSERT_NE(morph.EdgeValue(2, 4), nullptr);
    EXPECT_EQ(morph.EdgeValue(2, 4)[2], 3.0f);
}

// Points usually get their first value in order, one after the other; any order must do.
TEST(VertexMap, PointValuesSetInAnyOrderAreKept) {
    VertexMap uv(Code4("TXUV"), "Texture", 2);
    // Point 4 comes before 2, which leaves a gap that is later filled in part; 3 is never set and
    // must stay without a value, and 1 is set twice.
    const std::size_t order[] = {0, 1, 4, 2, 5, 1};
    for (std::size_t point : order) {
        const float value[2] = {float(point), 0.5f};
        uv.SetPointValue(point, value);
    }
    EXPECT_EQ(uv.PointValue(3), nullptr) << "a point passed over has no value";
    EXPECT_EQ(uv.PointValue(6), nullptr);
    for (std::size_t point : {0, 1, 2, 4, 5}) {
        ASSERT_NE(uv.PointValue(point), nullptr) << point;
        EXPECT_EQ(uv.PointValue(point)[0], float(point));
        EXPECT_EQ(uv.PointValue(point)[1], 0.5f);
    }
}

TEST(MeshScale, AMillionQuadsBuildAndDeriveEdgesQuickly) {
    const std::uint32_t side = 1000;
    Mesh mesh;
    auto begin = std::chrono::steady_clock::now();
    for (std::uint32_t y = 0; y <= side; ++y) {
        for (std::uint32_t x = 0; x <= side; ++x) {
            const double p[3] = {double(x), double(y), 0};
            mesh.AddPoint(p);
        }
    }
    std::size_t uv = mesh.AddMap(Code4("TXUV"), "Texture", 2);
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
            // Each row has side + 1 points, so the point above a is a + side + 1. For x = 2, y = 1
            // this gives a = 1003 and the quad 1003, 1004, 2005, 2004.
            std::uint32_t a = y * (side + 1) + x;
            const std::uint32_t quad[4] = {a, a + 1, a + side + 2, a + side + 1};
            std::size_t p = mesh.AddPolygon(Code4("FACE"), quad, 4);
            mesh.SetPolygonTag(p, Code4("MATR"), "Default");
            const float value[2] = {float(x), float(y)};
            ASSERT_TRUE(mesh.SetPolygonValue(uv, p, a, value));
        }
    }
    // The grid has side * (side + 1) edges along each direction, 2,002,000 in all. The clock is
    // read after this call, so deriving the edges counts towards the limit.
    EXPECT_EQ(mesh.EdgeCount(), 2u * side * (side + 1));
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_LT(seconds, 20.0) << "no quadratic step on the way";
}

} // namespace
} // namespace hqhost
