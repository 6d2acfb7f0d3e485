/*
 * Writes small files with known bytes, reads them through CHqBinaryParser and checks the answers,
 * the destination bytes, the status and the position. Tests on the fixture share its reader and
 * temporary folder; Open() writes in.bin and leaves the reader at its start, so later calls
 * consume the bytes in order and each expectation depends on the reads before it. The
 * parameterised suites build a folder and reader of their own for each run. The monitor tests hand
 * the reader a FakeMonitor and follow its reference count and recorded totals.
 */
#include "common/io/binary_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/io/fake_monitor.h"
#include "tests/io/reader_fixture.h"
#include "tests/io/temp_files.h"
#include "tests/support/case_name.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using BinaryParserTest = ReaderFixture;

TEST_F(BinaryParserTest, StatusFollowsOpenAndClose) {
    // The status is 1 while no file is open, 0 while one is, and an error code after a failed
    // open. HasFailed must be false for both 0 and 1, so it cannot serve as a test for an open
    // file.
    EXPECT_EQ(reader.GetStatus(), 1);
    EXPECT_FALSE(reader.HasFailed());

    EXPECT_FALSE(reader.OpenFile(folder.Path("missing.bin").c_str()));
    EXPECT_EQ(reader.GetStatus(), ResultNotFound);
    EXPECT_TRUE(reader.HasFailed());

    // A good open must replace the error code left by the failed one, with no CloseFile in
    // between.
    Open({1, 2, 3});
    EXPECT_EQ(reader.GetStatus(), 0);
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_EQ(reader.FileSize(), 3u);

    reader.CloseFile();
    EXPECT_EQ(reader.GetStatus(), 1);
    EXPECT_FALSE(reader.HasFailed());
    // A second close is allowed and changes nothing.
    reader.CloseFile();
    EXPECT_EQ(reader.GetStatus(), 1);
}

TEST_F(BinaryParserTest, MissingFolderIsNotFound) {
    EXPECT_FALSE(reader.OpenFile(folder.Path("no folder/in.bin").c_str()));
    EXPECT_EQ(reader.GetStatus(), ResultNotFound);
}

TEST_F(BinaryParserTest, FolderIsNotFound) {
    const std::string sub = folder.Path("sub");
    // The name exists, so a check for existence alone would let it pass; a folder has to give the
    // same code as a missing file.
    std::filesystem::create_directory(sub);
    EXPECT_FALSE(reader.OpenFile(sub.c_str()));
    EXPECT_EQ(reader.GetStatus(), ResultNotFound);
    EXPECT_TRUE(reader.HasFailed());
}

#ifdef __linux__
// Files of /proc open but cannot be measured: their end cannot be sought.
TEST_F(BinaryParserTest, UnmeasurableFileIsAStreamErrorAndStaysOpen) {
    // The open answers false, yet the file can still be read until CloseFile, unlike after the
    // other failed opens tested here.
    EXPECT_FALSE(reader.OpenFile("/proc/self/status"));
    EXPECT_EQ(reader.GetStatus(), ResultStreamError);
    EXPECT_TRUE(reader.HasFailed());
    // The fifth byte stays zero and ends the text for the string comparison, as ReadBytes adds no
    // terminator.
    char name[5] = {};
    EXPECT_TRUE(reader.ReadBytes(name, 4));
    EXPECT_STREQ(name, "Name");
    reader.CloseFile();
    EXPECT_EQ(reader.GetStatus(), 1);
    EXPECT_FALSE(reader.ReadBytes(name, 1));
}
#endif

TEST_F(BinaryParserTest, EmptyFileOpensWithSizeZero) {
    Open({});
    EXPECT_EQ(reader.FileSize(), 0u);
    std::uint8_t byte = 0;
    // Size 0 alone does not tell an empty file from no file; the open succeeded here, and only the
    // read shows that there is nothing to take.
    EXPECT_FALSE(reader.ReadBytes(&byte, 1));
}

TEST_F(BinaryParserTest, FileNameIsTheReadersCopy) {
    // The name is null before the first open but an empty string after a close, so code that
    // prints it has to allow for both.
    EXPECT_EQ(reader.fileName, nullptr);
    std::string name = folder.Write("in.bin", {1});
    ASSERT_TRUE(reader.OpenFile(name.c_str()));
    const std::string given = name;
    // Overwrites the caller's text with x's of the same length. A reader that had kept the
    // caller's pointer would now show them.
    name.assign(given.size(), 'x');
    EXPECT_STREQ(reader.fileName, given.c_str());
    reader.CloseFile();
    ASSERT_NE(reader.fileName, nullptr);
    EXPECT_STREQ(reader.fileName, "");
}

