/*
 * Checks how a key's value is read from a settings file, what happens with input that is no usable
 * settings file, and how the GoZ paths are put together. The fixture gives each test a temporary
 * folder of its own, and Write puts the bytes of a case there and returns the path for the reader.
 * Tables of cases drive the parameterized tests: one for single values, one for files that must be
 * turned down, and one for the application path, where a second pair of quotes is removed as well.
 */
#include "apps/GoZ/goz_config.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// A temporary folder of one test, removed with everything in it.
class GoZConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Names of parameterized tests contain slashes, which would otherwise split the folder
        // name into several levels. The random number added below keeps repeated or parallel runs
        // of one test apart.
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        folder_ = fs::temp_directory_path() /
                  ("goz_config_" + name + "_" + std::to_string(std::random_device()()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        // UnreadableFileGivesNoValue takes all permissions from this file, so they are given back
        // before the removal. Both calls report into `ignored`, since most tests may have no such
        // file and a throw here would fail them.
        fs::permissions(folder_ / "settings.txt", fs::perms::owner_all, ignored);
        fs::remove_all(folder_, ignored);
    }

    std::string Write(const std::string& bytes, const std::string& name = "settings.txt") {
        const fs::path path = folder_ / name;
        // Binary mode keeps CR and LF exactly as the case spells them. The temporary stream closes
        // at the end of this statement, so the bytes are in the file before a reader gets the
        // path. Writing the same name again replaces the old content.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    fs::path folder_;
};

// `value` and `found` are separate expectations because a matching line may hold nothing: "PATH ="
// gives no value, yet the key counts as found.
struct ValueCase {
    const char* name;
    std::string file;
    const char* key;
    std::optional<std::string> value;
    bool found;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of a dump of
// its bytes.
void PrintTo(const ValueCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadConfigValueCases : public GoZConfigTest,
                             public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ReadConfigValueCases, FindsTheValueOfTheFirstMatchingLine) {
    const ValueCase& c = GetParam();
    // Starts as the opposite of the expected answer, so a reader that never sets the flag fails
    // the test.
    bool found = !c.found;
    EXPECT_EQ(ReadConfigValue(Write(c.file), c.key, &found), c.value) << c.name;
    EXPECT_EQ(found, c.found) << c.name;
    EXPECT_EQ(ReadConfigValue(Write(c.file), c.key), c.value) << c.name << " (without flag)";
}

using std::nullopt;
using namespace std::string_literals;

// The first line with the key decides, even when it is empty: "PATH=" followed by "PATH=later"
// gives no value, and the second line is not consulted. Quotes go only as a pair around the whole
// value, and only one pair, so a lone quote stays. In the last case, 0xC4 and 0xE4 are the two
// cases of one letter in Latin-1, and they must not match.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadConfigValueCases,
    ::testing::Values(
        ValueCase{"plain", "PATH = C:\\Tesk\\tesk.exe\r\n", "PATH", "C:\\Tesk\\tesk.exe", true},
        ValueCase{"quoted path", "PATH = \"C:\\Program Files\\Tesk\\tesk.exe\"\r\n", "PATH",
                  "C:\\Program Files\\Tesk\\tesk.exe", true},
        ValueCase{"two pairs of quotes lose one here", "PATH=\"\"C:\\t.exe\"\"", "PATH",
                  "\"C:\\t.exe\"", true},
        ValueCase{"inner quotes stay", "PATH=\"a\"b\"", "PATH", "a\"b", true},
        ValueCase{"one lone quote stays", "PATH=\"", "PATH", "\"", true},
        ValueCase{"lower-case key without blanks", "path=C:\\t.exe\n", "PATH", "C:\\t.exe", true},
        ValueCase{"key asked in lower case", "PATH = C:\\t.exe\n", "path", "C:\\t.exe", true},
        ValueCase{"the first of two lines wins", "PATH=first\nPATH=second\n", "PATH", "first",
                  true},
        ValueCase{"empty value", "PATH =\r\nOTHER = x\r\n", "PATH", nullopt, true},
        ValueCase{"two quotes", "PATH = \"\"\r\n", "PATH", nullopt, true},
        ValueCase{"empty value is still the first match", "PATH=\nPATH=later\n", "PATH", nullopt,
                  true},
        ValueCase{"CR LF", "NAME = Tesk\r\nPATH = C:\\t.exe\r\nVERSION = 3\r\n", "PATH",
                  "C:\\t.exe", true},
        ValueCase{"LF", "NAME = Tesk\nPATH = C:\\t.exe\nVERSION = 3\n", "PATH", "C:\\t.exe", true},
        ValueCase{"CR", "NAME = Tesk\rPATH = C:\\t.exe\rVERSION = 3\r", "PATH", "C:\\t.exe", true},
        ValueCase{"runs of line ends and a run at the start", "\r\n\r\n\n\rPATH=x\n\n\r\n", "PATH",
                  "x", true},
        ValueCase{"no line end at all", "PATH = C:\\t.exe", "PATH", "C:\\t.exe", true},
        ValueCase{"PATHS is not PATH", "PATHS = C:\\wrong.exe\n", "PATH", nullopt, false},
        ValueCase{"PAT is not PATH", "PAT = C:\\wrong.exe\n", "PATH", nullopt, false},
        ValueCase{"a line without = is a key with no value", "PATH\nPATH = late\n", "PATH", nullopt,
                  true},
        ValueCase{"a line without = and another key", "TESK\nPATH = x\n", "PATH", "x", true},
        ValueCase{"leading blanks and tabs", " \t \tPATH\t = \t x y \t \r\n", "PATH", "x y", true},
        ValueCase{"blanks inside the key keep it apart", "PA TH = x\n", "PATH", nullopt, false},
        ValueCase{"only the first = splits", "PATH = a=b\n", "PATH", "a=b", true},
        ValueCase{"lines with an empty key are passed over", "= x\n   \n \t= y\nPATH=z", "PATH",
                  "z", true},
        ValueCase{"an empty key is never found", "= x\n", "", nullopt, false},
        ValueCase{"no such key", "NAME = Tesk\n", "PATH", nullopt, false},
        ValueCase{"letters beyond ASCII keep their case", "P\xC4TH = x\n", "p\xE4th", nullopt,
                  false}),
    CaseName());

TEST_F(GoZConfigTest, MissingFileGivesNoValueAndNoFlag) {
    // Set to true beforehand, so the reader has to clear it itself when there is no file.
    bool found = true;
    EXPECT_EQ(ReadConfigValue((folder_ / "absent.txt").string(), "PATH", &found), nullopt);
    EXPECT_FALSE(found);
    EXPECT_EQ(ReadConfigValue("", "PATH", &found), nullopt);
    EXPECT_FALSE(found);
}

// Inputs that are no settings file at all: each gives no value, without a crash or a hang.
struct BadFileCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const BadFileCase& c, std::ostream* out) {
    *out << c.name;
}

