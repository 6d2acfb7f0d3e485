// The GoZ inspector reads any bytes: it names every block and finds each kind of problem in a
// table of damaged files, and no prefix of a valid file makes it read out of bounds.

#include "host/cli/goz_inspector.h"

#include "tests/io/temp_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The examples' triangle: header, points block at 32 (3 points), polygons block at 84 (one
// triangle), end block at 116; 132 bytes.
Bytes Triangle() {
    return ReadFileBytes(std::string(HQ_EXAMPLES_DIR) + "/triangle.GoZ");
}

Bytes Prefix(std::size_t size) {
    Bytes bytes = Triangle();
    bytes.resize(size);
    return bytes;
}

void PutUInt32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

void AppendUInt32(Bytes& bytes, std::uint32_t value) {
    bytes.resize(bytes.size() + 4);
    PutUInt32(bytes, bytes.size() - 4, value);
}

// The triangle with a block inserted before its end block.
Bytes TriangleWith(const Bytes& block) {
    Bytes bytes = Triangle();
    bytes.insert(bytes.begin() + 116, block.begin(), block.end());
    return bytes;
}

Bytes Block(std::uint32_t id, std::uint32_t count, std::size_t payload) {
    Bytes block;
    AppendUInt32(block, id);
    AppendUInt32(block, std::uint32_t(16 + payload));
    AppendUInt32(block, count);
    AppendUInt32(block, 0);
    block.resize(16 + payload, 0);
    return block;
}

std::string Problems(const hqhost::GoZInspection& inspection) {
    std::string text;
    for (const std::string& problem : inspection.problems)
        text += problem + "\n";
    return text;
}

TEST(GoZInspector, AValidFileListsEveryBlockAndNoProblem) {
    hqhost::GoZInspection inspection = hqhost::InspectGoZ(Triangle());
    EXPECT_TRUE(inspection.problems.empty()) << Problems(inspection);
    ASSERT_EQ(inspection.blocks.size(), 3u);
    EXPECT_EQ(inspection.blocks[0].offset, 32u);
    EXPECT_EQ(inspection.blocks[0].identifier, 10001u);
    EXPECT_EQ(inspection.blocks[0].count, 3u);
    EXPECT_EQ(inspection.blocks[1].offset, 84u);
    EXPECT_EQ(inspection.blocks[2].identifier, 0u);
    EXPECT_EQ(inspection.headerText, "GoZb 1.0 ZBrush GoZ Binary tesk");
}

TEST(GoZInspector, NamesTheFormatsBlocksAndThoseOfZBrush) {
    const struct {
        std::uint32_t id;
        const char* name;
    } cases[] = {{0, "end"},
                 {1, "object name"},
                 {2, "material name"},
                 {10001, "points"},
                 {20001, "polygons"},
                 {25001, "UVs"},
                 {45001, "diffuse map"},
                 {50001, "normal map"},
                 {55001, "displacement map"},
                 {30002, "mask"},
                 {35001, "polypaint"},
                 {40001, "polygroups"}};
    for (const auto& c : cases) {
        ASSERT_NE(hqhost::GoZBlockName(c.id), nullptr) << c.id;
        EXPECT_STREQ(hqhost::GoZBlockName(c.id), c.name);
    }
    EXPECT_NE(hqhost::GoZBlockName(5001), nullptr);
    EXPECT_EQ(hqhost::GoZBlockName(12345), nullptr);
}

TEST(GoZInspector, ShowsTheTextOfTextBlocksUpToTheirNul) {
    Bytes block = Block(45001, 1, 8);
    std::memcpy(block.data() + 16, "a.png\0xx", 8);
    hqhost::GoZInspection inspection = hqhost::InspectGoZ(TriangleWith(block));
    ASSERT_EQ(inspection.blocks.size(), 4u);
    EXPECT_TRUE(inspection.blocks[2].hasText);
    EXPECT_EQ(inspection.blocks[2].text, "a.png");
    std::ostringstream report;
    hqhost::PrintInspection("t.GoZ", inspection, report);
    EXPECT_THAT(report.str(), ::testing::HasSubstr("45001 diffuse map"));
    EXPECT_THAT(report.str(), ::testing::HasSubstr("\"a.png\""));
    EXPECT_THAT(report.str(), ::testing::HasSubstr("no problems found"));
}

