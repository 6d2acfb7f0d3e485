// The GoZ loader reads the elements of a block in runs of up to a mebibyte: blocks larger than a
// run arrive whole and in order, and a block that ends early inside a later run ends the reading
// as a short read of single values would.
#include "extra/quillet/goz_loader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "common/object/hq_four_cc.h"
#include "tests/loader/goz_fixture.h"

namespace {

using hqhost::Mesh;
using hqhost::Scene;

// A strip of quads long enough that every block spans several runs: 100 000 quads take 1.6 MB
// of polygons and 3.2 MB of UVs.
constexpr std::size_t kQuads = 100000;

struct Strip {
    std::vector<GoZTestFile::Point> points;
    std::vector<GoZTestFile::Polygon> polygons;
    std::vector<GoZTestFile::Uv> uvs;
};

Strip MakeStrip() {
    Strip strip;
    for (std::size_t i = 0; i <= kQuads; ++i) {
        strip.points.push_back({float(i), 0.0f, float(i % 7)});
        strip.points.push_back({float(i), 1.0f, float(i % 5)});
    }
    for (std::size_t q = 0; q < kQuads; ++q) {
        const auto a = std::int32_t(2 * q);
        strip.polygons.push_back({a, a + 2, a + 3, a + 1});
        // Every quad has UVs of its own at the shared points, so each corner value reaches the
        // host and shows where it came from.
        const float u = float(q % 1024) / 1024.0f;
        strip.uvs.insert(strip.uvs.end(), {{u, 0.0f}, {u, 0.25f}, {u, 0.5f}, {u, 0.75f}});
    }
    return strip;
}

TEST_F(GoZLoaderTest, BlocksLargerThanAReadRunArriveWholeAndInOrder) {
    const Strip strip = MakeStrip();
    GoZTestFile file;
    file.Header().Points(strip.points).Polygons(strip.polygons).Uvs(strip.uvs).End();
    Scene* scene = nullptr;
    ASSERT_EQ(Load(file, scene), ResultOk);
    const Mesh& mesh = *scene->At(Item(*scene, "mesh")).GetMesh();
    ASSERT_EQ(mesh.PointCount(), strip.points.size());
    ASSERT_EQ(mesh.PolygonCount(), kQuads);
    for (std::size_t p : {std::size_t(0), strip.points.size() / 2, strip.points.size() - 1}) {
        SCOPED_TRACE(p);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(mesh.Position(p)[axis], strip.points[p][std::size_t(axis)]);
        }
    }
    const std::size_t uvMap = mesh.FindMap(kMapTypeUV, "Texture");
    ASSERT_NE(uvMap, Mesh::kNone);
    for (std::size_t q : {std::size_t(0), std::size_t(65535), kQuads - 1}) {
        SCOPED_TRACE(q);
        const std::uint32_t* corners = mesh.PolygonPoints(q);
        for (std::size_t c = 0; c < 4; ++c) {
            EXPECT_EQ(std::int32_t(corners[c]), strip.polygons[q][c]);
            float uv[2] = {-1.0f, -1.0f};
            ASSERT_NE(mesh.PolygonValue(uvMap, q, corners[c], uv), hqhost::CornerValueSource::None);
            EXPECT_EQ(uv[0], strip.uvs[4 * q + c][0]);
            EXPECT_EQ(uv[1], strip.uvs[4 * q + c][1]);
        }
    }
}

TEST_F(GoZLoaderTest, BlockCutShortInALaterRunEndsTheReadingWithoutBuilding) {
    const Strip strip = MakeStrip();
    struct Case {
        const char* name;
        // Bytes of the last block's payload to keep: past the first run, and inside an element.
        std::size_t kept;
        bool withPolygons;
    };
    const Case cases[] = {{"points", (1u << 20) + 6 * 12 + 5, false},
                          {"polygons", (1u << 20) + 100 * 16 + 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoZTestFile full;
        full.Header().Points(strip.points);
        if (c.withPolygons) {
            full.Polygons(strip.polygons);
        }
        std::vector<std::uint8_t> bytes = full.Bytes();
        const std::size_t payloadEnd = bytes.size();
        const std::size_t payloadSize =
            c.withPolygons ? strip.polygons.size() * 16 : strip.points.size() * 12;
        bytes.resize(payloadEnd - payloadSize + c.kept);
        Scene* scene = nullptr;
        EXPECT_EQ(LoadBytes(bytes, scene), ResultOk);
        EXPECT_TRUE(ItemsOfType(*scene, "mesh").empty());
    }
}

} // namespace
