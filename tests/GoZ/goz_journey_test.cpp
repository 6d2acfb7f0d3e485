#include "apps/GoZ/goz_config.h"
#include "tests/GoZ/process_harness.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

// The whole journey as an artist makes it, with real processes on a real (Wine) desktop: ZBrush's
// public folder as a send of three subtools leaves it, Traskel.exe started as ZBrush starts it,
// the stand-in Tesk that it starts receiving all three through quillet.hq, a send back through
// hqhost.exe, and ZBrush's receiver (a stand-in of this test) started by it. The bridge reads
// the fixed public folder, so the fixture moves whatever is there aside and puts it back.

namespace fs = std::filesystem;

namespace {

const std::string kTraskel = WindowsPath(TRASKEL_EXE);
const std::string kTesk = WindowsPath(TESK_EXE);
const std::string kHqhost = WindowsPath(HQHOST_EXE);
const fs::path kReceiver = WindowsPath(FAKE_RECEIVER_EXE);
const fs::path kSubtools = WindowsPath(SENT_SUBTOOLS_DIR);
const std::string kRoot = GoZRootFolder();
const std::string kProjectFolder = kRoot + "\\GoZProjects\\Default";

// Each step takes a second or two when things work; the bounds only stop a broken run.
constexpr DWORD kStepBound = 120000;
constexpr DWORD kQuitBound = 30000;
// A receive of this many subtools takes longer than a few DDE requests.
constexpr int kManySubtools = 1000;

// The subtools in the order ZBrush lists them, and their images.
const std::vector<std::string> kSubtoolNames = {"Head", "Helmet", "Visor Left"};
const std::vector<std::string> kImages = {"Helmet_diffuse.png", "Helmet_normal.png",
                                          "Helmet_displace.png"};

std::string ReadFileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The lines of a text with CR LF or LF ends; a last line end gives no empty line after it.
std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::set<std::string> FolderEntries(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += "  " + line + "\n";
    }
    return text;
}

// The blocks of a GoZ file, one line each (identifier, count and, for a text block, its text), so
// that a file that came back changed shows where.
std::string GoZBlocks(const std::string& bytes) {
    std::string text;
    const auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    };
    for (std::size_t at = 32; at + 16 <= bytes.size();) {
        const std::uint32_t id = word(at);
        const std::uint32_t length = word(at + 4);
        text += "  block " + std::to_string(id) + " count " + std::to_string(word(at + 8));
        const std::set<std::uint32_t> texts = {1, 2, 45001, 50001, 55001};
        if (texts.count(id) && length > 16 && at + length <= bytes.size()) {
            text += " \"" + std::string(bytes.c_str() + at + 16) + "\"";
        }
        text += "\n";
        if (id == 0 || length < 16) {
            break;
        }
        at += length;
    }
    return text;
}

bool HasLineStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    return !LinesStartingWith(lines, prefix).empty();
}

