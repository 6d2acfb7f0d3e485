/*
 * Checks CHqBinaryFormat by writing real files in a temporary folder and comparing the bytes read
 * back. A typical test opens a file, writes values, asks HasFailed while the file is still open,
 * closes it and then reads the result, because HasFailed also answers true when no file is open.
 * Tables of cases drive the encodings, the runs of bytes, the full disk and the ways a file can
 * end; the remaining tests follow the writer through its states of open, closed, failed and output
 * switched off. The later tests also check that an earlier file survives unless the new one is
 * closed whole.
 */
#include "common/io/binary_format.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/io/file_size_limit.h"
#include "tests/io/temp_files.h"
#include "tests/support/case_name.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The writer is declared after the folder and so is destroyed before it: a file a test left open
// is finished while its folder still exists.
class BinaryFormatTest : public ::testing::Test {
protected:
    TempFolder folder;
    CHqBinaryFormat writer;
};

// Each primitive writes its value's little-endian bytes and nothing else.
struct EncodingCase {
    const char* name;
    // A function rather than a value, so that one table can hold calls to primitives with
    // different argument types.
    std::function<void(CHqBinaryFormat&)> write;
    Bytes bytes;
};

class BinaryFormatEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

// Folder and writer are locals here because the suite derives from TestWithParam and not from the
// fixture above.
TEST_P(BinaryFormatEncodingTest, WritesExactBytes) {
    TempFolder folder;
    CHqBinaryFormat writer;
    const std::string path = folder.Path("value.bin");
    ASSERT_TRUE(writer.OpenFile(path.c_str()));
    GetParam().write(writer);
    // This must be asked before CloseFile, after which HasFailed answers true even for a good
    // file.
    EXPECT_FALSE(writer.HasFailed());
    writer.CloseFile();
    EXPECT_EQ(ReadFileBytes(path), GetParam().bytes);
}

