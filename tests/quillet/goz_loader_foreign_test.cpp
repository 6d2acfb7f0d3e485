// A GoZ file written by another program's exporter loads, and its scene is what the file holds.
#include "extra/quillet/goz_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/object/hq_four_cc.h"
#include "tests/io/temp_files.h"
#include "tests/loader/goz_fixture.h"

namespace {

using hqhost::CornerValueSource;
using hqhost::Mesh;
using hqhost::Scene;

// Where the array blocks of the file lie (see data/loader/README.md and the shared sample's
// description): the points block at 81, the UVs block at 321, the colours at 561, the mask at 609
// and the groups at 641, each with its 16-byte header.
constexpr std::size_t kPointsAt = 81 + 16;
constexpr std::size_t kUvsAt = 321 + 16;
constexpr std::size_t kColoursAt = 561 + 16;
constexpr std::size_t kMasksAt = 609 + 16;
constexpr std::size_t kGroupsAt = 641 + 16;

std::uint16_t Stored16(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return std::uint16_t(bytes[offset] | bytes[offset + 1] << 8);
}

float StoredFloat(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    float value;
    std::memcpy(&value, &bytes[offset], sizeof value);
    return value;
}

class GoZLoaderForeignTest : public GoZLoaderTest {
protected:
    GoZLoaderForeignTest()
        : bytes(ReadFileBytes(std::string(HQ_LOADER_DATA) + "/wedge_from_another_exporter.GoZ")) {}

    std::vector<std::uint8_t> bytes;
};

TEST_F(GoZLoaderForeignTest, WedgeFromAnotherExporterLoadsWithWhatTheFileHolds) {
    ASSERT_EQ(bytes.size(), 687u);
    Scene* scene = nullptr;
    ASSERT_EQ(LoadBytes(bytes, scene, "wedge.GoZ"), ResultOk);

    ASSERT_EQ(ItemsOfType(*scene, "mesh").size(), 1u);
    EXPECT_EQ(ItemsOfType(*scene, "mask").size(), 1u);
    EXPECT_TRUE(ItemsOfType(*scene, "imageMap").empty());
    EXPECT_EQ(SetupValue(*scene, Item(*scene, "mask"), "ptag"),
              hqhost::ChannelValue(std::string()));
    const int item = Item(*scene, "mesh");
    EXPECT_EQ(scene->At(item).Name(), "GoZMesh_Wedge");

    const Mesh& mesh = *scene->At(item).GetMesh();
    ASSERT_EQ(mesh.PointCount(), 8u);
    for (std::size_t p = 0; p < 8; ++p) {
        SCOPED_TRACE(p);
        const double* at = mesh.Position(p);
        EXPECT_EQ(at[0], StoredFloat(bytes, kPointsAt + 12 * p));
        EXPECT_EQ(at[1], -StoredFloat(bytes, kPointsAt + 12 * p + 4));
        EXPECT_EQ(at[2], -StoredFloat(bytes, kPointsAt + 12 * p + 8));
        // The exporter's box x 0..1, y 0..2, z 0..3 arrives as x 0..1, y 0..3, z -2..0.
        EXPECT_TRUE(at[0] >= 0 && at[0] <= 1 && at[1] >= 0 && at[1] <= 3 && at[2] >= -2 &&
                    at[2] <= 0);
    }

    ASSERT_EQ(mesh.PolygonCount(), 7u);
    std::vector<std::size_t> sizes;
    for (std::size_t k = 0; k < 7; ++k) {
        sizes.push_back(mesh.PolygonSize(k));
        ASSERT_NE(mesh.PolygonTag(k, kPolygonTagMaterial), nullptr);
        EXPECT_EQ(*mesh.PolygonTag(k, kPolygonTagMaterial), "Default");
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{4, 3, 3, 4, 4, 4, 4}));

    // Every corner reads back the UV its own pair holds, v mirrored.
    const std::size_t map = mesh.FindMap(kMapTypeUV, "Texture");
    ASSERT_NE(map, Mesh::kNone);
    for (std::size_t k = 0; k < 7; ++k) {
        for (std::size_t c = 0; c < mesh.PolygonSize(k); ++c) {
            SCOPED_TRACE(::testing::Message() << "polygon " << k << " corner " << c);
            float uv[2] = {};
            ASSERT_NE(mesh.PolygonValue(map, k, mesh.PolygonPoints(k)[c], uv),
                      CornerValueSource::None);
            const std::size_t pair = kUvsAt + 8 * (4 * k + c);
            EXPECT_EQ(uv[0], StoredFloat(bytes, pair));
            EXPECT_EQ(uv[1], 1.0f - StoredFloat(bytes, pair + 4));
        }
    }

    // Every point has the colour and mask its entries hold.
    const std::size_t colours = mesh.FindMap(HqFourCC("RGBA"), "Polypaint");
    const std::size_t masks = mesh.FindMap(kMapTypeWeight, "Mask");
    ASSERT_NE(colours, Mesh::kNone);
    ASSERT_NE(masks, Mesh::kNone);
    for (std::size_t p = 0; p < 8; ++p) {
        SCOPED_TRACE(p);
        const float* rgba = mesh.Map(colours).PointValue(p);
        ASSERT_NE(rgba, nullptr);
        for (std::size_t c = 0; c < 3; ++c) {
            EXPECT_EQ(rgba[c], float(bytes[kColoursAt + 4 * p + 2 - c]) / 255.0f)
                << "channel " << c;
        }
        EXPECT_EQ(rgba[3], 1.0f);
        const float* weight = mesh.Map(masks).PointValue(p);
        ASSERT_NE(weight, nullptr);
        EXPECT_EQ(*weight, float(1.0 - Stored16(bytes, kMasksAt + 2 * p) / 65535.0));
    }
    // The exporter puts every polygon in no group (65504), which is no tag.
    for (std::size_t k = 0; k < 7; ++k) {
        ASSERT_EQ(Stored16(bytes, kGroupsAt + 2 * k), 65504u) << k;
        EXPECT_EQ(mesh.PolygonTag(k, HqFourCC("PART")), nullptr) << k;
    }
}

} // namespace
