// Hostile GoZ files through the loaded module: lies in counts and lengths, huge skips, broken
// polygons, non-numbers, huge and many blocks, strange texture names, colour, mask and group
// blocks at odds with the mesh or with themselves. Each row states what the load answers, what
// reaches the scene and the last log line; the fixture checks that nothing leaked, and a row that
// hung would never end its program.
#include "tests/robustness/module_fixture.h"

#include "tests/loader/goz_test_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace robust {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

const std::vector<GoZTestFile::Point> kTrianglePoints = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
const std::vector<GoZTestFile::Uv> kTriangleUvs = {{0, 0}, {1, 0}, {0, 1}, {0, 0}};

// A file being made: its blocks, and the folder the test's texture files lie in.
struct Maker {
    GoZTestFile file;
    std::string folder;
};

GoZTestFile& Points(GoZTestFile& file) {
    return file.Points(kTrianglePoints);
}
GoZTestFile& Triangle(GoZTestFile& file) {
    return Points(file).Polygons({{0, 1, 2, -1}});
}

// The raw bytes of one point, as stored.
GoZTestFile& RawPoint(GoZTestFile& file) {
    return file.F32(1).F32(2).F32(3);
}

// A load that reached the end block: the material group and the mesh item.
SceneSummary Built() {
    return SceneSummary().Masks(1).Meshes(1);
}

const SceneSummary kNothing{};
const SceneSummary kTriangle = Built().Points(3).Polygons(1);
const SceneSummary kTriangleWithUvs = Built().Points(3).Polygons(1).UvMaps(1);
// A texture named but not there: the layer stays, without an image.
const SceneSummary kTriangleMissingTexture = Built().ImageMaps(1).Points(3).Polygons(1);
const SceneSummary kTriangleWithTexture = Built().ImageMaps(1).Clips(1).Points(3).Polygons(1);
const SceneSummary kPointsNoPolygons = Built().Points(3);

struct HostileCase {
    const char* name;
    std::function<void(Maker&)> make;
    hqresult result;
    SceneSummary scene;
    // The last line of the io-status log.
    const char* lastLog;
};

const char* const kCompleted = "  info: GoZ loading completed.";

std::string Repeated(char c, std::size_t count) {
    return std::string(count, c);
}