class GoZJourney : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        const std::string id = std::to_string(GetCurrentProcessId());
        folder_ = fs::path(temp) / ("goz_journey_" + id);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        saved_ = kRoot + ".saved_" + id;
        std::error_code error;
        if (fs::exists(kRoot, error)) {
            fs::rename(kRoot, saved_);
        }
        teskLog_ = (folder_ / "tesk.log").string();
        receiverLog_ = (folder_ / "receiver.log").string();
        scene_ = (folder_ / "received.json").string();
        SetEnvironmentVariableA("TESK_SETTINGS", (folder_ / "tesk_settings.txt").string().c_str());
        SetEnvironmentVariableA("FAKE_RECEIVER_LOG", receiverLog_.c_str());
    }

    void TearDown() override {
        // Only the programs this test started: the ones that wrote their process ids to its logs.
        for (const std::string& log : {teskLog_, receiverLog_}) {
            for (const std::string& line : LinesStartingWith(ReadLogLines(log), "pid ")) {
                TerminateProcessById(DWORD(std::stoul(line.substr(4))));
            }
        }
        SetEnvironmentVariableA("TESK_SETTINGS", nullptr);
        SetEnvironmentVariableA("FAKE_RECEIVER_LOG", nullptr);
        std::error_code error;
        fs::remove_all(kRoot, error);
        if (fs::exists(saved_, error)) {
            fs::rename(saved_, kRoot, error);
        }
        fs::remove_all(folder_, error);
    }

    void WriteTeskSettings(const std::string& more = "", unsigned idleSeconds = 300) {
        WriteFileBytes(folder_ / "tesk_settings.txt",
                       "LOG = " + teskLog_ + "\r\nSCENE = \"" + scene_ +
                           "\"\r\nidle=" + std::to_string(idleSeconds) + "\r\n" + more);
    }

    // Starts the stand-in Tesk as a person would, and waits until it offers its service.
    void StartTesk() {
        std::string error;
        ASSERT_TRUE(tesk_.Start("\"" + kTesk + "\"", &error)) << error;
        const auto lines = WaitForLog(
            teskLog_, [](const auto& l) { return HasLineStartingWith(l, "service "); }, kStepBound);
        ASSERT_TRUE(HasLineStartingWith(lines, "service ")) << Joined(lines);
    }

    // The public folder as ZBrush leaves it after sending the three subtools to Tesk.
    void WriteZBrushSend() {
        for (const std::string& name : kSubtoolNames) {
            fs::create_directories(kProjectFolder);
            fs::copy_file(kSubtools / (name + ".GoZ"), kProjectFolder + "\\" + name + ".GoZ");
        }
        for (const std::string& image : kImages) {
            fs::copy_file(kSubtools / image, kProjectFolder + "\\" + image);
        }
        std::string list;
        for (const std::string& name : kSubtoolNames) {
            list += kProjectFolder + "\\" + name + "\r\n";
        }
        WriteFileBytes(kRoot + "\\GoZBrush\\GoZ_ObjectList.txt", list);
        WriteFileBytes(GoZConfigFilePath(GoZApplicationsFolder(), "TeskKit"),
                       "PATH = \"" + kTesk + "\"\r\n");
        fs::copy_file(kReceiver, kRoot + "\\GoZBrush\\GoZBrushFromApp.exe");
    }

    std::vector<std::string> WaitForReceiveEnd() {
        return WaitForLog(
            teskLog_, [](const auto& l) { return HasLineStartingWith(l, "receive end: "); },
            kStepBound);
    }

    // The Tesk process that the log names, or 0.
    DWORD TeskProcessId() {
        const auto pids = LinesStartingWith(ReadLogLines(teskLog_), "pid ");
        return pids.empty() ? 0 : DWORD(std::stoul(pids.front().substr(4)));
    }

    fs::path folder_;
    std::string saved_;
    std::string teskLog_;
    std::string receiverLog_;
    std::string scene_;
    CChildProcess tesk_;
};

