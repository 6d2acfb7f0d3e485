/*
 * Checks that GoZ files can be read one block at a time, from hand-written bytes and from files
 * the writer has just produced. Reading is sequential: after opening, a test consumes the file
 * header, then alternates between a 16-byte block header and exactly that block's payload, since
 * each read starts where the last one ended. The fixture supplies one temporary folder and one
 * reader per test; the truncation test makes its own pair for every length it tries.
 */
#include "extra/quillet/goz_parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "extra/quillet/goz_writer.h"
#include "tests/io/temp_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Compares floats by bit pattern, because EXPECT_EQ on the floats themselves would accept -0.0 for
// 0.0.
std::uint32_t Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

class GoZParserTest : public ::testing::Test {
protected:
    // A failed ASSERT_TRUE here returns from Open only; the test body that called it still goes
    // on.
    void Open(const Bytes& bytes) {
        const std::string path = folder.Write("in.GoZ", bytes);
        ASSERT_TRUE(reader.OpenFile(path.c_str()));
    }

    // Declared before the reader, so it is destroyed after it and outlives the reader's use of the
    // file inside.
    TempFolder folder;
    CGoZParser reader;
};

TEST_F(GoZParserTest, ReadsABlockHeader) {
    // Fields are little-endian: 44 33 22 11 reads as 0x11223344, and 00 00 00 3F as 0x3F000000,
    // which is 0.5f. That length runs far past these 16 bytes, yet the header read must succeed:
    // it does not check the length against the file.
    Open({0xD9, 0xD6, 0x00, 0x00, 0x44, 0x33, 0x22, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x3F});
    GoZBlockHeader header{};
    ASSERT_TRUE(reader.ReadBlockHeader(header));
    EXPECT_EQ(header.identifier, kGoZDisplacementMapBlock);
    EXPECT_EQ(header.length, 0x11223344u);
    EXPECT_EQ(header.count, 1u);
    EXPECT_EQ(header.value, 0.5f);
}

// Every prefix of a block header, each from a file of its own, is a short read that keeps the
// bytes that arrived.
TEST(GoZParserPrefixTest, TruncatedBlockHeaderIsAShortRead) {
    const Bytes full = {0x11, 0x27, 0, 0, 0x34, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
    for (std::size_t size = 0; size < full.size(); ++size) {
        SCOPED_TRACE(size);
        TempFolder folder;
        const std::string path = folder.Write("cut.GoZ", Bytes(full.begin(), full.begin() + size));
        CGoZParser reader;
        ASSERT_TRUE(reader.OpenFile(path.c_str()));
        GoZBlockHeader header;
        // No byte of the full header is 0xAA, so a byte the read never reached stays recognisable.
        // With size 5, bytes 0 to 4 must be 11 27 00 00 34 and bytes 5 to 15 still 0xAA.
        std::memset(&header, 0xAA, sizeof header);
        EXPECT_FALSE(reader.ReadBlockHeader(header));
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&header);
        for (std::size_t k = 0; k < sizeof header; ++k) {
            EXPECT_EQ(bytes[k], k < size ? full[k] : 0xAA) << "byte " << k;
        }
    }
}