class BadSettingsFiles : public GoZConfigTest, public ::testing::WithParamInterface<BadFileCase> {};

// Three of these files begin with a valid PATH line. Expecting no value and no flag therefore
// shows that the whole file is turned down, not just its bad part.
TEST_P(BadSettingsFiles, GiveNoValue) {
    bool found = true;
    EXPECT_EQ(ReadConfigValue(Write(GetParam().bytes), "PATH", &found), nullopt) << GetParam().name;
    EXPECT_FALSE(found) << GetParam().name;
}

// A good PATH line followed by bytes that step by 131. As 131 is odd, every run of 256 steps goes
// through all byte values, NUL included, and 4096 bytes hold 16 such runs.
std::string BinaryBytes() {
    std::string bytes = "PATH = C:\\t.exe\n";
    for (int i = 0; i < 4096; ++i) {
        bytes += char(i * 131 + 7);
    }
    return bytes;
}

// The `s` suffix keeps the bytes after the embedded NUL, where a plain literal would end the
// string at it. The last file is exactly one byte over the limit.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadSettingsFiles,
    ::testing::Values(
        BadFileCase{"empty", ""}, BadFileCase{"binary, with NUL bytes", BinaryBytes()},
        BadFileCase{"a NUL in the value", "PATH = C:\\t\0.exe\n"s},
        BadFileCase{"huge", "PATH = C:\\t.exe\n" + std::string(kGoZConfigMaxBytes, 'x')},
        BadFileCase{"huge, without line ends", std::string(kGoZConfigMaxBytes + 1, '=')}),
    CaseName());

TEST_F(GoZConfigTest, LongLineWithoutLineEndsWithinTheLimitIsRead) {
    // "PATH=" takes 5 bytes, so the file is exactly kGoZConfigMaxBytes long, the largest size that
    // is still read.
    const std::string value(kGoZConfigMaxBytes - 5, 'v');
    EXPECT_EQ(ReadConfigValue(Write("PATH=" + value), "PATH"), value);
}

