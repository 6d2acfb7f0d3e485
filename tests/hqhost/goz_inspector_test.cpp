// The GoZ inspector reads any bytes: it names every block and finds each kind of problem in a
// table of damaged files, decodes the colour, mask and group blocks against the mesh, reads a
// file of gigabytes in bounded pieces, and no prefix of a valid file makes it read out of
// bounds.

#include "host/cli/goz_inspector.h"

#include "tests/io/temp_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The examples' triangle: header, points block at 32 (3 points), polygons block at 84 (one
// triangle), end block at 116; 132 bytes.
Bytes Triangle() {
    return ReadFileBytes(std::string(HQ_EXAMPLES_DIR) + "/triangle.GoZ");
}

// Cuts the triangle down to its first bytes: 20 ends inside the header, 116 just before the end
// block, 120 four bytes into it. A size above 132 would pad with zeros instead of cutting.
Bytes Prefix(std::size_t size) {
    Bytes bytes = Triangle();
    bytes.resize(size);
    return bytes;
}

// Overwrites four bytes in place, lowest byte first, as GoZ stores its numbers: 4000 becomes A0 0F
// 00 00. The vector does not grow, so at + 4 must not pass its size.
void PutUInt32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
    }
}

void AppendUInt32(Bytes& bytes, std::uint32_t value) {
    // The room is made first, because PutUInt32 writes only into bytes that exist.
    bytes.resize(bytes.size() + 4);
    PutUInt32(bytes, bytes.size() - 4, value);
}

// The triangle with a block inserted before its end block.
Bytes TriangleWith(const Bytes& block) {
    Bytes bytes = Triangle();
    // 116 is where the end block starts, so the new block takes that offset and the end block
    // moves behind it. Its length field then lies at 120, its count at 124 and its payload from
    // 132.
    bytes.insert(bytes.begin() + 116, block.begin(), block.end());
    return bytes;
}

// A block header is 16 bytes: id at 0, length at 4, count at 8 and a zero at 12. The length covers
// the header as well as the payload, while the count is written as given and not compared with the
// payload, so that a test can make the two disagree: Block(35001, 3, 10) has length 26, though
// three colours take 28.
Bytes Block(std::uint32_t id, std::uint32_t count, std::size_t payload) {
    Bytes block;
    AppendUInt32(block, id);
    AppendUInt32(block, std::uint32_t(16 + payload));
    AppendUInt32(block, count);
    AppendUInt32(block, 0);
    block.resize(16 + payload, 0);
    return block;
}