TEST_F(GoZJourney, ThreeSubtoolsTravelToTeskAndBackUnchanged) {
    WriteTeskSettings();
    WriteZBrushSend();

    // ZBrush starts the bridge without arguments; the bridge starts Tesk from GoZ_Config.txt.
    CChildProcess traskel;
    std::string error;
    ASSERT_TRUE(traskel.Start("\"" + kTraskel + "\"", &error)) << error;
    EXPECT_EQ(traskel.WaitForExit(kStepBound), 0u) << "Traskel.exe did not end with exit code 0";

    const auto received = WaitForReceiveEnd();
    ASSERT_TRUE(HasLineStartingWith(received, "receive end: ")) << Joined(received);
    EXPECT_EQ(LinesStartingWith(received, "execute "),
              std::vector<std::string>{"execute \"cmd @Traskel.py\" accepted"});
    EXPECT_EQ(LinesStartingWith(received, "receive end: "),
              std::vector<std::string>{"receive end: status 0"})
        << Joined(received);
    EXPECT_EQ(LinesStartingWith(received, "err "), std::vector<std::string>{}) << Joined(received);

    // One mesh item per subtool, in the order of the list, under the names ZBrush gave them.
    std::vector<std::string> meshes;
    const auto scene = nlohmann::json::parse(ReadFileBytes(scene_), nullptr, false);
    ASSERT_FALSE(scene.is_discarded()) << scene_ << " is no JSON scene file";
    for (const auto& item : scene.at("items")) {
        if (item.at("type") == "mesh") {
            meshes.push_back(item.at("name").get<std::string>());
        }
    }
    EXPECT_EQ(meshes,
              (std::vector<std::string>{"GoZMesh_Head", "GoZMesh_Helmet", "GoZMesh_Visor Left"}));

    // The send back writes over what ZBrush sent, then starts ZBrush's receiver.
    fs::remove(kRoot + "\\GoZBrush\\GoZ_ObjectList.txt");
    for (const std::string& name : kSubtoolNames) {
        fs::remove(kProjectFolder + "\\" + name + ".GoZ");
    }
    CChildProcess send;
    const std::string sendOutput = (folder_ / "send.txt").string();
    ASSERT_TRUE(send.Start("\"" + kHqhost + "\" goz send \"" + scene_ + "\"", &error, sendOutput))
        << error;
    EXPECT_EQ(send.WaitForExit(kStepBound), 0u) << ReadFileBytes(sendOutput);

    const auto receiver = WaitForLog(
        receiverLog_, [](const auto& l) { return HasLineStartingWith(l, "end"); }, kStepBound);
    ASSERT_TRUE(HasLineStartingWith(receiver, "end")) << "the receiver did not run\n"
                                                      << ReadFileBytes(sendOutput);
    EXPECT_EQ(LinesStartingWith(receiver, "pid ").size(), 1u) << Joined(receiver);

    // What the receiver found when it started, and what ZBrush finds afterwards: the list, every
    // file complete, a .ztn beside each, and nothing half-written left over.
    std::vector<std::string> listed;
    std::vector<std::string> files;
    for (const std::string& name : kSubtoolNames) {
        const std::string object = kProjectFolder + "\\" + name;
        const std::string expected = ReadFileBytes(kSubtools / (name + ".GoZ"));
        listed.push_back("list " + object);
        files.push_back("file " + std::to_string(expected.size()) + " " + object + ".GoZ");
        const std::string returned = ReadFileBytes(object + ".GoZ");
        EXPECT_TRUE(returned == expected)
            << name << ".GoZ: the mesh, its name or its data came back changed; the blocks:\n"
            << GoZBlocks(returned) << "instead of\n"
            << GoZBlocks(expected);
        std::string ztn = ReadFileBytes(object + ".ztn");
        ztn.erase(ztn.find_last_not_of(std::string("\r\n\0 ", 4)) + 1);
        EXPECT_EQ(ztn, object) << name << ".ztn";
    }
    EXPECT_EQ(LinesStartingWith(receiver, "list "), listed);
    EXPECT_EQ(LinesStartingWith(receiver, "file "), files);
    EXPECT_EQ(TextLines(ReadFileBytes(kRoot + "\\GoZBrush\\GoZ_ObjectList.txt")), [&] {
        std::vector<std::string> paths;
        for (const std::string& line : listed) {
            paths.push_back(line.substr(5));
        }
        return paths;
    }());
    EXPECT_EQ(FolderEntries(kProjectFolder),
              (std::set<std::string>{"Head.GoZ", "Head.ztn", "Helmet.GoZ", "Helmet.ztn",
                                     "Helmet_diffuse.png", "Helmet_displace.png",
                                     "Helmet_normal.png", "Visor Left.GoZ", "Visor Left.ztn"}));
    EXPECT_EQ(FolderEntries(kRoot + "\\GoZBrush"),
              (std::set<std::string>{"GoZ_ObjectList.txt", "GoZBrushFromApp.exe"}));

    // Tesk was started by the shell, not by this test: it is asked to quit and must go.
    const DWORD teskId = TeskProcessId();
    EXPECT_EQ(DdeExecute("quit", 5000), "accepted");
    EXPECT_TRUE(WaitForProcessById(teskId, kQuitBound)) << "Tesk did not quit when asked";
    EXPECT_TRUE(HasLineStartingWith(ReadLogLines(teskLog_), "quit request"));
}

TEST_F(GoZJourney, TeskRefusesOtherScriptsAndReportsAReceiveThatFails) {
    // An empty folder stands for the public folder: there is no list to receive.
    fs::create_directories(folder_ / "empty");
    WriteTeskSettings("ROOT = empty\r\n");
    StartTesk();
    EXPECT_EQ(DdeExecute("cmd @Other.py", 5000), "refused");
    EXPECT_EQ(DdeExecute("cmd @Traskel.py", 5000), "accepted");
    const auto lines = WaitForReceiveEnd();
    EXPECT_EQ(LinesStartingWith(lines, "execute "),
              (std::vector<std::string>{"execute \"cmd @Other.py\" refused",
                                        "execute \"cmd @Traskel.py\" accepted"}));
    EXPECT_EQ(LinesStartingWith(lines, "receive end: "),
              std::vector<std::string>{"receive end: status 1"})
        << Joined(lines);
    const auto errors = LinesStartingWith(lines, "err ");
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                            [](const std::string& line) {
                                return line.find("GoZ_ObjectList.txt") != std::string::npos;
                            }))
        << "the failure does not name the list\n"
        << Joined(lines);
    EXPECT_FALSE(fs::exists(folder_ / "empty" / "GoZBrush")) << "a receive wrote into the root";
    // Still there for the next request.
    EXPECT_EQ(DdeExecute("quit", 5000), "accepted");
    EXPECT_NE(tesk_.WaitForExit(kQuitBound), DWORD(STILL_ACTIVE));
}