TEST(GoZInspector, FindsEachKindOfProblem) {
    const struct {
        const char* what;
        std::function<Bytes()> make;
        const char* problem;
    } cases[] = {
        {"shorter than a header", [] { return Prefix(20); },
         "the file is 20 bytes, shorter than the 32-byte GoZ header"},
        {"another magic",
         [] {
             Bytes b = Triangle();
             b[3] = 'X';
             return b;
         },
         "does not start with \"GoZb\""},
        {"index out of range",
         [] {
             Bytes b = Triangle();
             PutUInt32(b, 104, 3);
             return b;
         },
         "offset 100: polygon 0, corner 1 refers to point 3, but the file holds 3 points"},
        {"polygon without corners",
         [] {
             Bytes b = Triangle();
             for (std::size_t at = 100; at < 116; at += 4)
                 PutUInt32(b, at, 0xFFFFFFFFu);
             return b;
         },
         "polygon 0 has no corner"},
        {"count that disagrees with the length",
         [] {
             Bytes b = Triangle();
             PutUInt32(b, 40, 2);
             return b;
         },
         "offset 32: points block 10001 counts 2, which takes 40 bytes, but its length is 52"},
        {"missing end block", [] { return Prefix(116); }, "no end block"},
        {"UVs for another number of polygons", [] { return TriangleWith(Block(25001, 2, 64)); },
         "the UVs are for 2 polygons (four pairs each), but the file holds 1 polygon"},
        {"bytes after the end block",
         [] {
             Bytes b = Triangle();
             b.insert(b.end(), {1, 2, 3});
             return b;
         },
         "offset 132: 3 bytes after the end block"},
        {"block shorter than its header",
         [] {
             Bytes b = TriangleWith(Block(7, 0, 0));
             PutUInt32(b, 120, 8);
             return b;
         },
         "offset 116: unknown block 7 has length 8, less than its own 16-byte header"},
        {"block past the end of the file",
         [] {
             Bytes b = Triangle();
             PutUInt32(b, 88, 4000);
             return b;
         },
         "offset 84: polygons block 20001 is 4000 bytes long, but only 48 are left"},
        {"end inside a block header", [] { return Prefix(120); },
         "offset 116: the file ends inside a block header (4 bytes left of 16)"},
    };
    for (const auto& c : cases) {
        hqhost::GoZInspection inspection = hqhost::InspectGoZ(c.make());
        EXPECT_THAT(Problems(inspection), ::testing::HasSubstr(c.problem)) << c.what;
    }
}

// Files from ZBrush end with sixteen zero bytes: an end block of length 0, which the loader reads.
TEST(GoZInspector, AnEndBlockOfLengthZeroEndsTheFileWithoutAProblem) {
    Bytes b = Triangle();
    PutUInt32(b, 120, 0);
    hqhost::GoZInspection inspection = hqhost::InspectGoZ(b);
    EXPECT_EQ(Problems(inspection), "");
    ASSERT_FALSE(inspection.blocks.empty());
    EXPECT_EQ(inspection.blocks.back().identifier, 0u);
}

TEST(GoZInspector, ManyBadIndicesAreSummedUp) {
    Bytes polygons = Block(20001, 10, 160);
    for (std::size_t at = 16; at < polygons.size(); ++at)
        polygons[at] = 0x7F;
    hqhost::GoZInspection inspection = hqhost::InspectGoZ(TriangleWith(polygons));
    EXPECT_LE(inspection.problems.size(), 7u);
    EXPECT_THAT(Problems(inspection), ::testing::HasSubstr("more polygon indices of that kind"));
}

TEST(GoZInspector, EveryPrefixOfAFileIsReadSafelyAndFoundIncomplete) {
    const Bytes whole = ReadFileBytes(std::string(HQ_EXAMPLES_DIR) + "/cube.GoZ");
    ASSERT_FALSE(whole.empty());
    for (std::size_t size = 0; size < whole.size(); ++size) {
        // A buffer of exactly this size, so that AddressSanitizer sees any read past it.
        Bytes prefix(whole.begin(), whole.begin() + std::ptrdiff_t(size));
        prefix.shrink_to_fit();
        hqhost::GoZInspection inspection = hqhost::InspectGoZ(prefix);
        EXPECT_FALSE(inspection.problems.empty()) << size;
    }
}

TEST(GoZInspector, CountsBeyondTheFileAreNeverTrusted) {
    Bytes b = Triangle();
    PutUInt32(b, 40, 0xFFFFFFFFu); // points count
    PutUInt32(b, 92, 0xFFFFFFFFu); // polygons count
    hqhost::GoZInspection inspection = hqhost::InspectGoZ(b);
    EXPECT_THAT(Problems(inspection), ::testing::HasSubstr("counts 4294967295"));
}

} // namespace