// Reads back the id at the start of a block made by Block. Each byte is widened to 32 unsigned
// bits before its shift, since a byte of 0x80 or more shifted by 24 would not fit a signed int.
std::uint32_t UInt32Of(const Bytes& bytes) {
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

// Joins the problems one to a line, so a test can look for a message wherever it stands in the
// list, and an empty result means that there was none.
std::string Problems(const hqhost::GoZInspection& inspection) {
    std::string text;
    for (const std::string& problem : inspection.problems) {
        text += problem + "\n";
    }
    return text;
}

TEST(GoZInspector, AValidFileListsEveryBlockAndNoProblem) {
    hqhost::GoZInspection inspection = hqhost::InspectGoZ(Triangle());
    EXPECT_TRUE(inspection.problems.empty()) << Problems(inspection);
    // The test must stop here on another number of blocks, since the lines below index the list.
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
    // For 5001 any name will do; an id that is not known gives null.
    EXPECT_NE(hqhost::GoZBlockName(5001), nullptr);
    EXPECT_EQ(hqhost::GoZBlockName(12345), nullptr);
}

TEST(GoZInspector, ShowsTheTextOfTextBlocksUpToTheirNul) {
    Bytes block = Block(45001, 1, 8);
    // Eight bytes are copied: the five of the name, a NUL and two more characters. The text must
    // end at the NUL, so the x's may not show up in it.
    std::memcpy(block.data() + 16, "a.png\0xx", 8);
    hqhost::GoZInspection inspection = hqhost::InspectGoZ(TriangleWith(block));
    // The triangle's three blocks and the new one, which stands at index 2, between the polygons
    // and the end block.
    ASSERT_EQ(inspection.blocks.size(), 4u);
    EXPECT_TRUE(inspection.blocks[2].hasText);
    EXPECT_EQ(inspection.blocks[2].text, "a.png");
    std::ostringstream report;
    hqhost::PrintInspection("t.GoZ", inspection, report);
    EXPECT_THAT(report.str(), ::testing::HasSubstr("45001 diffuse map"));
    EXPECT_THAT(report.str(), ::testing::HasSubstr("\"a.png\""));
    EXPECT_THAT(report.str(), ::testing::HasSubstr("no problems found"));
}

// Each row damages a fresh triangle in one way and names a part of the message it must cause.
// Other problems may be reported beside it, as one damaged field can upset several checks.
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
             // Corner 1 of polygon 0 lies at 84 + 16 + 4 = 104. With three points the valid
             // indices are 0 to 2, so 3 is the first bad one. The message gives offset 100, where
             // the polygon starts, not the corner's own.
             PutUInt32(b, 104, 3);
             return b;
         },
         "offset 100: polygon 0, corner 1 refers to point 3, but the file holds 3 points"},
        {"polygon without corners",
         [] {
             Bytes b = Triangle();
             // A polygon is four corner indices, here the bytes 100 to 115. 0xFFFFFFFF marks a
             // corner as unused, so with all four set nothing is left of the polygon.
             for (std::size_t at = 100; at < 116; at += 4) {
                 PutUInt32(b, at, 0xFFFFFFFFu);
             }
             return b;
         },
         "polygon 0 has no corner"},
        {"count that disagrees with the length",
         [] {
             Bytes b = Triangle();
             // The count of the points block, at 32 + 8. Two points take 16 + 2 × 12 = 40 bytes,
             // while the length field still says 52.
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
             // The length field of the inserted block, at 116 + 4. A length below 16 could not
             // even step over the block's own header.
             PutUInt32(b, 120, 8);
             return b;
         },
         "offset 116: unknown block 7 has length 8, less than its own 16-byte header"},
        {"block past the end of the file",
         [] {
             Bytes b = Triangle();
             // The length field of the polygons block, at 84 + 4. From offset 84 to the end at 132
             // there are 48 bytes.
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
    // The end block's length field. For any other block a length below 16 is a problem, as the row
    // with block 7 shows; id 0 is the exception.
    PutUInt32(b, 120, 0);
    hqhost::GoZInspection inspection = hqhost::InspectGoZ(b);
    EXPECT_EQ(Problems(inspection), "");
    ASSERT_FALSE(inspection.blocks.empty());
    EXPECT_EQ(inspection.blocks.back().identifier, 0u);
}

TEST(GoZInspector, ManyBadIndicesAreSummedUp) {
    // Ten polygons of four corners. With 0x7F in every payload byte each index is 2139062143, far
    // beyond the three points and not the mark of an unused corner, so all 40 are bad. They must
    // not give 40 messages: a few are listed and the rest are counted in one.
    Bytes polygons = Block(20001, 10, 160);
    for (std::size_t at = 16; at < polygons.size(); ++at) {
        polygons[at] = 0x7F;
    }
    hqhost::GoZInspection inspection = hqhost::InspectGoZ(TriangleWith(polygons));
    EXPECT_LE(inspection.problems.size(), 7u);
    EXPECT_THAT(Problems(inspection), ::testing::HasSubstr("more polygon indices of that kind"));
}

TEST(GoZInspector, EveryPrefixOfAFileIsReadSafelyAndFoundIncomplete) {
    const Bytes whole = ReadFileBytes(std::string(HQ_EXAMPLES_DIR) + "/cube.GoZ");
    // An empty file would let the loop below run zero times and the test pass without a check.
    ASSERT_FALSE(whole.empty());
    // The whole file is left out, since it is valid. Every shorter size, even one byte less, must
    // give at least one problem.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        // A buffer of exactly this size, so that AddressSanitizer sees any read past it.
        Bytes prefix(whole.begin(), whole.begin() + std::ptrdiff_t(size));
        prefix.shrink_to_fit();
        hqhost::GoZInspection inspection = hqhost::InspectGoZ(prefix);
        EXPECT_FALSE(inspection.problems.empty()) << size;
    }
}