TEST_F(GoZJourney, TeskReceivesThroughTheModuleItsSettingsName) {
    WriteZBrushSend();
    WriteTeskSettings("MODULE = elsewhere\\quillet.hq\r\n");
    StartTesk();
    EXPECT_EQ(DdeExecute("cmd @Traskel.py", 5000), "accepted");
    const auto lines = WaitForReceiveEnd();
    EXPECT_EQ(LinesStartingWith(lines, "receive end: "),
              std::vector<std::string>{"receive end: status 1"})
        << Joined(lines);
    const std::string module = (folder_ / "elsewhere" / "quillet.hq").string();
    const auto errors = LinesStartingWith(lines, "err ");
    EXPECT_TRUE(std::any_of(
        errors.begin(), errors.end(),
        [&](const std::string& line) { return line.find(module) != std::string::npos; }))
        << "the failure does not name " << module << "\n"
        << Joined(lines);
    EXPECT_EQ(DdeExecute("quit", 5000), "accepted");
    EXPECT_NE(tesk_.WaitForExit(kQuitBound), DWORD(STILL_ACTIVE));
}

TEST_F(GoZJourney, TeskAnswersBusyWhileItReceivesAndQuitsOnceItIsDone) {
    // Enough subtools that the receive is still running when the next requests come.
    const fs::path root = folder_ / "root";
    const fs::path project = root / "GoZProjects" / "Default";
    fs::create_directories(project);
    std::string list;
    for (int i = 0; i < kManySubtools; ++i) {
        const std::string name = "Head" + std::to_string(i);
        fs::copy_file(kSubtools / "Head.GoZ", project / (name + ".GoZ"));
        list += kProjectFolder + "\\" + name + "\r\n";
    }
    WriteFileBytes(root / "GoZBrush" / "GoZ_ObjectList.txt", list);
    WriteTeskSettings("ROOT = root\r\n");
    StartTesk();
    EXPECT_EQ(DdeExecute("cmd @Traskel.py", 5000), "accepted");
    EXPECT_EQ(DdeExecute("cmd @Traskel.py", 5000), "busy");
    EXPECT_EQ(DdeExecute("quit", 5000), "accepted");
    EXPECT_EQ(tesk_.WaitForExit(kStepBound), 0u);
    std::vector<std::string> events;
    for (const std::string& line : ReadLogLines(teskLog_)) {
        if (line.rfind("execute ", 0) == 0 || line.rfind("receive end: ", 0) == 0 ||
            line.rfind("quit ", 0) == 0) {
            events.push_back(line);
        }
    }
    EXPECT_EQ(events, (std::vector<std::string>{
                          "execute \"cmd @Traskel.py\" accepted",
                          "execute \"cmd @Traskel.py\" busy",
                          "execute \"quit\" accepted",
                          "quit request: after the receive",
                          "receive end: status 0",
                          "quit request",
                      }))
        << Joined(ReadLogLines(teskLog_));
}

struct QuitCase {
    const char* name;
    // "request" (DDE "quit"), "close" (WM_CLOSE to the window) or "idle" (nothing).
    const char* how;
};

void PrintTo(const QuitCase& c, std::ostream* out) {
    *out << c.name;
}

class TeskQuits : public GoZJourney, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(TeskQuits, AndLogsWhy) {
    const std::string how = GetParam().how;
    WriteTeskSettings("", how == "idle" ? 1 : 300);
    StartTesk();
    if (how == "request") {
        EXPECT_EQ(DdeExecute("quit", 5000), "accepted");
    } else if (how == "close") {
        HWND window = FindWindowA("WMgrBasic", "Untitled - Tesk");
        ASSERT_NE(window, nullptr);
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(tesk_.WaitForExit(kQuitBound), 0u) << GetParam().name;
    EXPECT_EQ(LinesStartingWith(ReadLogLines(teskLog_), "quit "),
              std::vector<std::string>{"quit " + how});
}

INSTANTIATE_TEST_SUITE_P(Ways, TeskQuits,
                         ::testing::Values(QuitCase{"when asked over DDE", "request"},
                                           QuitCase{"when its window is closed", "close"},
                                           QuitCase{"after its idle time", "idle"}),
                         CaseName());

} // namespace