TEST_F(BinaryParserTest, AFailedOpenClosesTheFileOpenedBefore) {
    Open({1, 2, 3, 4});
    EXPECT_FALSE(reader.OpenFile(folder.Path("missing.bin").c_str()));
    std::uint32_t value = 0;
    // Four bytes of the first file are still unread, so this read would succeed if the failed open
    // had left that file in place.
    EXPECT_FALSE(reader.ReadUnsigned(value));
    EXPECT_EQ(reader.FileSize(), 0u);
}

TEST_F(BinaryParserTest, SecondOpenStartsAtTheBeginning) {
    Open({1, 0, 0, 0, 2, 0, 0, 0});
    std::uint32_t value = 0;
    ASSERT_TRUE(reader.ReadUnsigned(value));
    // The reader stands at offset 4 here. If the second open kept that offset, it would be the end
    // of this four-byte file and the next read would fail.
    const std::string second = folder.Write("second.bin", {9, 0, 0, 0});
    ASSERT_TRUE(reader.OpenFile(second.c_str()));
    ASSERT_TRUE(reader.ReadUnsigned(value));
    EXPECT_EQ(value, 9u);
    EXPECT_EQ(reader.FileSize(), 4u);
}

// Each typed read takes its bytes as stored, little-endian, without conversion.
TEST_F(BinaryParserTest, TypedReadsDecodeLittleEndian) {
    Open({0x00, 0x00, 0x80, 0x3F,                         // float 1.0
          0xFF, 0xFF, 0xFF, 0xFF,                         // int -1
          0x44, 0x33, 0x22, 0x11,                         // unsigned 0x11223344
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0xBF, // double -1.0
          0x00, 0x00, 0x00, 0x80});                       // float -0.0
    float f = 0;
    std::int32_t i = 0;
    std::uint32_t u = 0;
    double d = 0;
    // The reads follow the order of the bytes above: 4 + 4 + 4 + 8 + 4 = 24, so the sixth read
    // finds the end of the file.
    ASSERT_TRUE(reader.ReadFloat(f));
    EXPECT_EQ(f, 1.0f);
    ASSERT_TRUE(reader.ReadInt(i));
    EXPECT_EQ(i, -1);
    ASSERT_TRUE(reader.ReadUnsigned(u));
    EXPECT_EQ(u, 0x11223344u);
    ASSERT_TRUE(reader.ReadDouble(d));
    EXPECT_EQ(d, -1.0);
    ASSERT_TRUE(reader.ReadFloat(f));
    // -0.0f equals 0.0f in a comparison, so only the sign bit shows that the byte 0x80 arrived.
    EXPECT_TRUE(std::signbit(f));
    EXPECT_EQ(f, 0.0f);
    EXPECT_FALSE(reader.ReadFloat(f));
}

// A short read answers false and leaves the bytes that arrived in the destination, the rest of it
// unchanged; the status stays a success.
struct ShortReadCase {
    const char* name;
    // Bytes the read asks for, at most 8, the size of the test's destination.
    std::size_t width;
    // Calls one read method on raw memory, so that reads of different types fit into one table.
    std::function<bool(CHqBinaryParser&, void*)> read;
};

class BinaryParserShortReadTest : public ::testing::TestWithParam<ShortReadCase> {};

TEST_P(BinaryParserShortReadTest, KeepsWhatArrived) {
    const ShortReadCase& c = GetParam();
    // Runs from an empty file to one that is a single byte short: for width 4 the lengths are 0,
    // 1, 2 and 3.
    for (std::size_t available = 0; available < c.width; ++available) {
        SCOPED_TRACE(available);
        TempFolder folder;
        Bytes bytes;
        for (std::size_t k = 0; k < available; ++k) {
            // Gives 0x11, 0x22 and so on up to 0x77, values that differ from each other and from
            // the filler 0xAA.
            bytes.push_back(std::uint8_t(0x11 * (k + 1)));
        }
        const std::string path = folder.Write("short.bin", bytes);
        CHqBinaryParser reader;
        ASSERT_TRUE(reader.OpenFile(path.c_str()));
        std::uint8_t destination[8];
        std::memset(destination, 0xAA, sizeof destination);
        EXPECT_FALSE(c.read(reader, destination));
        // All eight bytes are checked, also those beyond the width, to catch a write past the end.
        // With two bytes available the destination must hold 11 22 AA AA AA AA AA AA.
        for (std::size_t k = 0; k < 8; ++k) {
            EXPECT_EQ(destination[k], k < available ? bytes[k] : 0xAA) << "byte " << k;
        }
        // Running out of bytes does not count as a failure of the reader, so a caller has to look
        // at the answer of each read.
        EXPECT_FALSE(reader.HasFailed());
        EXPECT_EQ(reader.GetStatus(), 0);
    }
}

