/*
 * Checks CVectorParser's runs of floats and ints against small files of handwritten little-endian
 * bytes. The cases cover a complete run, one cut off by the end of the file, and a run of zero
 * values.
 */
#include "common/io/vector_parser.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/io/temp_files.h"

namespace {

TEST(VectorParserTest, ReadsRunsOfValuesInOrder) {
    TempFolder folder;
    // Bytes 00 00 80 3F are 0x3F800000, which is 1.0f. The three floats fill bytes 0 to 11, so the
    // ints must continue from byte 12.
    const std::string path =
        folder.Write("run.bin", {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00,
                                 0x40, 0xC0, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});
    CVectorParser reader;
    ASSERT_TRUE(reader.OpenFile(path.c_str()));
    float floats[3] = {};
    ASSERT_TRUE(reader.ReadFloats(floats, 3));
    EXPECT_EQ(floats[0], 1.0f);
    EXPECT_EQ(floats[1], 2.0f);
    EXPECT_EQ(floats[2], -3.0f);
    std::int32_t ints[2] = {};
    ASSERT_TRUE(reader.ReadInts(ints, 2));
    EXPECT_EQ(ints[0], 1);
    EXPECT_EQ(ints[1], -1);
}

TEST(VectorParserTest, ShortRunKeepsTheValuesReadSoFar) {
    TempFolder folder;
    // Two ints and two bytes of a third.
    const std::string path = folder.Write("run.bin", {7, 0, 0, 0, 8, 0, 0, 0, 9, 0});
    CVectorParser reader;
    ASSERT_TRUE(reader.OpenFile(path.c_str()));
    // The -5 filler shows which slots were written. Ten bytes hold two whole ints, so ints[2] has
    // no complete value and goes unchecked.
    std::int32_t ints[4] = {-5, -5, -5, -5};
    EXPECT_FALSE(reader.ReadInts(ints, 4));
    EXPECT_EQ(ints[0], 7);
    EXPECT_EQ(ints[1], 8);
    EXPECT_EQ(ints[3], -5);
    EXPECT_FALSE(reader.HasFailed());
}

TEST(VectorParserTest, EmptyRunReadsNothing) {
    TempFolder folder;
    const std::string path = folder.Write("run.bin", {});
    CVectorParser reader;
    ASSERT_TRUE(reader.OpenFile(path.c_str()));
    float floats[1] = {4.0f};
    // Asking for zero values succeeds even at the end of the file; asking for one does not.
    EXPECT_TRUE(reader.ReadFloats(floats, 0));
    EXPECT_FALSE(reader.ReadFloats(floats, 1));
    EXPECT_EQ(floats[0], 4.0f);
}

} // namespace
