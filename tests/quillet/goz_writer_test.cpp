/*
 * Checks the bytes that the GoZ writer puts into a file. The fixture opens the writer on a file in
 * a fresh temporary folder, a test writes one or more pieces, and Written() closes the file and
 * hands back its bytes for comparison with literals. Because Written() ends the writing, it comes
 * last in a test and is called once. The closing test puts the single pieces together into a whole
 * file and compares it with the example laid out by hand.
 */
#include "extra/quillet/goz_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/io/temp_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The smallest useful GoZ file: one triangle with the host points (0, 0, 0), (1, 0, 0) and
// (0, 1, 0), no UVs, 132 bytes. y and z are stored negated, so every 0.0 among them is -0.0.
Bytes WorkedExample() {
    // Numbers are little-endian: 0x11, 0x27 is 0x2711, or 10001. The parts add up to 32 + 52 + 32
    // + 16 = 132 bytes.
    return {// File header: the header text and its NUL.
            'G', 'o', 'Z', 'b', ' ', '1', '.', '0', ' ', 'Z', 'B', 'r', 'u', 's', 'h', ' ', 'G',
            'o', 'Z', ' ', 'B', 'i', 'n', 'a', 'r', 'y', ' ', 't', 'e', 's', 'k', 0x00,
            // Points block: identifier 10001, length 52, count 3, value 0.0.
            0x11, 0x27, 0x00, 0x00, 0x34, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00,
            // Point 0: 0.0, -0.0, -0.0.
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x80,
            // Point 1: 1.0, -0.0, -0.0.
            0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x80,
            // Point 2: 0.0, -1.0, -0.0.
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xBF, 0x00, 0x00, 0x00, 0x80,
            // Polygons block: identifier 20001, length 32, count 1, value 0.0.
            0x21, 0x4E, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00,
            // Polygon 0: points 0, 1, 2 and an unused corner.
            0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0xFF, 0xFF,
            0xFF, 0xFF,
            // End block: identifier 0, length 16, count 1, value 0.0.
            0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00};
}

class GoZWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = folder.Path("out.GoZ");
        // A fatal failure here makes the framework skip the test body, so no test writes to a file
        // that did not open.
        ASSERT_TRUE(writer.OpenFile(path.c_str()));
    }
    // Closes the file and answers its bytes.
    Bytes Written() {
        // The failure state is asked for while the file is still open, and the file is closed
        // before it is read so that bytes still held back by the writer cannot be missed.
        EXPECT_FALSE(writer.HasFailed());
        writer.CloseFile();
        return ReadFileBytes(path);
    }

    // Members are destroyed in reverse order, so the writer goes before the folder its file lies
    // in.
    TempFolder folder;
    std::string path;
    CGoZFormat writer;
};

TEST_F(GoZWriterTest, BlockHeaderIsThreeUnsignedsAndAFloat) {
    // Four different length bytes show the byte order. The length is written as given, although no
    // such amount of data follows.
    writer.WriteBlockHeader(kGoZDisplacementMapBlock, 0x11223344u, 1, 2.0f);
    EXPECT_EQ(Written(), (Bytes{0xD9, 0xD6, 0x00, 0x00, 0x44, 0x33, 0x22, 0x11, 0x01, 0x00, 0x00,
                                0x00, 0x00, 0x00, 0x00, 0x40}));
}

TEST_F(GoZWriterTest, FileHeaderIsTheHeaderTextAndItsNul) {
    writer.WriteFileHeader();
    Bytes expected = TextBytes(kGoZHeaderText);
    expected.push_back(0);
    const Bytes bytes = Written();
    EXPECT_EQ(bytes.size(), kGoZFileHeaderSize);
    EXPECT_EQ(bytes, expected);
}

TEST_F(GoZWriterTest, EndBlockHasLength16AndCount1) {
    // A block's length includes its own 16-byte header, so 16 means a block without content.
    writer.WriteEndBlock();
    EXPECT_EQ(Written(), (Bytes{0, 0, 0, 0, 16, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(GoZWriterTest, PointsAreStoredWithYAndZNegated) {
    // Negating 0.0 must flip the sign bit and give 00 00 00 80; computing 0.0 - y would give +0.0
    // and different bytes.
    writer.WritePoint(1.0f, 0.0f, -2.0f);
    EXPECT_EQ(Written(),
              (Bytes{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x40}));
}

TEST_F(GoZWriterTest, UvsAreStoredWithVMirrored) {
    // v is stored as 1 - v: 0.75 becomes 0.25 and 0.0 becomes 1.0. These values are exact in
    // binary, so bytes can be compared.
    writer.WriteUv(0.25f, 0.75f);
    writer.WriteUv(kGoZFillerU, 0.0f);
    EXPECT_EQ(Written(), (Bytes{0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x80, 0x3E,    // 0.25, 0.25
                                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F})); // 0.0, 1.0
}

TEST_F(GoZWriterTest, TextBlockLengthCountsTheTextAndItsNul) {
    // 16 header bytes, 5 characters and the NUL make 22; no padding follows.
    EXPECT_TRUE(writer.WriteTextBlock(kGoZDiffuseMapBlock, "a.png", 0.0f));
    EXPECT_EQ(Written(), (Bytes{0xC9, 0xAF, 0, 0, 22, 0,   0,   0,   1,   0,   0,
                                0,    0,    0, 0, 0,  'a', '.', 'p', 'n', 'g', 0}));
}

TEST_F(GoZWriterTest, EmptyTextBlockHoldsTheNulAlone) {
    EXPECT_TRUE(writer.WriteTextBlock(kGoZNormalMapBlock, "", 0.0f));
    EXPECT_EQ(Written(), (Bytes{0x51, 0xC3, 0, 0, 17, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(GoZWriterTest, OutputOffSilencesTheGoZPiecesToo) {
    // The file is already open, so it exists and stays empty. Silenced output counts as success:
    // the text block answers true and Written() finds no failure.
    writer.EnableOutput(false);
    writer.WriteFileHeader();
    writer.WriteBlockHeader(kGoZPointsBlock, 28, 1, 0.0f);
    writer.WritePoint(1.0f, 2.0f, 3.0f);
    writer.WriteUv(0.5f, 0.5f);
    EXPECT_TRUE(writer.WriteTextBlock(kGoZDiffuseMapBlock, "a.png", 0.0f));
    writer.WriteEndBlock();
    EXPECT_TRUE(Written().empty());
}

// The worked example of the format, written with the primitives as the saver writes it.
TEST_F(GoZWriterTest, WritesTheWorkedExampleByteForByte) {
    const float points[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::int32_t polygon[4] = {0, 1, 2, kGoZUnusedCorner};
    writer.WriteFileHeader();
    // 16 + 3 * 12 = 52 for three points of three floats; the polygon block below is 16 + 1 * 16 =
    // 32.
    writer.WriteBlockHeader(kGoZPointsBlock, std::uint32_t(GoZPointsBlockLength(3)), 3, 0.0f);
    for (const auto& p : points) {
        writer.WritePoint(p[0], p[1], p[2]);
    }
    writer.WriteBlockHeader(kGoZPolygonsBlock, std::uint32_t(GoZPolygonsBlockLength(1)), 1, 0.0f);
    for (std::int32_t index : polygon) {
        // The cast keeps the bit pattern, so the unused corner comes out as FF FF FF FF.
        writer.WriteUInt32(std::uint32_t(index));
    }
    writer.WriteEndBlock();
    const Bytes bytes = Written();
    EXPECT_EQ(bytes.size(), 132u);
    EXPECT_EQ(bytes, WorkedExample());
}

} // namespace