// The last case asks for 6 bytes, a width that none of the typed reads has.
INSTANTIATE_TEST_SUITE_P(
    Reads, BinaryParserShortReadTest,
    ::testing::Values(ShortReadCase{"Float", 4,
                                    [](CHqBinaryParser& r, void* d) {
                                        return r.ReadFloat(*static_cast<float*>(d));
                                    }},
                      ShortReadCase{"Int", 4,
                                    [](CHqBinaryParser& r, void* d) {
                                        return r.ReadInt(*static_cast<std::int32_t*>(d));
                                    }},
                      ShortReadCase{"Unsigned", 4,
                                    [](CHqBinaryParser& r, void* d) {
                                        return r.ReadUnsigned(*static_cast<std::uint32_t*>(d));
                                    }},
                      ShortReadCase{"Double", 8,
                                    [](CHqBinaryParser& r, void* d) {
                                        return r.ReadDouble(*static_cast<double*>(d));
                                    }},
                      ShortReadCase{"Bytes", 6,
                                    [](CHqBinaryParser& r, void* d) { return r.ReadBytes(d, 6); }}),
    CaseName());

TEST_F(BinaryParserTest, ReadsWithoutAFileAnswerFalse) {
    std::uint32_t value = 0;
    char text[4];
    EXPECT_FALSE(reader.ReadUnsigned(value));
    EXPECT_FALSE(reader.ReadBytes(text, 4));
    EXPECT_FALSE(reader.ReadString(text, 4));
    // MeasureString has no way to report an error: without a file it answers 0, the same as at the
    // end of one.
    EXPECT_EQ(reader.MeasureString(), 0u);
}

TEST_F(BinaryParserTest, SkipPastTheEndAnswersTrueAndTheNextReadFalse) {
    Open({1, 2, 3, 4, 5, 6, 7, 8});
    // A null destination turns ReadBytes into a skip. Six bytes are passed over, so the next two
    // are 7 and 8.
    EXPECT_TRUE(reader.ReadBytes(nullptr, 6));
    std::uint8_t two[2];
    ASSERT_TRUE(reader.ReadBytes(two, 2));
    EXPECT_EQ(two[0], 7);
    // The reader is already at the end. The skip does not say that the bytes were missing; only a
    // later read does.
    EXPECT_TRUE(reader.ReadBytes(nullptr, 100));
    std::uint32_t value = 0;
    EXPECT_FALSE(reader.ReadUnsigned(value));
    EXPECT_FALSE(reader.HasFailed());
}

TEST_F(BinaryParserTest, SkipOfZeroStaysInPlace) {
    Open({5, 0, 0, 0});
    EXPECT_TRUE(reader.ReadBytes(nullptr, 0));
    std::uint32_t value = 0;
    ASSERT_TRUE(reader.ReadUnsigned(value));
    EXPECT_EQ(value, 5u);
}

// Distances of 2^31 and more are negative as signed 32-bit offsets; a crafted block length must
// not send the reader back to bytes it has read already (where a load could loop forever).
class BinaryParserSkipTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(BinaryParserSkipTest, SkipNeverMovesBackwards) {
    TempFolder folder;
    Bytes bytes(64);
    // Each byte holds its own offset, so a byte read after a wrong move tells where the reader
    // landed.
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        bytes[k] = std::uint8_t(k);
    }
    const std::string path = folder.Write("skip.bin", bytes);
    CHqBinaryParser reader;
    ASSERT_TRUE(reader.OpenFile(path.c_str()));
    // Starting at 32 leaves room to go wrong: taken as signed, 0xFFFFFFE0 is -32 and would lead to
    // offset 0, 0xFFFFFFF0 is -16 and would lead to 16, and 0xFFFFFFFF is -1 and would lead to 31,
    // all of them readable.
    ASSERT_TRUE(reader.ReadBytes(nullptr, 32));
    EXPECT_TRUE(reader.ReadBytes(nullptr, GetParam()));
    std::uint8_t byte = 0xAA;
    // 64 bytes are far fewer than any of the distances, so nothing may be left to read.
    EXPECT_FALSE(reader.ReadBytes(&byte, 1));
    EXPECT_EQ(byte, 0xAA);
}

