// Run reads of the binary reader: ReadUpTo answers how many bytes arrived, and BytesLeft how
// many a run can still deliver.
#include "common/io/binary_parser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/io/reader_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using BinaryParserRunsTest = ReaderFixture;

Bytes Counting(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = std::uint8_t(i * 7);
    }
    return bytes;
}

TEST_F(BinaryParserRunsTest, ReadUpToAnswersWhatArrivedAndLeavesTheRestOfTheBuffer) {
    struct Case {
        const char* name;
        std::size_t fileSize;
        std::size_t skipped;
        std::uint32_t asked;
        std::uint32_t arrived;
    };
    // Runs within the reader's buffer, across it, larger than it, and at or past the end.
    const Case cases[] = {{"a few bytes", 100, 0, 12, 12},
                          {"run larger than the stream buffer", 300000, 10, 200000, 200000},
                          {"run across the end of the file", 300000, 200000, 150000, 100000},
                          {"run at the end of the file", 64, 64, 16, 0},
                          {"nothing asked", 64, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = Counting(c.fileSize);
        Open(bytes);
        ASSERT_TRUE(reader.ReadBytes(nullptr, std::uint32_t(c.skipped)));
        Bytes buffer(std::size_t(c.asked) + 1, 0xEE);
        EXPECT_EQ(reader.ReadUpTo(buffer.data(), c.asked), c.arrived);
        for (std::size_t i = 0; i < c.arrived; ++i) {
            ASSERT_EQ(buffer[i], bytes[c.skipped + i]) << "byte " << i;
        }
        for (std::size_t i = c.arrived; i < buffer.size(); ++i) {
            ASSERT_EQ(buffer[i], 0xEE) << "byte " << i << " beyond what arrived";
        }
        reader.CloseFile();
    }
}

TEST_F(BinaryParserRunsTest, BytesLeftCountsFromThePositionToTheEnd) {
    Open(Counting(1000));
    EXPECT_EQ(reader.BytesLeft(), 1000u);
    std::uint32_t value = 0;
    ASSERT_TRUE(reader.ReadUnsigned(value));
    EXPECT_EQ(reader.BytesLeft(), 996u);
    ASSERT_TRUE(reader.ReadBytes(nullptr, 900));
    EXPECT_EQ(reader.BytesLeft(), 96u);
    // A skip past the end leaves nothing to read, not a wrapped count.
    ASSERT_TRUE(reader.ReadBytes(nullptr, 500));
    EXPECT_EQ(reader.BytesLeft(), 0u);
    reader.CloseFile();
    EXPECT_EQ(reader.BytesLeft(), 0u) << "no file open";
}

} // namespace
