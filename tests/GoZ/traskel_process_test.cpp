/*
 * Runs Traskel.exe against fake Tesk processes and judges it by its exit code, by the lines the
 * fakes logged and, in some cases, by the message box it showed. SetUp gives a case an empty log
 * folder, no settings file and no FAKE_TESK_OPTIONS. The case then writes settings and either
 * starts a fake itself with StartFake or leaves that to the bridge with PrepareFakeForShell, calls
 * RunTraskel, which blocks until the bridge has ended, and reads the logs. TearDown ends the fakes
 * before it removes their logs and restores the settings. The settings file is one fixed path and
 * the environment belongs to the whole process, so two cases must not run at the same time.
 */
#include "apps/GoZ/goz_config.h"
#include "tests/GoZ/process_harness.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Traskel.exe and the fake Tesk as real processes on a real (Wine) desktop. The settings file is
// the one the bridge reads, in the public folder, so a case writes it there and the fixture puts
// back whatever was there before.

namespace fs = std::filesystem;

namespace {

const std::string kTraskel = WindowsPath(TRASKEL_EXE);
const std::string kFakeTesk = WindowsPath(FAKE_TESK_EXE);
const std::string kSettingsFile = GoZConfigFilePath(GoZApplicationsFolder(), "TeskKit");

// Everything here passes in a second or two when it works; the bounds only stop a broken run.
constexpr DWORD kStartBound = 30000;
// A run of Traskel can include starting a Tesk and waiting for its service, so it gets three times
// the bound of a fake that only has to show its window.
constexpr DWORD kExitBound = 90000;

// The six key messages of the activation, as the fake Tesk logs them.
const std::vector<std::string> kKeyLines = {
    "key 0x0100 0x11 0x00000000", "key 0x0101 0x11 0xC0000000", "key 0x0100 0x10 0x00000000",
    "key 0x0101 0x10 0xC0000000", "key 0x0100 0x12 0x00000000", "key 0x0105 0x12 0xC0000000",
};

// "cmd @Traskel.py" and one NUL, in hexadecimal.
const std::string kCommandHex = "636d642040547261736b656c2e707900";

// Binary mode keeps CR LF and zero bytes as they are, so the user's settings can be put back byte
// for byte.
std::string ReadFileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Compares whole lines: "window" is not found in a longer line that merely contains it.
bool HasLine(const std::vector<std::string>& lines, const std::string& wanted) {
    for (const std::string& line : lines) {
        if (line == wanted) {
            return true;
        }
    }
    return false;
}

class TraskelProcess : public ::testing::Test {
protected:
    // Leaves a known start whatever an earlier, aborted run left behind. The settings are saved
    // before they are removed, since TearDown has only this copy to restore.
    void SetUp() override {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        // The test's name and the process id keep the logs of different cases and runs apart. The
        // name of a parameterized case contains a slash, which makes one more folder level, hence
        // create_directories below.
        folder_ = fs::path(temp) /
                  ("traskel_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "_" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        std::error_code error;
        if (fs::is_regular_file(kSettingsFile, error)) {
            savedSettings_ = ReadFileBytes(kSettingsFile);
            hadSettings_ = true;
        }
        // remove_all also takes away a folder, which one of the bad-settings cases puts in the
        // file's place; with the error code, a missing file does not throw.
        fs::remove_all(kSettingsFile, error);
        SetEnvironmentVariableA("FAKE_TESK_OPTIONS", nullptr);
    }

    // Processes go first, then the settings, then the folder: the process ids of fakes that the
    // shell started are known only from the logs in that folder.
    void TearDown() override {
        for (auto& fake : fakes_) {
            fake->Terminate();
        }
        for (const std::string& log : startedLogs_) {
            // A fake started through the shell has no CChildProcess here, so its own "pid " line
            // identifies it: "pid 1234" gives 1234 after the four leading characters. A log
            // without such a line ends nothing.
            for (const std::string& line : LinesStartingWith(ReadLogLines(log), "pid ")) {
                TerminateProcessById(DWORD(std::stoul(line.substr(4))));
            }
        }
        SetEnvironmentVariableA("FAKE_TESK_OPTIONS", nullptr);
        std::error_code error;
        fs::remove_all(kSettingsFile, error);
        if (hadSettings_) {
            std::ofstream(kSettingsFile, std::ios::binary) << savedSettings_;
        }
        fs::remove_all(folder_, error);
    }

    std::string LogPath(const std::string& name) { return (folder_ / (name + ".log")).string(); }

    // Writes the bytes unchanged; in text mode Windows would turn the "\r\n" of the cases into
    // "\r\r\n". The parent folder may not exist yet on a fresh desktop.
    void WriteSettings(const std::string& bytes) {
        fs::create_directories(fs::path(kSettingsFile).parent_path());
        std::ofstream(kSettingsFile, std::ios::binary) << bytes;
    }

    // Starts a fake Tesk with `options` and waits until it shows what it was asked to show.
    std::string StartFake(const std::string& name, const std::string& options,
                          bool withService = true) {
        const std::string log = LogPath(name);
        fakes_.push_back(std::make_unique<CChildProcess>());
        std::string error;
        // The options are appended as they stand, so a caller must quote an option that contains
        // blanks. EXPECT is used because ASSERT cannot return from a function with a result.
        EXPECT_TRUE(
            fakes_.back()->Start("\"" + kFakeTesk + "\" \"--log=" + log + "\" " + options, &error))
            << error;
        const auto lines = WaitForLog(
            log,
            [&](const std::vector<std::string>& l) {
                // A fake started with --no-service must be waited for with withService false, or
                // the wait would run to its full bound.
                return HasLine(l, "window") && (!withService || HasLine(l, "service"));
            },
            kStartBound);
        EXPECT_TRUE(HasLine(lines, "window")) << name << " never showed its window";
        return log;
    }

    // A fake Tesk for the bridge to start through the shell: its options travel in the
    // environment, which the bridge and the shell pass on.
    std::string PrepareFakeForShell(const std::string& name, const std::string& options) {
        const std::string log = LogPath(name);
        // Registered before anything runs, so TearDown finds the fake even when the case fails
        // early.
        startedLogs_.push_back(log);
        // A bar separates the options in the variable, for example "--log=X|--window-delay=400".
        // Processes started from here on inherit it until TearDown clears it.
        SetEnvironmentVariableA("FAKE_TESK_OPTIONS", ("--log=" + log + "|" + options).c_str());
        WriteSettings("PATH = \"" + kFakeTesk + "\"\r\n");
        return log;
    }

    // Runs Traskel.exe to its end, pressing OK on any message box it shows; its exit code.
    DWORD RunTraskel() {
        CChildProcess traskel;
        std::string error;
        if (!traskel.Start("\"" + kTraskel + "\"", &error)) {
            ADD_FAILURE() << error;
            // No case expects this value, so a bridge that could not be started also fails the
            // caller's check of the code.
            return STILL_ACTIVE;
        }
        // The watcher has to run during the wait: a message box keeps Traskel from ending until
        // its OK button is pressed.
        CMessageBoxWatcher watcher(traskel.Id());
        const DWORD code = traskel.WaitForExit(kExitBound);
        // Stop comes before the reads because the caption and text are plain strings that the
        // watcher's thread fills; once it has ended they no longer change.
        watcher.Stop();
        boxSeen_ = watcher.Seen();
        boxCaption_ = watcher.Caption();
        boxText_ = watcher.Text();
        EXPECT_NE(code, DWORD(STILL_ACTIVE)) << "Traskel.exe did not end";
        return code;
    }

    fs::path folder_;
    // Held by pointer because CChildProcess cannot be copied or moved, which a growing vector
    // would need.
    std::vector<std::unique_ptr<CChildProcess>> fakes_;
    std::vector<std::string> startedLogs_;
    bool hadSettings_ = false;
    std::string savedSettings_;
    bool boxSeen_ = false;
    std::string boxCaption_;
    std::string boxText_;
};

// The settings name a usable fake as well, so an empty "unwanted" log shows that the running Tesk
// was preferred to starting another.
TEST_F(TraskelProcess, RunningTeskGetsTheKeysAndOneRequest) {
    // The configured Tesk would log here if it were started, which it must not be.
    const std::string unwanted = PrepareFakeForShell("unwanted", "");
    const std::string log = StartFake("tesk", "");
    EXPECT_EQ(RunTraskel(), 0u);
    EXPECT_FALSE(boxSeen_);
    EXPECT_TRUE(ReadLogLines(unwanted).empty()) << "a second Tesk was started";
    // Traskel has ended, so everything it posted or sent is in the fake's queue or log.
    const auto lines = WaitForLog(
        log, [](const auto& l) { return LinesStartingWith(l, "execute ").size() >= 1; },
        kStartBound);
    EXPECT_EQ(LinesStartingWith(lines, "key "), kKeyLines);
    EXPECT_EQ(LinesStartingWith(lines, "execute "),
              std::vector<std::string>{"execute accepted " + kCommandHex});
}

struct BadSettingsCase {
    const char* name;
    // "none" (no file), "file", "locked" (a file nobody may open) or "directory".
    const char* kind;
    // Written for "file" and "locked" only. A std::string with its own length can hold the zero
    // bytes of the binary case.
    std::string bytes;
};

// GoogleTest finds this by the argument's namespace and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const BadSettingsCase& c, std::ostream* out) {
    *out << c.name;
}

class TraskelBadSettings : public TraskelProcess,
                           public ::testing::WithParamInterface<BadSettingsCase> {};

TEST_P(TraskelBadSettings, ShowTheMessageAndEndWithCodeOne) {
    const BadSettingsCase& c = GetParam();
    HANDLE holder = INVALID_HANDLE_VALUE;
    // As a std::string, the comparisons below compare the text and not the pointers.
    const std::string kind = c.kind;
    if (kind == "file" || kind == "locked") {
        WriteSettings(c.bytes);
    } else if (kind == "directory") {
        fs::create_directories(kSettingsFile);
    }
    if (kind == "locked") {
        // Share mode 0 makes any other attempt to open the file fail while this handle is open. It
        // stays open for the whole run of Traskel and is closed before TearDown, which could not
        // delete the file otherwise.
        holder = CreateFileA(kSettingsFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    }
    // A Tesk that is running must not be woken: the flow ends before any search.
    const std::string log = StartFake("tesk", "");
    EXPECT_EQ(RunTraskel(), 1u) << c.name;
    if (holder != INVALID_HANDLE_VALUE) {
        CloseHandle(holder);
    }
    EXPECT_TRUE(boxSeen_) << c.name;
    EXPECT_EQ(boxCaption_, "GoZ ZBrush >>> Tesk") << c.name;
    EXPECT_EQ(boxText_, "Sorry, cannot launch Tesk.\nCannot find path to Tesk application.")
        << c.name;
    const auto lines = ReadLogLines(log);
    EXPECT_TRUE(LinesStartingWith(lines, "key ").empty()) << c.name;
    EXPECT_TRUE(LinesStartingWith(lines, "execute ").empty()) << c.name;
}

// Starts with a well-formed PATH line, so the bytes after it must be what spoils the file. As 37
// is odd, i * 37 + 1 passes through all 256 byte values in each 256 steps, zero included, and 2048
// steps do so eight times.
std::string Binary() {
    std::string bytes = "PATH = C:\\tesk.exe\r\n";
    for (int i = 0; i < 2048; ++i) {
        bytes += char(i * 37 + 1);
    }
    return bytes;
}

// Several files hold a PATH line that would do by itself. The "huge" one is 20 bytes over
// kGoZConfigMaxBytes, the length of its first line, and "PATHS" checks that a longer key is not
// taken for PATH.
INSTANTIATE_TEST_SUITE_P(
    Files, TraskelBadSettings,
    ::testing::Values(
        BadSettingsCase{"missing", "none", ""}, BadSettingsCase{"empty", "file", ""},
        BadSettingsCase{"no PATH line", "file", "NAME = Tesk\r\nPATHS = C:\\tesk.exe\r\n"},
        BadSettingsCase{"empty PATH", "file", "PATH = \"\"\r\n"},
        BadSettingsCase{"binary", "file", Binary()},
        BadSettingsCase{"huge", "file",
                        "PATH = C:\\tesk.exe\r\n" + std::string(kGoZConfigMaxBytes, ' ')},
        BadSettingsCase{"no line ends", "file", std::string(100000, '=')},
        BadSettingsCase{"unreadable", "locked", "PATH = C:\\tesk.exe\r\n"},
        BadSettingsCase{"directory", "directory", ""}),
    CaseName());
// The service comes up later than the window, 800 against 400, so a bridge that asked as soon as
// it saw the window would find no service.
TEST_F(TraskelProcess, ConfiguredTeskIsStartedAndAskedOnceItIsUp) {
    const std::string log =
        PrepareFakeForShell("started", "--window-delay=400|--service-delay=800");
    EXPECT_EQ(RunTraskel(), 0u);
    EXPECT_FALSE(boxSeen_);
    const auto lines = WaitForLog(
        log, [](const auto& l) { return LinesStartingWith(l, "execute ").size() >= 1; },
        kStartBound);
    // Stops here when nothing was logged, since lines.back() below needs at least one line.
    ASSERT_FALSE(LinesStartingWith(lines, "pid ").empty()) << "the fake Tesk was not started";
    EXPECT_EQ(LinesStartingWith(lines, "key "), kKeyLines);
    EXPECT_EQ(LinesStartingWith(lines, "execute "),
              std::vector<std::string>{"execute accepted " + kCommandHex});
    // The request is the last line, so it came after the keys and after the fake had reported its
    // service.
    EXPECT_EQ(lines.back(), "execute accepted " + kCommandHex);
}

TEST_F(TraskelProcess, BusyTeskIsAskedAgainUntilItTakesTheRequest) {
    // Some PATH must be given, as without one Traskel stops with its message box. This one need
    // not exist, because the running fake is found first.
    WriteSettings("PATH = C:\\nowhere\\tesk.exe\r\n");
    const std::string log = StartFake("tesk", "--busy=3");
    EXPECT_EQ(RunTraskel(), 0u);
    // Three busy answers and the accepted one make four lines; waiting for fewer could read the
    // log too early.
    const auto lines = WaitForLog(
        log, [](const auto& l) { return LinesStartingWith(l, "execute ").size() >= 4; },
        kStartBound);
    EXPECT_EQ(LinesStartingWith(lines, "execute "),
              (std::vector<std::string>{
                  "execute busy " + kCommandHex, "execute busy " + kCommandHex,
                  "execute busy " + kCommandHex, "execute accepted " + kCommandHex}));
}

// A refusal still ends with code 0. Traskel has ended before the log is read, so no second request
// can follow the one compared here.
TEST_F(TraskelProcess, RefusedRequestIsNeverRepeated) {
    WriteSettings("PATH = C:\\nowhere\\tesk.exe\r\n");
    const std::string log = StartFake("tesk", "--refuse");
    EXPECT_EQ(RunTraskel(), 0u);
    const auto lines = WaitForLog(
        log, [](const auto& l) { return LinesStartingWith(l, "execute ").size() >= 1; },
        kStartBound);
    EXPECT_EQ(LinesStartingWith(lines, "execute "),
              std::vector<std::string>{"execute refused " + kCommandHex});
}

// Each decoy differs from a real Tesk window in one respect: a child, an owned window, another
// class, or a title with a second dash or a second blank. Taking any of them for Tesk would send
// it the keys and leave the configured one unstarted.
TEST_F(TraskelProcess, DecoyWindowsAreSkippedAndTheRealTeskIsStarted) {
    const std::vector<std::string> decoys = {
        StartFake("child", "--child --no-service", false),
        StartFake("owned", "--owned --no-service", false),
        StartFake("notepad", "--class=Notepad --no-service", false),
        StartFake("two-dashes", "\"--title=A - B - Tesk\" --no-service", false),
        StartFake("two-blanks", "\"--title=x -  Tesk\" --no-service", false),
    };
    // Called after the decoys are up, so they do not inherit the options meant for the real one.
    const std::string log = PrepareFakeForShell("real", "--window-delay=300");
    EXPECT_EQ(RunTraskel(), 0u);
    const auto lines = WaitForLog(
        log, [](const auto& l) { return LinesStartingWith(l, "execute ").size() >= 1; },
        kStartBound);
    ASSERT_FALSE(LinesStartingWith(lines, "pid ").empty()) << "the real fake Tesk was not started";
    EXPECT_EQ(LinesStartingWith(lines, "key "), kKeyLines);
    EXPECT_EQ(LinesStartingWith(lines, "execute ").size(), 1u);
    for (const std::string& decoy : decoys) {
        EXPECT_TRUE(LinesStartingWith(ReadLogLines(decoy), "key ").empty()) << decoy;
    }
}

} // namespace
