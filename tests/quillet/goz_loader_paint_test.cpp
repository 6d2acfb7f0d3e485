// Point colours, masks and polygon groups into the scene: a colour map "Polypaint", a weight map
// "Mask" and a group tag on each polygon, wherever their blocks stand in the file, with counts and
// lengths that disagree with the mesh.
#include "extra/quillet/goz_loader.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/object/hq_four_cc.h"
#include "tests/loader/goz_fixture.h"
#include "tests/support/case_name.h"

namespace {

using hqhost::Mesh;
using hqhost::Scene;

using Rgb = std::array<std::uint8_t, 3>;
// Per point: the values it has, empty for none.
using PointValues = std::vector<std::vector<float>>;

// Six points, a quad and a triangle.
GoZTestFile& Mesh6(GoZTestFile& file) {
    return file.Points(GridPoints()).Polygons({{0, 1, 2, 3}, {1, 4, 5, -1}});
}

std::vector<float> Colour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f};
}

const std::vector<Rgb> kSixColours = {{255, 0, 0},  {0, 255, 0},   {0, 0, 255},
                                      {12, 34, 56}, {1, 128, 254}, {255, 255, 255}};
const PointValues kSixColourValues = {Colour(255, 0, 0),   Colour(0, 255, 0),
                                      Colour(0, 0, 255),   Colour(12, 34, 56),
                                      Colour(1, 128, 254), Colour(255, 255, 255)};
const std::vector<std::uint16_t> kSixMasks = {0, 65535, 32768, 1, 65534, 12345};
PointValues Weights(const std::vector<std::uint16_t>& masks, std::size_t points = 6) {
    PointValues values(points);
    for (std::size_t i = 0; i < masks.size() && i < points; ++i) {
        values[i] = {float(1.0 - masks[i] / 65535.0)};
    }
    return values;
}

struct PaintLoadCase {
    const char* name;
    std::function<void(GoZTestFile&)> make;
    // nullopt: no such map.
    std::optional<PointValues> colours;
    std::optional<PointValues> masks;
    // Per polygon, empty for none; an empty list: no polygon has a group tag.
    std::vector<std::string> groups;
};

class GoZLoaderPaintTest : public GoZLoaderTest,
                           public ::testing::WithParamInterface<PaintLoadCase> {};

std::optional<PointValues> MapValues(const Mesh& mesh, std::uint32_t type, const char* name) {
    const std::size_t map = mesh.FindMap(type, name);
    if (map == Mesh::kNone) {
        return std::nullopt;
    }
    PointValues values(mesh.PointCount());
    for (std::size_t p = 0; p < mesh.PointCount(); ++p) {
        if (const float* v = mesh.Map(map).PointValue(p)) {
            values[p].assign(v, v + mesh.Map(map).Dimension());
        }
    }
    return values;
}

TEST_P(GoZLoaderPaintTest, ValuesGoToPointsAndPolygonsByIndex) {
    GoZTestFile file;
    file.Header();
    GetParam().make(file);
    file.End();
    Scene* scene = nullptr;
    ASSERT_EQ(Load(file, scene), ResultOk);
    const Mesh& mesh = *scene->At(Item(*scene, "mesh")).GetMesh();
    ASSERT_EQ(mesh.PointCount(), 6u);
    ASSERT_EQ(mesh.PolygonCount(), 2u);
    EXPECT_EQ(MapValues(mesh, HqFourCC("RGBA"), "Polypaint"), GetParam().colours);
    EXPECT_EQ(MapValues(mesh, HqFourCC("WGHT"), "Mask"), GetParam().masks);
    std::vector<std::string> groups;
    bool anyGroup = false;
    for (std::size_t k = 0; k < mesh.PolygonCount(); ++k) {
        const std::string* tag = mesh.PolygonTag(k, HqFourCC("PART"));
        anyGroup = anyGroup || tag != nullptr;
        groups.push_back(tag != nullptr ? *tag : "");
        // The material tag is there as always.
        ASSERT_NE(mesh.PolygonTag(k, kPolygonTagMaterial), nullptr);
        EXPECT_EQ(*mesh.PolygonTag(k, kPolygonTagMaterial), "Default");
    }
    EXPECT_EQ(anyGroup ? groups : std::vector<std::string>{}, GetParam().groups);
}