// The expected bytes are written out by hand, lowest first: -2 is 0xFFFFFFFE and gives FE FF FF
// FF, and 1.0f is 0x3F800000 and gives 00 00 80 3F. A null C string gives the same single zero
// byte as an empty one. The string with a zero inside needs its explicit length 5, or the
// constructor itself would stop after "ab".
INSTANTIATE_TEST_SUITE_P(
    Primitives, BinaryFormatEncodingTest,
    ::testing::Values(
        EncodingCase{"Int32MinusTwo",
                     [](CHqBinaryFormat& w) { w.WriteInt32(-2); },
                     {0xFE, 0xFF, 0xFF, 0xFF}},
        EncodingCase{"Int32Min",
                     [](CHqBinaryFormat& w) { w.WriteInt32(INT32_MIN); },
                     {0x00, 0x00, 0x00, 0x80}},
        EncodingCase{
            "UInt32One", [](CHqBinaryFormat& w) { w.WriteUInt32(1); }, {0x01, 0x00, 0x00, 0x00}},
        EncodingCase{"UInt32Bytes",
                     [](CHqBinaryFormat& w) { w.WriteUInt32(0x11223344u); },
                     {0x44, 0x33, 0x22, 0x11}},
        EncodingCase{
            "FloatOne", [](CHqBinaryFormat& w) { w.WriteFloat(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        EncodingCase{"FloatNegativeZero",
                     [](CHqBinaryFormat& w) { w.WriteFloat(-0.0f); },
                     {0x00, 0x00, 0x00, 0x80}},
        EncodingCase{"DoubleOne",
                     [](CHqBinaryFormat& w) { w.WriteDouble(1.0); },
                     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}},
        EncodingCase{"CStringAbc",
                     [](CHqBinaryFormat& w) { w.WriteCString("abc"); },
                     {0x61, 0x62, 0x63, 0x00}},
        EncodingCase{"CStringEmpty", [](CHqBinaryFormat& w) { w.WriteCString(""); }, {0x00}},
        EncodingCase{"CStringNull", [](CHqBinaryFormat& w) { w.WriteCString(nullptr); }, {0x00}},
        EncodingCase{"StringAbc",
                     [](CHqBinaryFormat& w) { w.WriteString("abc"); },
                     {0x61, 0x62, 0x63, 0x00}},
        EncodingCase{"StringStopsAtItsFirstNul",
                     [](CHqBinaryFormat& w) { w.WriteString(std::string("ab\0cd", 5)); },
                     {0x61, 0x62, 0x00}},
        EncodingCase{"ValuesFollowEachOtherWithoutPadding",
                     [](CHqBinaryFormat& w) {
                         // The text takes 2 bytes, so the integer starts at offset 2 and the
                         // double at offset 6, 14 bytes in all; aligning either value would insert
                         // extra zeros and change the size.
                         w.WriteCString("a");
                         w.WriteUInt32(2);
                         w.WriteDouble(0.0);
                     },
                     {0x61, 0x00, 0x02, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}}),
    CaseName());

TEST_F(BinaryFormatTest, OutputOffLeavesTheFileEmpty) {
    const std::string path = folder.Write("out.bin", TextBytes("old content"));
    ASSERT_TRUE(writer.OpenFile(path.c_str()));
    // Switched off, the writer drops values without counting that as a failure. The file is still
    // created and closed, so the 11 old bytes give way to an empty file.
    writer.EnableOutput(false);
    writer.WriteInt32(1);
    writer.WriteUInt32(2);
    writer.WriteFloat(3.0f);
    writer.WriteDouble(4.0);
    writer.WriteCString("five");
    writer.WriteString("six");
    EXPECT_FALSE(writer.HasFailed());
    writer.CloseFile();
    EXPECT_TRUE(ReadFileBytes(path).empty());
}

// The dropped 7 leaves no gap: the 8 lands at offset 0 because skipped values do not advance the
// position.
TEST_F(BinaryFormatTest, OutputOnAgainWritesOnlyWhatFollows) {
    const std::string path = folder.Path("out.bin");
    ASSERT_TRUE(writer.OpenFile(path.c_str()));
    writer.EnableOutput(false);
    writer.WriteUInt32(7);
    writer.EnableOutput(true);
    writer.WriteUInt32(8);
    writer.CloseFile();
    EXPECT_EQ(ReadFileBytes(path), (Bytes{8, 0, 0, 0}));
}

TEST_F(BinaryFormatTest, SecondOpenFileCompletesTheFirstAndStartsANewFile) {
    const std::string first = folder.Path("first.bin");
    const std::string second = folder.Path("second.bin");
    ASSERT_TRUE(writer.OpenFile(first.c_str()));
    writer.WriteUInt32(1);
    // Output is left off on purpose, so that the second file can get its value only if OpenFile
    // resets the switch.
    writer.EnableOutput(false);
    ASSERT_TRUE(writer.OpenFile(second.c_str()));
    // OpenFile switches output on again.
    writer.WriteUInt32(2);
    // Read while the second file is still open: the first is complete without a CloseFile of its
    // own.
    EXPECT_EQ(ReadFileBytes(first), (Bytes{1, 0, 0, 0}));
    writer.CloseFile();
    EXPECT_EQ(ReadFileBytes(second), (Bytes{2, 0, 0, 0}));
}

TEST_F(BinaryFormatTest, OpenTruncatesAnExistingFile) {
    const std::string path = folder.Write("out.bin", TextBytes("longer old content"));
    ASSERT_TRUE(writer.OpenFile(path.c_str()));
    // Two bytes replace a much longer text, so any leftover of the old content would show in the
    // size.
    writer.WriteCString("x");
    writer.CloseFile();
    EXPECT_EQ(ReadFileBytes(path), (Bytes{'x', 0}));
}

// HasFailed covers more than write errors: it is true before the first open and again after a
// close, so a caller has to ask between the two.
TEST_F(BinaryFormatTest, HasFailedOnlyWhileAGoodFileIsOpen) {
    EXPECT_TRUE(writer.HasFailed());
    const std::string path = folder.Path("out.bin");
    ASSERT_TRUE(writer.OpenFile(path.c_str()));
    EXPECT_FALSE(writer.HasFailed());
    writer.CloseFile();
    EXPECT_TRUE(writer.HasFailed());
}

// Writes after a failed open must be harmless and must not clear the failure. CloseFile is called
// as well, to show that it creates nothing at the missing path.
TEST_F(BinaryFormatTest, MissingFolderFailsTheOpenAndAllWrites) {
    const std::string path = folder.Path("no such folder/out.bin");
    EXPECT_FALSE(writer.OpenFile(path.c_str()));
    EXPECT_TRUE(writer.HasFailed());
    writer.WriteUInt32(1);
    writer.WriteCString("text");
    EXPECT_TRUE(writer.HasFailed());
    writer.CloseFile();
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The failure belongs to one open and does not stick to the writer, so the same object can be used
// again without a CloseFile in between.
TEST_F(BinaryFormatTest, AFailedOpenIsForgottenByTheNextGoodOne) {
    ASSERT_FALSE(writer.OpenFile(folder.Path("missing/out.bin").c_str()));
    const std::string path = folder.Path("out.bin");
    ASSERT_TRUE(writer.OpenFile(path.c_str()));
    EXPECT_FALSE(writer.HasFailed());
}

TEST_F(BinaryFormatTest, WritesAfterCloseAreIgnored) {
    const std::string path = folder.Path("out.bin");
    ASSERT_TRUE(writer.OpenFile(path.c_str()));
    writer.WriteUInt32(1);
    writer.CloseFile();
    // With no file open these calls have nowhere to write; the 4 bytes already closed must stay as
    // they are.
    writer.WriteUInt32(2);
    writer.WriteCString("more");
    EXPECT_EQ(ReadFileBytes(path), (Bytes{1, 0, 0, 0}));
}

// The name has two empty forms, a null pointer before the first open and "" after a close, so code
// using it must cope with both.
TEST_F(BinaryFormatTest, FileNameFollowsOpenAndClose) {
    EXPECT_EQ(writer.FileName(), nullptr);
    const std::string path = folder.Path("out.bin");
    ASSERT_TRUE(writer.OpenFile(path.c_str()));
    EXPECT_STREQ(writer.FileName(), path.c_str());
    writer.CloseFile();
    ASSERT_NE(writer.FileName(), nullptr);
    EXPECT_STREQ(writer.FileName(), "");
}

TEST_F(BinaryFormatTest, DestructorWritesOutTheBufferedBytes) {
    const std::string path = folder.Path("out.bin");
    {
        // The inner scope ends the writer without a CloseFile, so the bytes can reach the file
        // only through the destructor.
        CHqBinaryFormat scoped;
        ASSERT_TRUE(scoped.OpenFile(path.c_str()));
        scoped.WriteUInt32(5);
    }
    EXPECT_EQ(ReadFileBytes(path), (Bytes{5, 0, 0, 0}));
}

TEST_F(BinaryFormatTest, ManyValuesArriveInOrder) {
    const std::string path = folder.Path("out.bin");
    ASSERT_TRUE(writer.OpenFile(path.c_str()));
    const std::uint32_t count = 100000; // several times the stream's buffer
    for (std::uint32_t i = 0; i < count; ++i) {
        writer.WriteUInt32(i);
    }
    EXPECT_FALSE(writer.HasFailed());
    writer.CloseFile();
    const Bytes bytes = ReadFileBytes(path);
    // 100000 values of 4 bytes make 400000 bytes. The size is asserted first because the loop
    // below indexes into the vector.
    ASSERT_EQ(bytes.size(), count * 4);
    // Samples 11 values, from 0 to 99730. The step is no power of two, so the samples fall at
    // varying offsets within the buffer.
    for (std::uint32_t i = 0; i < count; i += 9973) {
        std::uint32_t value;
        std::memcpy(&value, &bytes[i * 4], 4);
        EXPECT_EQ(value, i);
    }
}

TEST_F(BinaryFormatTest, BytesWrittenBeforeOutputGoesOffStay) {
    const std::string path = folder.Path("out.bin");
    ASSERT_TRUE(writer.OpenFile(path.c_str()));
    writer.WriteUInt32(1);
    writer.EnableOutput(false);
    writer.WriteUInt32(2);
    // The length 7 leaves out the terminating zero; WriteBytes takes a count and must obey the
    // output switch as the typed writes do.
    writer.WriteBytes("dropped", 7);
    writer.EnableOutput(true);
    writer.WriteUInt32(3);
    EXPECT_FALSE(writer.HasFailed());
    writer.CloseFile();
    EXPECT_EQ(ReadFileBytes(path), (Bytes{1, 0, 0, 0, 3, 0, 0, 0}));
}

// Runs of bytes of every size relative to the writer's buffer arrive whole and in order among
// the values around them.
struct RunCase {
    const char* name;
    std::size_t size;
};

class BinaryFormatRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(BinaryFormatRunTest, RunArrivesInOrderAmongValues) {
    TempFolder folder;
    CHqBinaryFormat writer;
    const std::string path = folder.Path("run.bin");
    ASSERT_TRUE(writer.OpenFile(path.c_str()));
    Bytes run(GetParam().size);
    for (std::size_t i = 0; i < run.size(); ++i) {
        // The term i * 7 alone repeats every 256 bytes. Adding i / 251 breaks that: byte 0 is 0,
        // while byte 256 is 1792 + 1, which truncates to 1. A block written twice or out of place
        // therefore shows.
        run[i] = std::uint8_t(i * 7 + i / 251);
    }
    // An odd number of bytes first, so that the run starts anywhere in the buffer.
    writer.WriteCString("ab");
    // The run is written twice, once after 3 bytes and again after a further run and 4 bytes, so
    // it meets the buffer at two different positions. In the "Empty" case the size is 0 and data()
    // may be null.
    writer.WriteBytes(run.data(), run.size());
    writer.WriteUInt32(0x01020304u);
    writer.WriteBytes(run.data(), run.size());
    EXPECT_FALSE(writer.HasFailed());
    writer.CloseFile();
    Bytes expected = {'a', 'b', 0};
    expected.insert(expected.end(), run.begin(), run.end());
    // The bytes of 0x01020304, lowest first.
    expected.insert(expected.end(), {4, 3, 2, 1});
    expected.insert(expected.end(), run.begin(), run.end());
    EXPECT_EQ(ReadFileBytes(path), expected);
}

// The sizes lie around the buffer's own. Even the run one byte short of it passes the end, since
// the 3 bytes before it bring the total to kBufferSize + 2.
INSTANTIATE_TEST_SUITE_P(
    Runs, BinaryFormatRunTest,
    ::testing::Values(RunCase{"Empty", 0}, RunCase{"Small", 5},
                      RunCase{"JustBelowTheBuffer", CHqBinaryFormat::kBufferSize - 1},
                      RunCase{"TheBuffer", CHqBinaryFormat::kBufferSize},
                      RunCase{"SeveralBuffers", 3 * CHqBinaryFormat::kBufferSize + 11}),
    CaseName());

// Covers both states without a file, before the first open and after a close; bytes held back from
// the first call would appear in the file opened next.
TEST_F(BinaryFormatTest, RunsAreDroppedLikeValuesWhileNoFileIsOpen) {
    const char bytes[] = "abc";
    writer.WriteBytes(bytes, 3);
    const std::string path = folder.Path("out.bin");
    ASSERT_TRUE(writer.OpenFile(path.c_str()));
    writer.CloseFile();
    writer.WriteBytes(bytes, 3);
    EXPECT_TRUE(ReadFileBytes(path).empty());
}

// A writer whose text primitive is replaced: WriteString must reach it.
class UpperCaseFormat : public CHqBinaryFormat {
public:
    // The call to the base class is qualified, since a plain WriteCString would call this override
    // again without end.
    void WriteCString(const char* text) override {
        std::string upper = text;
        for (char& c : upper) {
            // The cast matters because toupper is undefined for negative values, which a plain
            // char can hold.
            c = char(std::toupper(static_cast<unsigned char>(c)));
        }
        CHqBinaryFormat::WriteCString(upper.c_str());
    }
};

// WriteString is called on the derived writer, and the capitals in the file prove that it
// dispatches to the override. A WriteString that wrote its bytes directly would leave "ab".
TEST(BinaryFormatOverrideTest, WriteStringGoesThroughWriteCString) {
    TempFolder folder;
    UpperCaseFormat writer;
    const std::string path = folder.Path("out.bin");
    ASSERT_TRUE(writer.OpenFile(path.c_str()));
    writer.WriteString("ab");
    writer.CloseFile();
    EXPECT_EQ(ReadFileBytes(path), (Bytes{'A', 'B', 0}));
}

// A disk that fills up while the writer works: the open and the buffered writes succeed, the
// write that reaches the limit fails, and HasFailed must see it; the file is then dropped at
// CloseFile and the earlier one stays.
struct FullDiskCase {
    const char* name;
    // Bytes written and checked before the disk is full: the limit less this is what fits.
    std::size_t fitting;
    // The count of 4-byte integers written after the fitting bytes.
    std::uint32_t values;
    // A run of bytes written after the values, 0 for none.
    std::size_t runBytes;
};

class BinaryFormatFullDiskTest : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(BinaryFormatFullDiskTest, HasFailedSeesTheWriteErrorAndTheEarlierFileStays) {
    TempFolder folder;
    const std::string path = folder.Write("out.bin", TextBytes("the earlier file"));
    CHqBinaryFormat writer;
    {
        // The limit lives only in this block, which also contains CloseFile, so the close happens
        // under the limit and the checks on the folder come after it.
        FileSizeLimit limit;
        if (!limit.Active()) {
            GTEST_SKIP() << limit.Reason();
        }
        ASSERT_TRUE(writer.OpenFile(path.c_str()));
        // Two of the cases have 0 fitting bytes; for them this shows merely that the open itself
        // succeeded.
        const Bytes fitting(GetParam().fitting, 0x33);
        writer.WriteBytes(fitting.data(), fitting.size());
        EXPECT_FALSE(writer.HasFailed()) << "the bytes within the limit were refused";
        for (std::uint32_t i = 0; i < GetParam().values; ++i) {
            writer.WriteUInt32(i);
        }
        if (GetParam().runBytes != 0) {
            const Bytes run(GetParam().runBytes, 0x5A);
            writer.WriteBytes(run.data(), run.size());
        }
        EXPECT_TRUE(writer.HasFailed());
        // Asked twice because asking must not clear the error: CloseFile still depends on it to
        // drop the file.
        EXPECT_TRUE(writer.HasFailed());
        writer.CloseFile();
    }
    EXPECT_FALSE(writer.LastCloseKept());
    EXPECT_EQ(ReadFileBytes(path), TextBytes("the earlier file"));
    // The single name shows that no partly written file is left beside the earlier one.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.bin"});
}

// In the first case 4 bytes still fit and three values need 12, so the file would end 8 bytes past
// the limit; so few bytes can wait in the buffer, and HasFailed has to push them out to notice.
// The second case overflows through many small values, the third through one run of twice the
// buffer size.
INSTANTIATE_TEST_SUITE_P(FullDisk, BinaryFormatFullDiskTest,
                         ::testing::Values(FullDiskCase{"OnlyTheFlushFails",
                                                        FileSizeLimit::kBytes - 4, 3, 0},
                                           FullDiskCase{"TheBufferOverflowFails", 0, 100000, 0},
                                           FullDiskCase{"ARunLargerThanTheBufferFails", 0, 1,
                                                        2 * CHqBinaryFormat::kBufferSize}),
                         CaseName());

// Whether the closed file took the place of the earlier one: only a file closed whole does.
struct CloseCase {
    const char* name;
    // Has to leave the writer closed, because the test reads LastCloseKept and the file straight
    // afterwards.
    std::function<void(CHqBinaryFormat&)> end;
    bool kept;
};

class BinaryFormatCloseTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(BinaryFormatCloseTest, OnlyAWholeFileReplacesTheEarlierOne) {
    TempFolder folder;
    const std::string path = folder.Write("out.bin", TextBytes("the earlier file"));
    CHqBinaryFormat writer;
    // Before any close the answer is false, so a caller cannot mistake an unused writer for a
    // saved file.
    EXPECT_FALSE(writer.LastCloseKept());
    ASSERT_TRUE(writer.OpenFile(path.c_str()));
    writer.WriteUInt32(7);
    // The earlier file is untouched while the new one is written.
    EXPECT_FALSE(writer.HasFailed());
    // The earlier text is still at the path after HasFailed has been asked, so new bytes do not go
    // there before the close.
    EXPECT_EQ(ReadFileBytes(path), TextBytes("the earlier file"));
    GetParam().end(writer);
    EXPECT_EQ(writer.LastCloseKept(), GetParam().kept);
    EXPECT_EQ(ReadFileBytes(path),
              (GetParam().kept ? Bytes{7, 0, 0, 0} : TextBytes("the earlier file")));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.bin"});
}

INSTANTIATE_TEST_SUITE_P(
    Ends, BinaryFormatCloseTest,
    ::testing::Values(CloseCase{"Closed", [](CHqBinaryFormat& w) { w.CloseFile(); }, true},
                      CloseCase{"Dropped",
                                [](CHqBinaryFormat& w) {
                                    // DropOnClose just marks the open file; the decision takes
                                    // effect in CloseFile.
                                    w.DropOnClose();
                                    w.CloseFile();
                                },
                                false},
                      // A drop is forgotten by the next open.
                      CloseCase{"DroppedThenOpenedAgain",
                                [](CHqBinaryFormat& w) {
                                    w.DropOnClose();
                                    // Copied into a string first, as the text behind FileName
                                    // changes when the writer closes or opens a file.
                                    const std::string path = w.FileName();
                                    ASSERT_TRUE(w.OpenFile(path.c_str()));
                                    // The value is written again for the new file. The expected
                                    // content is a single 7, so the one written before the drop
                                    // must not be carried over.
                                    w.WriteUInt32(7);
                                    w.CloseFile();
                                },
                                true}),
    CaseName());

} // namespace