const HostileCase kCases[] = {
    // Counts of 0xFFFFFFFF with a few elements behind them: the reading stops at the end of the
    // file, and nothing is built without the end block.
    {"PointsCountAllOnes",
     [](Maker& m) { RawPoint(m.file.Header().BlockHeader(10001, 52, 0xFFFFFFFFu)).End(); },
     ResultOk, kNothing, kCompleted},
    {"PolygonsCountAllOnes",
     [](Maker& m) {
         Points(m.file.Header()).BlockHeader(20001, 32, 0xFFFFFFFFu).I32(0).I32(1).I32(2).I32(-1);
         m.file.End();
     },
     ResultOk, kNothing, kCompleted},
    {"UvsCountAllOnes",
     [](Maker& m) {
         Triangle(m.file.Header()).BlockHeader(25001, 48, 0xFFFFFFFFu).F32(0).F32(1).End();
     },
     ResultOk, kNothing, kCompleted},
    {"UvsCountWhoseFourfoldWrapsIn32Bits",
     [](Maker& m) { Triangle(m.file.Header()).Uvs(kTriangleUvs, 0x40000000).End(); }, ResultOk,
     kNothing, kCompleted},
    // Block lengths below the header's own 16 bytes end the reading; 0xFFFFFFFF skips past the
    // end of the file.
    {"UnknownBlockOfLengthZero",
     [](Maker& m) { Triangle(m.file.Header()).BlockHeader(5001, 0, 0).End(); }, ResultOk, kNothing,
     kCompleted},
    {"UnknownBlockOfLength15",
     [](Maker& m) { Triangle(m.file.Header()).BlockHeader(5001, 15, 0).End(); }, ResultOk, kNothing,
     kCompleted},
    {"UnknownBlockOfLengthAllOnes",
     [](Maker& m) { Triangle(m.file.Header()).BlockHeader(5001, 0xFFFFFFFFu, 0).End(); }, ResultOk,
     kNothing, kCompleted},
    {"UnknownBlockOfLength16IsEmptyAndSkipped",
     [](Maker& m) { Triangle(m.file.Header()).BlockHeader(5001, 16, 0).End(); }, ResultOk,
     kTriangle, kCompleted},
    // The colour, mask and group blocks: a length that is not exactly the count's skips the
    // block by its length, values beyond the mesh are dropped, and the last block of a kind
    // wins. A count that the length agrees with but the file cannot hold ends the reading.
    {"ColoursCountZeroMakesNoMap",
     [](Maker& m) { Triangle(m.file.Header()).Colours({}).Masks({}).Groups({}).End(); }, ResultOk,
     kTriangle, kCompleted},
    {"ColoursMaskAndGroupsForMoreThanTheMesh",
     [](Maker& m) {
         Triangle(m.file.Header()).Colours(std::vector<std::array<std::uint8_t, 3>>(5));
         m.file.Masks(std::vector<std::uint16_t>(9)).Groups({1, 2, 3}).End();
     },
     ResultOk, SceneSummary(kTriangle).ColourMaps(1).MaskMaps(1).GroupedPolygons(1), kCompleted},
    {"GroupsBeforeThePolygonsTheyName",
     [](Maker& m) {
         Points(m.file.Header()).Groups({4}).Polygons({{0, 1, 2, -1}}).End();
     },
     ResultOk, SceneSummary(kTriangle).GroupedPolygons(1), kCompleted},
    {"ColoursCountAllOnesIsSkippedByItsLength",
     [](Maker& m) {
         RawPoint(Triangle(m.file.Header()).BlockHeader(35001, 28, 0xFFFFFFFFu)).End();
     },
     ResultOk, kTriangle, kCompleted},
    {"MaskLengthOneMoreThanItsCountIsSkipped",
     [](Maker& m) {
         Triangle(m.file.Header()).BlockHeader(30002, 16 + 2 * 3 + 1, 3).Raw("1234567").End();
     },
     ResultOk, kTriangle, kCompleted},
    {"GroupsLengthOneLessThanItsCountIsSkipped",
     [](Maker& m) { Triangle(m.file.Header()).BlockHeader(40001, 16 + 1, 1).Raw("1").End(); },
     ResultOk, kTriangle, kCompleted},
    {"MaskOfLength15EndsTheReading",
     [](Maker& m) { Triangle(m.file.Header()).BlockHeader(30002, 15, 0).End(); }, ResultOk,
     kNothing, kCompleted},
    {"GroupsOfLengthAllOnesSkipPastTheEnd",
     [](Maker& m) { Triangle(m.file.Header()).BlockHeader(40001, 0xFFFFFFFFu, 1).End(); }, ResultOk,
     kNothing, kCompleted},
    {"ColoursOfAGigapointWithTheirLengthEndAtTheFileEnd",
     [](Maker& m) {
         Triangle(m.file.Header()).BlockHeader(35001, 16 + 4 * 0x3FFFFFFBu, 0x3FFFFFFBu);
         m.file.Raw(std::string(64, '\x7F')).End();
     },
     ResultOk, kNothing, kCompleted},
    {"RepeatedBlocksTheLastWins",
     [](Maker& m) {
         Triangle(m.file.Header()).Colours({{1, 2, 3}}).Masks({1, 2, 3}).Groups({7});
         m.file.Colours({}).Masks({5}).Groups({}).Masks({}).Masks({6, 6}).End();
     },
     ResultOk, SceneSummary(kTriangle).MaskMaps(1), kCompleted},
    // The array blocks are read by their count; their length is not looked at.
    {"PointsBlockOfLengthZeroIsReadByItsCount",
     [](Maker& m) {
         m.file.Header().BlockHeader(10001, 0, 3);
         m.file.F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(1).F32(0);
         m.file.Polygons({{0, 1, 2, -1}}).End();
     },
     ResultOk, kTriangle, kCompleted},
    {"PolygonsBlockOfLength15IsReadByItsCount",
     [](Maker& m) {
         Points(m.file.Header()).BlockHeader(20001, 15, 1).I32(0).I32(1).I32(2).I32(-1).End();
     },
     ResultOk, kTriangle, kCompleted},
    {"NameBlockOfLengthZero",
     [](Maker& m) { Triangle(m.file.Header()).BlockHeader(1, 0, 0).End(); }, ResultOk, kNothing,
     kCompleted},
    {"NameBlockOfLength15", [](Maker& m) { Triangle(m.file.Header()).BlockHeader(1, 15, 0).End(); },
     ResultOk, kNothing, kCompleted},
    {"NameBlockOfLength16IsAnEmptyName",
     [](Maker& m) { Triangle(m.file.Header()).BlockHeader(1, 16, 0).End(); }, ResultOk, kTriangle,
     kCompleted},
    {"DiffuseBlockOfLengthAllOnes",
     [](Maker& m) { Triangle(m.file.Header()).BlockHeader(45001, 0xFFFFFFFFu, 1).End(); }, ResultOk,
     kNothing, kCompleted},
    {"EndBlockOfLengthZeroStillEnds", [](Maker& m) { Triangle(m.file.Header()).End(0, 0); },
     ResultOk, kTriangle, kCompleted},
    // Skips of 2^31 bytes and more never move backwards (a signed 32-bit offset would).
    {"SkipOfTwoToThe31",
     [](Maker& m) { Triangle(m.file.Header()).BlockHeader(5001, 0x80000010u, 0).End(); }, ResultOk,
     kNothing, kCompleted},
    {"SkipOfTwoToThe31PlusOne",
     [](Maker& m) { Triangle(m.file.Header()).BlockHeader(5001, 0x80000011u, 0).End(); }, ResultOk,
     kNothing, kCompleted},
    {"SkipOfTwoToThe32MinusSeventeen",
     [](Maker& m) { Triangle(m.file.Header()).BlockHeader(5001, 0xFFFFFFF0u, 0).End(); }, ResultOk,
     kNothing, kCompleted},
    {"TextSkipOfTwoToThe31AfterItsFirst2048Bytes",
     [](Maker& m) {
         Triangle(m.file.Header()).BlockHeader(1, 0x80000010u, 0).Raw(Repeated('n', 2048)).End();
     },
     ResultOk, kNothing, kCompleted},
    // Broken polygons fail the load with a code and keep what was made before.
    {"AllNegativePolygon",
     [](Maker& m) {
         Points(m.file.Header()).Polygons({{-1, -1, -1, -1}}).End();
     },
     ResultNotBound, kPointsNoPolygons, "  info: Loading a scene."},
    {"AllNegativePolygonOfOtherNegatives",
     [](Maker& m) {
         Points(m.file.Header()).Polygons({{-2, INT32_MIN, -7, -1}}).End();
     },
     ResultNotBound, kPointsNoPolygons, "  info: Loading a scene."},
    {"IndexAtThePointCount",
     [](Maker& m) {
         Points(m.file.Header()).Polygons({{0, 1, 3, -1}}).End();
     },
     ResultOutOfBounds, kPointsNoPolygons, "  info: Loading a scene."},
    {"IndexOfTheLargestInteger",
     [](Maker& m) {
         Points(m.file.Header()).Polygons({{0, INT32_MAX, 1, -1}}).End();
     },
     ResultOutOfBounds, kPointsNoPolygons, "  info: Loading a scene."},
    {"IndexOutOfRangeInTheSecondPolygon",
     [](Maker& m) {
         Points(m.file.Header()).Polygons({{0, 1, 2, -1}, {2, 1, 9, -1}}).End();
     },
     ResultOutOfBounds, kTriangle, "  info: Loading a scene."},
    {"IndexOfAPointOfALaterBlockOnlyIsFine",
     [](Maker& m) {
         m.file.Header().Polygons({{0, 1, 2, -1}});
         Points(m.file).End();
     },
     ResultOk, kTriangle, kCompleted},
    {"NoPointsAtAll",
     [](Maker& m) {
         m.file.Header().Polygons({{0, 1, 2, -1}}).End();
     },
     ResultOutOfBounds, Built(), "  info: Loading a scene."},
    // Values that are no numbers are kept as they are: the host holds whatever the file says.
    {"NaNAndInfiniteCoordinates",
     [](Maker& m) {
         m.file.Header().Points({{kNaN, kInf, -kInf}, {1, 0, 0}, {0, 1, 0}});
         m.file.Polygons({{0, 1, 2, -1}}).End();
     },
     ResultOk, kTriangle, kCompleted},
    {"NaNAndInfiniteUvs",
     [](Maker& m) {
         Triangle(m.file.Header()).Uvs({{kNaN, kInf}, {-kInf, kNaN}, {0, 1}, {kNaN, kNaN}}).End();
     },
     ResultOk, kTriangleWithUvs, kCompleted},
    {"FewerUvPairsThanPolygonsNeed",
     [](Maker& m) {
         Points(m.file.Header()).Polygons({{0, 1, 2, -1}, {2, 1, 0, -1}});
         m.file.Uvs(kTriangleUvs).End();
     },
     ResultOk, Built().Points(3).Polygons(2).UvMaps(1), kCompleted},
    // Size: a huge text is cut to its first 2048 bytes, a huge or many unknown blocks skipped.
    {"TenMegabyteNameBlock",
     [](Maker& m) { Triangle(m.file.Header()).Text(1, Repeated('a', 10u << 20)).End(); }, ResultOk,
     kTriangle, kCompleted},
    {"TenMegabyteUnknownBlock",
     [](Maker& m) { Triangle(m.file.Header()).Payload(5001, Repeated('\xAB', 10u << 20)).End(); },
     ResultOk, kTriangle, kCompleted},
    {"HundredThousandUnknownBlocks",
     [](Maker& m) {
         Points(m.file.Header());
         for (std::uint32_t n = 0; n < 100000; ++n) {
             m.file.BlockHeader(31000 + n % 7, 16 + 4 * (n % 2), n).Raw(n % 2 ? "abcd" : "");
         }
         m.file.Polygons({{0, 1, 2, -1}}).End();
     },
     ResultOk, kTriangle, kCompleted},
    // Texture names are handed to the host as they stand; a file that is not there leaves the
    // layer without an image.
    {"TextureNameWithSeparatorsAndDotDot",
     [](Maker& m) { Triangle(m.file.Header()).Text(45001, "../../no/such\\dir/x.png").End(); },
     ResultOk, kTriangleMissingTexture, kCompleted},
    {"TextureNameOfNonAsciiBytes",
     [](Maker& m) {
         Triangle(m.file.Header()).Text(45001, m.folder + "/\xC3\xA9\xFF\x80\x01.png").End();
     },
     ResultOk, kTriangleMissingTexture, kCompleted},
    {"TextureNameWithoutNul",
     [](Maker& m) { Triangle(m.file.Header()).Payload(45001, "missing.png").End(); }, ResultOk,
     kTriangleMissingTexture, kCompleted},
    {"TextureReachedThroughDotDot",
     [](Maker& m) { Triangle(m.file.Header()).Text(45001, m.folder + "/sub/../skin.png").End(); },
     ResultOk, kTriangleWithTexture, kCompleted},
    {"AllThreeTexturesMissing",
     [](Maker& m) {
         Triangle(m.file.Header()).Text(45001, m.folder + "/a.png");
         m.file.Text(50001, m.folder + "/b.png").Text(55001, m.folder + "/c.png", kNaN).End();
     },
     ResultOk, Built().ImageMaps(3).Points(3).Polygons(1), kCompleted},
};