INSTANTIATE_TEST_SUITE_P(LargeDistances, BinaryParserSkipTest,
                         ::testing::Values(0x80000000u, 0xFFFFFFE0u, 0xFFFFFFF0u, 0xFFFFFFFFu));

TEST_F(BinaryParserTest, ReadStringStopsAtTheLimitWithoutTerminator) {
    Open(TextBytes("abcdef"));
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // The limit of 4 is reached before any NUL: four characters are stored and the fifth place
    // keeps its filler. A caller that wants a C string must add the terminator.
    EXPECT_TRUE(reader.ReadString(buffer, 4));
    EXPECT_EQ(std::string(buffer, 5), "abcd#");
    // Reading "ef" next shows that the limited read consumed exactly four bytes.
    ASSERT_TRUE(reader.ReadBytes(buffer, 2));
    EXPECT_EQ(std::string(buffer, 2), "ef");
}

TEST_F(BinaryParserTest, ReadStringStopsAfterTheNul) {
    Open({'a', 'b', 0, 'c', 0});
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // A limit of 0 means no limit here, so only the NUL ends the read. It is stored as well, which
    // makes three bytes written and leaves buffer[3] alone.
    EXPECT_TRUE(reader.ReadString(buffer, 0));
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(buffer[3], '#');
    // The limit of 2 has just enough room for 'c' and its NUL.
    EXPECT_TRUE(reader.ReadString(buffer, 2));
    EXPECT_STREQ(buffer, "c");
}

TEST_F(BinaryParserTest, ReadStringCountsTheNulAgainstTheLimit) {
    Open({'a', 'b', 0});
    char buffer[4] = {'#', '#', '#', '#'};
    EXPECT_TRUE(reader.ReadString(buffer, 3));
    // Both strings are given a length of 3, so the comparison includes the NUL.
    EXPECT_EQ(std::string(buffer, 3), std::string("ab\0", 3));
}

TEST_F(BinaryParserTest, ReadStringFailsWhenTheFileEndsFirst) {
    Open(TextBytes("abc"));
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // The three characters stay in the buffer, but no terminator is added, so the text must not be
    // used as a C string.
    EXPECT_FALSE(reader.ReadString(buffer, 0));
    EXPECT_EQ(std::string(buffer, 4), "abc#");
}

TEST_F(BinaryParserTest, MeasureStringThenReadStringReadsTheMeasuredText) {
    Open({'n', 'a', 'm', 'e', 0, 'x', 'y'});
    // The count leaves out the NUL and the position stays where it was, so the text can be read
    // next. Buffer and limit both need length + 1: with a limit of 4 the NUL would stay unread and
    // the next measurement would start on it.
    const std::uint32_t length = reader.MeasureString();
    EXPECT_EQ(length, 4u);
    std::vector<char> buffer(length + 1, '#');
    EXPECT_TRUE(reader.ReadString(buffer.data(), length + 1));
    EXPECT_STREQ(buffer.data(), "name");
    // Without a NUL the count runs to the end of the file.
    EXPECT_EQ(reader.MeasureString(), 2u);
    // Asked twice, since a count that ran to the end of the file must not move the position
    // either.
    EXPECT_EQ(reader.MeasureString(), 2u);
    char tail[2];
    ASSERT_TRUE(reader.ReadBytes(tail, 2));
    EXPECT_EQ(reader.MeasureString(), 0u);
}

TEST_F(BinaryParserTest, MonitorStartsOnceWithTheFileSize) {
    Open(Bytes(1234, 0));
    FakeMonitor monitor;
    reader.AttachMonitor(monitor.Object());
    // Attaching to an open file starts the monitor at once, with the size in bytes as its total.
    EXPECT_EQ(monitor.Starts(), (std::vector<std::uint32_t>{1234}));
    EXPECT_EQ(monitor.ExtraReferences(), 1);
    // The same object attached again must neither start a second time nor gain another reference.
    reader.AttachMonitor(monitor.Object());
    EXPECT_EQ(monitor.Starts().size(), 1u);
    EXPECT_EQ(monitor.ExtraReferences(), 1);
    // The monitor is a local that goes before the fixture's reader does, so the reader has to let
    // go of it here.
    reader.CloseFile();
    EXPECT_EQ(monitor.ExtraReferences(), 0);
}