// The worked example of the format (one triangle, 132 bytes; its bytes are checked in the writer's
// test), written with the writer and read back block by block, as the loader reads it.
TEST_F(GoZParserTest, ReadsTheWorkedExampleBack) {
    const std::string path = folder.Path("triangle.GoZ");
    {
        // The inner scope destroys the writer before the reader opens the same path.
        CGoZFormat writer;
        ASSERT_TRUE(writer.OpenFile(path.c_str()));
        writer.WriteFileHeader();
        // Block lengths include the 16-byte header: three points of 12 bytes give 52, and one
        // polygon of four 4-byte corners gives 32.
        writer.WriteBlockHeader(kGoZPointsBlock, std::uint32_t(GoZPointsBlockLength(3)), 3, 0.0f);
        writer.WritePoint(0, 0, 0);
        writer.WritePoint(1, 0, 0);
        writer.WritePoint(0, 1, 0);
        writer.WriteBlockHeader(kGoZPolygonsBlock, std::uint32_t(GoZPolygonsBlockLength(1)), 1,
                                0.0f);
        // A triangle still fills four corner slots, the last holding the unused marker.
        for (std::int32_t index : {0, 1, 2, kGoZUnusedCorner}) {
            writer.WriteUInt32(std::uint32_t(index));
        }
        writer.WriteEndBlock();
        ASSERT_FALSE(writer.HasFailed());
    }
    ASSERT_TRUE(reader.OpenFile(path.c_str()));
    // 32 for the file header, 52 for points, 32 for polygons and 16 for the end block.
    EXPECT_EQ(reader.FileSize(), 132u);
    char header[kGoZFileHeaderSize];
    ASSERT_TRUE(reader.ReadBytes(header, kGoZFileHeaderSize));
    EXPECT_TRUE(GoZHasMagic(header));

    GoZBlockHeader block{};
    ASSERT_TRUE(reader.ReadBlockHeader(block));
    EXPECT_EQ(block.identifier, kGoZPointsBlock);
    EXPECT_EQ(block.length, 52u);
    ASSERT_EQ(block.count, 3u);
    const float host[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (const auto& expected : host) {
        float stored[3];
        ASSERT_TRUE(reader.ReadFloats(stored, 3));
        // ReadFloats returns coordinates as stored; converting them must give back the exact
        // values passed to WritePoint, the sign of zero included.
        const GoZPoint p = GoZConvertPoint({stored[0], stored[1], stored[2]});
        EXPECT_EQ(Bits(p.x), Bits(expected[0]));
        EXPECT_EQ(Bits(p.y), Bits(expected[1]));
        EXPECT_EQ(Bits(p.z), Bits(expected[2]));
    }

    ASSERT_TRUE(reader.ReadBlockHeader(block));
    EXPECT_EQ(block.identifier, kGoZPolygonsBlock);
    EXPECT_EQ(block.length, 32u);
    ASSERT_EQ(block.count, 1u);
    std::int32_t corners[4];
    ASSERT_TRUE(reader.ReadInts(corners, 4));
    EXPECT_EQ(corners[0], 0);
    EXPECT_EQ(corners[1], 1);
    EXPECT_EQ(corners[2], 2);
    EXPECT_EQ(corners[3], kGoZUnusedCorner);

    ASSERT_TRUE(reader.ReadBlockHeader(block));
    EXPECT_EQ(block.identifier, kGoZEndBlock);
    EXPECT_EQ(block.length, 16u);
    EXPECT_EQ(block.count, 1u);
    EXPECT_EQ(block.value, 0.0f);
    // Running out of file right after the end block makes the read return false without counting
    // as a failure.
    EXPECT_FALSE(reader.ReadBlockHeader(block));
    EXPECT_FALSE(reader.HasFailed());
}

// Writer and reader meet: what the writer stores, block lengths included, the reader walks
// through by skipping each payload.
TEST_F(GoZParserTest, SkipsWrittenBlocksByTheirLength) {
    const std::string path = folder.Path("round.GoZ");
    {
        CGoZFormat writer;
        ASSERT_TRUE(writer.OpenFile(path.c_str()));
        writer.WriteFileHeader();
        ASSERT_TRUE(writer.WriteTextBlock(kGoZDiffuseMapBlock, "skin.png", 0.0f));
        // Length 16 is a header with no payload, under an identifier the reader must be able to
        // pass over.
        writer.WriteBlockHeader(12345, 16, 0, 0.0f);
        ASSERT_TRUE(writer.WriteTextBlock(kGoZDisplacementMapBlock, "bump.tif", 1.5f));
        writer.WriteEndBlock();
        ASSERT_FALSE(writer.HasFailed());
    }
    ASSERT_TRUE(reader.OpenFile(path.c_str()));
    // A null destination advances past the bytes without storing them.
    ASSERT_TRUE(reader.ReadBytes(nullptr, kGoZFileHeaderSize));
    std::vector<std::uint32_t> identifiers;
    std::vector<std::string> texts;
    GoZBlockHeader block{};
    while (reader.ReadBlockHeader(block)) {
        // Recorded before the end check, so the end block appears among the identifiers but adds
        // no text: four identifiers, three texts.
        identifiers.push_back(block.identifier);
        if (block.identifier == kGoZEndBlock) {
            break;
        }
        std::uint32_t payload = 0;
        ASSERT_TRUE(GoZPayloadSize(block.length, payload));
        std::vector<char> text(payload);
        // For block 12345 the payload is 0, so this read of nothing must still succeed, and its
        // text is the empty string expected below.
        ASSERT_TRUE(reader.ReadBytes(text.data(), payload));
        texts.push_back(GoZPayloadText(text.data(), text.size()));
        if (block.identifier == kGoZDisplacementMapBlock) {
            EXPECT_EQ(block.value, 1.5f);
        }
    }
    EXPECT_EQ(identifiers, (std::vector<std::uint32_t>{kGoZDiffuseMapBlock, 12345,
                                                       kGoZDisplacementMapBlock, kGoZEndBlock}));
    EXPECT_EQ(texts, (std::vector<std::string>{"skin.png", "", "bump.tif"}));
}

} // namespace