// A count of 4294967295 points would take 16 + 12 × 4294967295 = 51539607556 bytes, which does not
// fit 32 bits. The count has to be reported as disagreeing with the length, not used to size a
// read.
TEST(GoZInspector, CountsBeyondTheFileAreNeverTrusted) {
    Bytes b = Triangle();
    PutUInt32(b, 40, 0xFFFFFFFFu); // points count
    PutUInt32(b, 92, 0xFFFFFFFFu); // polygons count
    hqhost::GoZInspection inspection = hqhost::InspectGoZ(b);
    EXPECT_THAT(Problems(inspection), ::testing::HasSubstr("counts 4294967295"));
}

} // namespace

namespace {

void AppendUInt16(Bytes& bytes, std::uint16_t value) {
    bytes.push_back(std::uint8_t(value));
    bytes.push_back(std::uint8_t(value >> 8));
}

// A block whose payload is the given 16-bit values.
Bytes Block16(std::uint32_t id, std::uint32_t count, const std::vector<std::uint16_t>& values) {
    // The block starts with no payload and a length of 16; the length is set again once the values
    // are in. Three values give 16 + 3 × 2 = 22. The count stays as passed, so Block16(30002, 3,
    // {7, 7}) has length 20 where its count asks for 22.
    Bytes block = Block(id, count, 0);
    for (std::uint16_t value : values) {
        AppendUInt16(block, value);
    }
    PutUInt32(block, 4, std::uint32_t(block.size()));
    return block;
}

// Gives the first block with the id, or null. The pointer leads into the inspection's own list, so
// the inspection must outlive it and must not be a temporary.
const hqhost::GoZBlockInfo* FindBlock(const hqhost::GoZInspection& inspection, std::uint32_t id) {
    for (const hqhost::GoZBlockInfo& block : inspection.blocks) {
        if (block.identifier == id) {
            return &block;
        }
    }
    return nullptr;
}

// The triangle has 3 points and 1 polygon: each colour, mask and group block is checked against
// them and against its own length, and what it holds is summed up.
TEST(GoZInspector, DecodesPolypaintMaskAndPolygroupsAgainstTheMesh) {
    // A colour takes four bytes, a mask value or a group two. A mask value below 65535 counts as
    // masked, so {0, 65535, 1000} gives 2 points. Equal group values are one group, so {1, 2, 1}
    // gives 2, and 65504 stands for no group. The summary covers all values of the block, even
    // those beyond the mesh.
    const struct {
        const char* what;
        Bytes block;
        const char* detail;  // of the block's row
        const char* problem; // empty: none
    } cases[] = {
        {"polypaint of every point", Block(35001, 3, 12), "colours of 3 points", ""},
        {"mask of every point", Block16(30002, 3, {0, 65535, 1000}),
         "values 0 to 65535, 2 points masked", ""},
        {"groups of every polygon", Block16(40001, 1, {12}), "1 group", ""},
        {"a polygon in no group", Block16(40001, 1, {65504}), "0 groups, 1 polygon in none", ""},
        {"polypaint of too few points", Block(35001, 2, 8), "colours of 2 points",
         "the polypaint block holds values of 2 points, but the file holds 3 points: the points "
         "beyond the values get none"},
        {"mask of too many points", Block16(30002, 4, {1, 2, 3, 4}),
         "values 1 to 4, 4 points masked",
         "the mask block holds values of 4 points, but the file holds 3 points: the values beyond "
         "the points are ignored"},
        {"groups of too many polygons", Block16(40001, 3, {1, 2, 1}), "2 groups",
         "the polygroups block holds groups of 3 polygons, but the file holds 1 polygon: the "
         "groups beyond the polygons are ignored"},
        {"groups of too few polygons", Block16(40001, 0, {}), "0 groups",
         "the polygroups block holds groups of 0 polygons, but the file holds 1 polygon: the "
         "polygons beyond the groups get none"},
        {"mask of too few points", Block16(30002, 2, {5, 65535}),
         "values 5 to 65535, 1 point masked",
         "the mask block holds values of 2 points, but the file holds 3 points: the points beyond "
         "the values get none"},
        {"a mask whose length disagrees", Block16(30002, 3, {7, 7}), "values 7 to 7",
         "offset 116: mask block 30002 counts 3, which takes 22 bytes, but its length is 20"},
        {"polypaint whose length disagrees", Block(35001, 3, 10), "",
         "polypaint block 35001 counts 3, which takes 28 bytes, but its length is 26"},
    };
    for (const auto& c : cases) {
        const Bytes file = TriangleWith(c.block);
        const hqhost::GoZInspection inspection = hqhost::InspectGoZ(file);
        // The row's block is found again by the id in its first four bytes, so the table need not
        // repeat it.
        const hqhost::GoZBlockInfo* block = FindBlock(inspection, UInt32Of(c.block));
        ASSERT_NE(block, nullptr) << c.what;
        EXPECT_THAT(block->detail, ::testing::HasSubstr(c.detail)) << c.what;
        // An empty substring is found in every text, so a row without a problem has to compare the
        // whole list with nothing.
        if (*c.problem == '\0') {
            EXPECT_EQ(Problems(inspection), "") << c.what;
        } else {
            EXPECT_THAT(Problems(inspection), ::testing::HasSubstr(c.problem)) << c.what;
        }
    }
}

TEST(GoZInspector, ShowsTheObjectNameAndWhatAReaderBuilds) {
    // Twelve characters and their NUL.
    Bytes name = Block(1, 1, 13);
    std::memcpy(name.data() + 16, "GoZMesh_Bust", 13);
    Bytes file = Triangle();
    // Here the block goes in straight after the file header. It is 16 + 13 = 29 bytes long, so the
    // points block moves to offset 61: blocks need not start at a multiple of four.
    file.insert(file.begin() + 32, name.begin(), name.end());
    const hqhost::GoZInspection inspection = hqhost::InspectGoZ(file);
    EXPECT_EQ(Problems(inspection), "");
    EXPECT_TRUE(inspection.hasName);
    EXPECT_EQ(inspection.name, "GoZMesh_Bust");
    std::ostringstream report;
    hqhost::PrintInspection("bust.GoZ", inspection, report);
    // The newline in front makes sure that the summary starts a line of its own.
    EXPECT_THAT(report.str(),
                ::testing::HasSubstr("\nobject \"GoZMesh_Bust\": 3 points, 1 polygon\n"));
}

// Counts and lengths of ten digits keep to their columns.
TEST(GoZInspector, TheColumnsHoldTenDigitCounts) {
    Bytes b = TriangleWith(Block(7, 0, 0));
    PutUInt32(b, 120, 4294967295u); // length: past the end of the file
    PutUInt32(b, 124, 4294967295u); // count
    const hqhost::GoZInspection inspection = hqhost::InspectGoZ(b);
    std::ostringstream report;
    hqhost::PrintInspection("t.GoZ", inspection, report);
    std::istringstream lines(report.str());
    std::string line, heading;
    // The first line of the report is skipped; the second holds the column headings.
    std::getline(lines, line);
    std::getline(lines, heading);
    // Numbers are right-aligned under their headings, so the column just past a heading's last
    // letter is where its numbers end.
    const std::size_t lengthEnd = heading.find("length") + 6;
    const std::size_t countEnd = heading.find("count") + 5;
    int rows = 0;
    // The rows end at the object summary or at the first line with a colon.
    while (std::getline(lines, line) && line.rfind("object", 0) != 0 &&
           line.find(':') == std::string::npos) {
        ++rows;
        // Guards the indexing below: the count column lies to the right of the length column, so a
        // line that reaches its end holds all three positions.
        ASSERT_GE(line.size(), countEnd) << line;
        EXPECT_NE(line[lengthEnd - 1], ' ') << line;
        EXPECT_NE(line[countEnd - 1], ' ') << line;
        EXPECT_EQ(line[lengthEnd], ' ') << "length and count run together: " << line;
    }
    // Points, polygons and block 7. The end block is not listed, because the length of block 7
    // leads past the end of the file.
    EXPECT_EQ(rows, 3);
    EXPECT_THAT(report.str(), ::testing::HasSubstr("4294967295  4294967295"));
}

// A made-up file of 3 GiB: the header, a points block of 250 million points, a polygons block
// and the end block, zeros elsewhere. The inspector follows the headers and reads only the
// payloads it checks, in pieces of at most a mebibyte.
class LargeSource : public hqhost::GoZByteSource {
public:
    // The points take 3000000000 bytes, and with the block header that still fits the 32-bit
    // length field. The polygons block then starts at 3000000048 and the end block at 3000000096.
    static constexpr std::uint64_t kPoints = 250000000;
    static constexpr std::uint64_t kPolygonsAt = 32 + 16 + 12 * kPoints;
    static constexpr std::uint64_t kEndAt = kPolygonsAt + 16 + 16 * 2;