void PrintTo(const HostileCase& row, std::ostream* out) {
    *out << row.name;
}

class HostileFileTest : public ModuleFixture, public ::testing::WithParamInterface<HostileCase> {};

std::string LastLine(const std::string& text) {
    std::string body = text;
    while (!body.empty() && body.back() == '\n') {
        body.pop_back();
    }
    const std::size_t start = body.rfind('\n');
    return start == std::string::npos ? body : body.substr(start + 1);
}

TEST_P(HostileFileTest, LoadEndsWithTheStatedOutcome) {
    const HostileCase& row = GetParam();
    folder.Write("skin.png", {1, 2, 3});
    std::filesystem::create_directories(folder.Path("sub"));
    Maker maker{GoZTestFile(), std::filesystem::path(folder.Path("sub")).parent_path().string()};
    row.make(maker);

    const LoadOutcome outcome = LoadBytes(maker.file.Bytes(), "hostile.GoZ");
    EXPECT_EQ(ResultName(outcome.result), ResultName(row.result)) << outcome.error;
    if (HqFailed(outcome.result)) {
        EXPECT_NE(outcome.error.find("hostile.GoZ"), std::string::npos) << outcome.error;
    }
    EXPECT_EQ(Summarize(*outcome.scene), row.scene);
    EXPECT_EQ(LastLine(host.LogText()), row.lastLog) << host.LogText();
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFileTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
} // namespace robust