TEST_F(GoZConfigTest, DirectoryGivesNoValue) {
    // Some systems let a directory be opened as a file and fail only on reading, so this is a
    // different path from a missing file.
    fs::create_directories(folder_ / "GoZ_Config.txt");
    bool found = true;
    EXPECT_EQ(ReadConfigValue((folder_ / "GoZ_Config.txt").string(), "PATH", &found), nullopt);
    EXPECT_FALSE(found);
}

TEST_F(GoZConfigTest, UnreadableFileGivesNoValue) {
    const std::string path = Write("PATH = C:\\t.exe\n");
    // A path that runs through a file cannot be opened by anyone.
    EXPECT_EQ(ReadConfigValue((fs::path(path) / "GoZ_Config.txt").string(), "PATH"), nullopt);
#ifdef _WIN32
    // Held open by someone who shares it with nobody.
    HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    // Share mode 0 makes other attempts to open the file fail while this handle lives. It is
    // closed before TearDown, as Windows would not delete the file otherwise.
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadConfigValue(path, "PATH"), nullopt);
    CloseHandle(holder);
#else
    fs::permissions(path, fs::perms::none);
    // A privileged user such as root can read the file even without permission bits, and then
    // there is nothing to test.
    if (access(path.c_str(), R_OK) == 0) {
        GTEST_SKIP() << "this user reads files whatever their permissions";
    }
    EXPECT_EQ(ReadConfigValue(path, "PATH"), nullopt);
#endif
}

// The backslash comes only between two non-empty parts, so an empty folder does not turn a name
// into a path from the root.
TEST(GoZPaths, JoinWithOneBackslashAndSkipEmptyParts) {
    EXPECT_EQ(JoinGoZPath("a", "b"), "a\\b");
    EXPECT_EQ(JoinGoZPath("", "b"), "b");
    EXPECT_EQ(JoinGoZPath("a", ""), "a");
    EXPECT_EQ(JoinGoZPath("", ""), "");
}

TEST(GoZPaths, SettingsFileOfTeskLiesInItsFolderAmongTheGoZApplications) {
    EXPECT_EQ(GoZRootFolder(), "C:\\Users\\Public\\Pixologic");
    EXPECT_EQ(GoZApplicationsFolder(), "C:\\Users\\Public\\Pixologic\\GoZApps");
    EXPECT_EQ(GoZConfigFilePath(GoZApplicationsFolder(), "TeskKit"),
              "C:\\Users\\Public\\Pixologic\\GoZApps\\TeskKit\\GoZ_Config.txt");
}

// There is no flag here: a missing PATH line and an empty one both give nullopt.
struct PathCase {
    const char* name;
    std::string file;
    std::optional<std::string> path;
};

void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadApplicationPathCases : public GoZConfigTest,
                                 public ::testing::WithParamInterface<PathCase> {};

TEST_P(ReadApplicationPathCases, RemovesUpToTwoPairsOfQuotes) {
    EXPECT_EQ(ReadApplicationPathFrom(Write(GetParam().file)), GetParam().path) << GetParam().name;
}

// Traced by quotes alone: four lose two pairs and leave nothing, while three lose one pair and
// leave a single quote, which counts as no path here although ReadConfigValue returns it as a
// value. A quote at one end only is not a pair and stays.
INSTANTIATE_TEST_SUITE_P(
    Values, ReadApplicationPathCases,
    ::testing::Values(
        PathCase{"bare", "PATH = C:\\Tesk\\tesk.exe\r\n", "C:\\Tesk\\tesk.exe"},
        PathCase{"one pair", "PATH = \"C:\\Tesk\\tesk.exe\"\r\n", "C:\\Tesk\\tesk.exe"},
        PathCase{"two pairs", "PATH = \"\"C:\\Tesk\\tesk.exe\"\"\r\n", "C:\\Tesk\\tesk.exe"},
        PathCase{"three pairs keep one", "PATH = \"\"\"x\"\"\"\r\n", "\"x\""},
        PathCase{"a single quote", "PATH = \"\r\n", nullopt},
        PathCase{"three quotes", "PATH = \"\"\"\r\n", nullopt},
        PathCase{"four quotes", "PATH = \"\"\"\"\r\n", nullopt},
        PathCase{"empty", "PATH =\r\n", nullopt},
        PathCase{"no PATH line", "NAME = Tesk\r\n", nullopt},
        PathCase{"a quote at one end only", "PATH = \"C:\\t.exe\r\n", "\"C:\\t.exe"}),
    CaseName());

TEST_F(GoZConfigTest, ApplicationPathOfAMissingFileIsNothing) {
    EXPECT_EQ(ReadApplicationPathFrom((folder_ / "absent.txt").string()), nullopt);
}

} // namespace