    LargeSource() {
        // Only the file header is taken from the triangle. The header of the points block is added
        // behind it, which makes 48 stored bytes; the points themselves are never stored.
        header_ = Triangle();
        header_.resize(32);
        header_.insert(header_.end(), 16, 0);
        PutUInt32(header_, 32, 10001);
        PutUInt32(header_, 36, std::uint32_t(16 + 12 * kPoints));
        PutUInt32(header_, 40, std::uint32_t(kPoints));
        polygons_ = Block(20001, 2, 32);
        // Corner 1 of polygon 0 gets the last valid index and corner 0 of polygon 1 the first
        // invalid one, so the limit is tested from both sides. The corners left at zero are valid.
        PutUInt32(polygons_, 16 + 4, 249999999);
        PutUInt32(polygons_, 16 + 16, 250000000); // out of range
        end_ = Block(0, 0, 0);
    }
    // 3 GiB follow the end block, 6221225584 bytes in all, so sizes and offsets need more than 32
    // bits. This tail is what the test expects to be reported as bytes after the end block.
    std::uint64_t Size() const override { return kEndAt + 16 + (std::uint64_t(3) << 30); }
    bool Read(std::uint64_t offset, void* to, std::size_t count) override {
        // The largest single request and the sum of all are kept for the test, which judges by
        // them how the file was read.
        largest = std::max(largest, count);
        total += count;
        auto* out = static_cast<std::uint8_t*>(to);
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = At(offset + i);
        }
        return true;
    }
    std::size_t largest = 0;
    std::uint64_t total = 0;

private:
    // Works out a byte from its offset: three stored pieces, and zero for the points and the tail
    // between and behind them.
    std::uint8_t At(std::uint64_t at) const {
        if (at < header_.size()) {
            return header_[at];
        }
        if (at >= kPolygonsAt && at < kPolygonsAt + polygons_.size()) {
            return polygons_[at - kPolygonsAt];
        }
        if (at >= kEndAt && at < kEndAt + end_.size()) {
            return end_[at - kEndAt];
        }
        return 0;
    }
    Bytes header_, polygons_, end_;
};