TEST_F(BinaryParserTest, MonitorAttachedBeforeOpenIsReleasedAndNeverStarted) {
    FakeMonitor monitor;
    reader.AttachMonitor(monitor.Object());
    EXPECT_EQ(monitor.ExtraReferences(), 1);
    // Opening gives up a monitor attached earlier, without a start. To be used, a monitor must be
    // attached after the open.
    Open({1, 2});
    EXPECT_EQ(monitor.ExtraReferences(), 0);
    EXPECT_TRUE(monitor.Starts().empty());
}

TEST_F(BinaryParserTest, NewMonitorReplacesTheOldOneAfterTheStart) {
    Open({1, 2});
    FakeMonitor first;
    FakeMonitor second;
    reader.AttachMonitor(first.Object());
    // An open file gives one start. The first monitor has had it, so the second takes over the
    // reference but records no total.
    reader.AttachMonitor(second.Object());
    EXPECT_EQ(first.ExtraReferences(), 0);
    EXPECT_EQ(second.ExtraReferences(), 1);
    EXPECT_EQ(first.Starts().size(), 1u);
    EXPECT_TRUE(second.Starts().empty());
    reader.CloseFile();
    EXPECT_EQ(second.ExtraReferences(), 0);
}

TEST_F(BinaryParserTest, MonitorWaitsForTheFirstAttachedOne) {
    Open({1, 2, 3});
    reader.AttachMonitor(nullptr);
    // This object refuses the query for the monitor interface. Neither it nor the null before it
    // may use up the one start, which goes to the first real monitor below.
    FakeMonitor notAMonitor(false);
    reader.AttachMonitor(notAMonitor.Object());
    EXPECT_EQ(notAMonitor.ExtraReferences(), 0);
    FakeMonitor monitor;
    reader.AttachMonitor(monitor.Object());
    EXPECT_EQ(monitor.Starts(), (std::vector<std::uint32_t>{3}));
    reader.CloseFile();
    EXPECT_EQ(monitor.ExtraReferences(), 0);
}

TEST_F(BinaryParserTest, DestructorReleasesTheMonitor) {
    FakeMonitor monitor;
    {
        // The inner scope destroys the reader with its file open and the monitor attached; the
        // monitor is declared outside, so its count can still be read.
        CHqBinaryParser scoped;
        const std::string name = folder.Write("in.bin", {1});
        ASSERT_TRUE(scoped.OpenFile(name.c_str()));
        scoped.AttachMonitor(monitor.Object());
        EXPECT_EQ(monitor.ExtraReferences(), 1);
    }
    EXPECT_EQ(monitor.ExtraReferences(), 0);
}

// The size is kept in 32 bits: a file of 4 GiB or more is refused at the open, one byte less is
// read normally. Sparse files, so nothing is written to disk.
TEST_F(BinaryParserTest, FilesOf4GiBOrMoreAreRefused) {
    // 2^32 has 32 zero bits at its low end, so a size cut to 32 bits would pass for an empty file.
    const std::uint64_t limit = std::uint64_t(1) << 32;
    const std::string large = folder.Path("large.bin");
    { std::ofstream create(large, std::ios::binary); }
    std::error_code error;
    std::filesystem::resize_file(large, limit, error);
    if (error) {
        GTEST_SKIP() << "no sparse file: " << error.message();
    }

    EXPECT_FALSE(reader.OpenFile(large.c_str()));
    EXPECT_EQ(reader.GetStatus(), ResultOutOfBounds);
    EXPECT_TRUE(reader.HasFailed());
    std::uint8_t byte = 0xAA;
    // A file that is too large is not left open for reading, unlike one that cannot be measured.
    EXPECT_FALSE(reader.ReadBytes(&byte, 1));

    std::filesystem::resize_file(large, limit - 1);
    ASSERT_TRUE(reader.OpenFile(large.c_str()));
    EXPECT_EQ(reader.FileSize(), 0xFFFFFFFFu);
    FakeMonitor monitor;
    reader.AttachMonitor(monitor.Object());
    EXPECT_EQ(monitor.Starts(), (std::vector<std::uint32_t>{0xFFFFFFFFu}));
    // A skip of more than 2^31 bytes lands on the last byte.
    EXPECT_TRUE(reader.ReadBytes(nullptr, 0xFFFFFFFEu));
    // With 0xFFFFFFFF bytes the last offset is 0xFFFFFFFE, where the skip ended: one byte can be
    // read and the next read fails. The byte held 0xAA until now, so the zero comes from the file.
    EXPECT_TRUE(reader.ReadBytes(&byte, 1));
    EXPECT_EQ(byte, 0);
    EXPECT_FALSE(reader.ReadBytes(&byte, 1));
    reader.CloseFile();
}

} // namespace