INSTANTIATE_TEST_SUITE_P(
    Files, GoZLoaderPaintTest,
    ::testing::Values(
        // The other exporter's order: after the UVs, before the end block.
        PaintLoadCase{"AfterTheUvs",
                      [](GoZTestFile& f) {
                          Mesh6(f).Uvs(std::vector<GoZTestFile::Uv>(8, {0.5f, 0.5f}));
                          f.Colours(kSixColours).Masks(kSixMasks).Groups({12, 65504});
                      },
                      kSixColourValues,
                      Weights(kSixMasks),
                      {"12", ""}},
        PaintLoadCase{"BeforeThePointsAndPolygons",
                      [](GoZTestFile& f) {
                          f.Groups({0, 65535}).Masks(kSixMasks).Colours(kSixColours);
                          Mesh6(f);
                      },
                      kSixColourValues,
                      Weights(kSixMasks),
                      {"0", "65535"}},
        PaintLoadCase{"FewerValuesThanPointsAndPolygons",
                      [](GoZTestFile& f) {
                          Mesh6(f).Colours({{1, 2, 3}, {4, 5, 6}}).Masks({7}).Groups({3});
                      },
                      PointValues{Colour(1, 2, 3), Colour(4, 5, 6), {}, {}, {}, {}},
                      Weights({7}),
                      {"3", ""}},
        PaintLoadCase{"MoreValuesThanPointsAndPolygons",
                      [](GoZTestFile& f) {
                          std::vector<Rgb> eight = kSixColours;
                          eight.push_back({9, 9, 9});
                          eight.push_back({8, 8, 8});
                          std::vector<std::uint16_t> masks = kSixMasks;
                          masks.push_back(5);
                          Mesh6(f).Colours(eight).Masks(masks).Groups({1, 2, 3, 4});
                      },
                      kSixColourValues,
                      Weights(kSixMasks),
                      {"1", "2"}},
        // Group 65504 is a polygon in no group: no tag, as the saver writes a polygon without one.
        PaintLoadCase{"EveryPolygonInNoGroupMakesNoTag",
                      [](GoZTestFile& f) {
                          Mesh6(f).Groups({65504, 65504});
                      },
                      std::nullopt,
                      std::nullopt,
                      {}},
        PaintLoadCase{"CountsOfZeroMakeNoMapAndNoTag",
                      [](GoZTestFile& f) { Mesh6(f).Colours({}).Masks({}).Groups({}); },
                      std::nullopt,
                      std::nullopt,
                      {}},
        PaintLoadCase{"LastBlockOfAKindWins",
                      [](GoZTestFile& f) {
                          Mesh6(f).Colours(kSixColours).Masks(kSixMasks).Groups({1, 2});
                          f.Colours({{7, 7, 7}}).Masks({9}).Groups({5});
                      },
                      PointValues{Colour(7, 7, 7), {}, {}, {}, {}, {}},
                      Weights({9}),
                      {"5", ""}},
        // A later block of zero values also replaces an earlier one.
        PaintLoadCase{"LastBlockOfZeroValuesWins",
                      [](GoZTestFile& f) {
                          Mesh6(f).Colours(kSixColours).Masks(kSixMasks).Groups({1, 2});
                          f.Colours({}).Masks({}).Groups({});
                      },
                      std::nullopt,
                      std::nullopt,
                      {}},
        // A length one byte longer or shorter than the count says: the block is skipped by its
        // length, the block before it stands, and the blocks after it are read.
        PaintLoadCase{"LengthsThatDisagreeAreSkipped",
                      [](GoZTestFile& f) {
                          Mesh6(f).Colours({{7, 7, 7}}).Masks({9}).Groups({5});
                          f.BlockHeader(35001, 16 + 4 * 6 + 1, 6).Raw(std::string(25, '\1'));
                          f.BlockHeader(30002, 16 + 2 * 6 - 1, 6).Raw(std::string(11, '\1'));
                          f.BlockHeader(40001, 16 + 2 * 2, 3).Raw(std::string(4, '\1'));
                      },
                      PointValues{Colour(7, 7, 7), {}, {}, {}, {}, {}},
                      Weights({9}),
                      {"5", ""}},
        PaintLoadCase{"LengthThatDisagreesAloneGivesNothing",
                      [](GoZTestFile& f) {
                          Mesh6(f).BlockHeader(35001, 16 + 4 * 6, 5).Raw(std::string(24, '\1'));
                      },
                      std::nullopt,
                      std::nullopt,
                      {}}),
    CaseName());

// The colour, mask and groups of a file that also has UVs are built after the UV map, so the
// mesh's maps come in this order.
TEST_F(GoZLoaderTest, ColourAndMaskMapsFollowTheUvMap) {
    GoZTestFile file;
    Mesh6(file.Header()).Masks(kSixMasks).Uvs(std::vector<GoZTestFile::Uv>(8, {0, 0}));
    file.Colours(kSixColours).End();
    Scene* scene = nullptr;
    ASSERT_EQ(Load(file, scene), ResultOk);
    const Mesh& mesh = *scene->At(Item(*scene, "mesh")).GetMesh();
    ASSERT_EQ(mesh.MapCount(), 3u);
    EXPECT_EQ(mesh.Map(0).Type(), kMapTypeUV);
    EXPECT_EQ(mesh.Map(1).Type(), HqFourCC("RGBA"));
    EXPECT_EQ(mesh.Map(1).Dimension(), 4u);
    EXPECT_EQ(mesh.Map(2).Type(), HqFourCC("WGHT"));
    EXPECT_EQ(mesh.Map(2).Name(), "Mask");
}

} // namespace