TEST(GoZInspector, AFileOfGigabytesIsReadInBoundedPieces) {
    LargeSource source;
    const hqhost::GoZInspection inspection = hqhost::InspectGoZ(source);
    EXPECT_EQ(inspection.points, LargeSource::kPoints);
    EXPECT_EQ(inspection.polygons, 2u);
    EXPECT_THAT(Problems(inspection),
                ::testing::HasSubstr("polygon 1, corner 0 refers to point 250000000, but the file "
                                     "holds 250000000 points"));
    EXPECT_THAT(Problems(inspection), ::testing::HasSubstr("bytes after the end block"));
    // The file header, three block headers and 32 bytes of corners come to 112 bytes. The limit
    // leaves room to read some twice, but none to read the points.
    EXPECT_LT(source.total, 1000u) << "headers and the polygons, not the points";
    EXPECT_LE(source.largest, std::size_t(1) << 20);
}

// A file of zeros, such as a device or a disk image, is not GoZ from its first bytes on.
TEST(GoZInspector, AHugeFileOfZerosIsNotGoZAtOnce) {
    TempFolder folder;
    const std::string path = folder.Path("x.GoZ");
    { std::ofstream create(path, std::ios::binary); }
    // The file has to exist before it can be resized, hence the empty one made above. The 3 is
    // widened first because 3 << 30 does not fit a 32-bit int.
    std::filesystem::resize_file(path, std::uintmax_t(3) << 30); // sparse where the disk allows
    const auto start = std::chrono::steady_clock::now();
    const hqhost::GoZInspection inspection = hqhost::InspectGoZFile(path);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_THAT(Problems(inspection), ::testing::HasSubstr("not a GoZ file"));
    // The size is still reported in full, although the inspection gives up at the header.
    EXPECT_EQ(inspection.size, std::uint64_t(3) << 30);
    EXPECT_LT(seconds, 1.0) << "the header alone is read";
}

} // namespace
