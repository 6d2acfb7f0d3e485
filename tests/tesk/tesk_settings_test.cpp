// The stand-in Tesk's settings file: its keys, paths counted from the file's own folder, the
// defaults a missing file or a bad value leaves, and keys it does not know.

#include "host/tesk/tesk_settings.h"

#include "tests/io/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Every setting as one line each, so that a case shows all that it changed or left.
std::string Shown(const hqhost::TeskSettings& settings) {
    return "found " + std::to_string(settings.fileFound) + "\nlog " + settings.log + "\nscene " +
           settings.scene + "\nmodule " + settings.module + "\nroot " + settings.root + "\ntitle " +
           settings.title + "\nidle " + std::to_string(settings.idleSeconds) + "\n";
}

struct Expected {
    bool found = true;
    std::string log = "tesk.log";
    std::string scene = "received.json";
    std::string module;
    std::string root;
    std::string title = "Untitled - Tesk";
    unsigned idle = 600;
};

TEST(TeskSettings, KeysPathsFromTheSettingsFolderDefaultsAndUnknownKeys) {
    TempFolder temp;
    // Where the settings file lives, below the test's folder, so that a path counted from
    // anywhere else (the current folder, the program's) shows.
    const fs::path folder = temp.Folder() / "settings here";
    fs::create_directories(folder);
    const fs::path absolute = temp.Folder().root_path() / "elsewhere" / "tesk.log";
    const std::string absoluteLog = absolute.string();
    const auto here = [&](const std::string& path) { return (folder / path).string(); };

    const struct {
        const char* what;
        const char* text; // null: no settings file
        Expected expected;
    } cases[] = {
        {"no file: every default, the paths beside where it would be",
         nullptr,
         {false, "tesk.log", "received.json", "", "", "Untitled - Tesk", 600}},
        {"an empty file", "", {}},
        {"every key, relative paths",
         "LOG = logs/events.log\r\nSCENE = out/scene.json\r\nMODULE = mods/quillet.hq\r\n"
         "ROOT = Pixologic\r\nTITLE = Bust - Tesk\r\nIDLE = 30\r\n",
         {true, "logs/events.log", "out/scene.json", "mods/quillet.hq", "Pixologic", "Bust - Tesk",
          30}},
        {"keys in any case, quoted values, LF line ends",
         "log = \"my log.txt\"\nScene = \"a b.json\"\ntitle = \"Untitled - Tesk 2\"\n",
         {true, "my log.txt", "a b.json", "", "", "Untitled - Tesk 2", 600}},
        {"empty values keep the defaults", "LOG =\r\nSCENE = \"\"\r\nMODULE =\r\nTITLE =\r\n", {}},
        {"the first line of a key counts",
         "IDLE = 5\r\nIDLE = 7\r\n",
         {true, "tesk.log", "received.json", "", "", "Untitled - Tesk", 5}},
        {"unknown keys are passed over",
         "COLOUR = red\r\nLOGFILE = x.log\r\nPATH = C:\\Tesk\\Tesk.exe\r\n",
         {}},
        {"the longest idle time, a day",
         "IDLE = 86400\r\n",
         {true, "tesk.log", "received.json", "", "", "Untitled - Tesk", 86400}},
    };
    for (const auto& c : cases) {
        const fs::path file = folder / "tesk_settings.txt";
        fs::remove(file);
        if (c.text != nullptr) {
            (void)temp.Write("settings here/tesk_settings.txt", TextBytes(c.text));
        }
        const hqhost::TeskSettings settings = hqhost::ReadTeskSettings(file.string());
        hqhost::TeskSettings expected;
        expected.fileFound = c.expected.found;
        expected.log = here(c.expected.log);
        expected.scene = here(c.expected.scene);
        expected.module = c.expected.module.empty() ? "" : here(c.expected.module);
        expected.root = c.expected.root.empty() ? "" : here(c.expected.root);
        expected.title = c.expected.title;
        expected.idleSeconds = c.expected.idle;
        EXPECT_EQ(settings.file, file.string()) << c.what;
        EXPECT_EQ(Shown(settings), Shown(expected)) << c.what;
    }

    // An absolute path is taken as it stands.
    (void)temp.Write("settings here/tesk_settings.txt",
                     TextBytes("LOG = " + absoluteLog + "\r\nROOT = " + absoluteLog + "\r\n"));
    const hqhost::TeskSettings settings =
        hqhost::ReadTeskSettings((folder / "tesk_settings.txt").string());
    EXPECT_EQ(settings.log, absoluteLog);
    EXPECT_EQ(settings.root, absoluteLog);
}

// An idle time that is not a whole number of seconds from 1 to a day keeps the default, rather
// than a program that quits at once or never.
TEST(TeskSettings, AnIdleTimeThatIsNotAWholeNumberOfSecondsKeepsTheDefault) {
    TempFolder temp;
    for (const char* idle : {"0", "-5", "abc", "10s", "1.5", "86401", "99999999999999999999"}) {
        const std::string file =
            temp.Write("tesk_settings.txt", TextBytes(std::string("IDLE = ") + idle + "\r\n"));
        EXPECT_EQ(hqhost::ReadTeskSettings(file).idleSeconds, 600u) << idle;
    }
}

TEST(TeskSettings, TheFileIsTheOneTheEnvironmentNamesElseTheOneBesideTheProgram) {
    const fs::path program = fs::path("C:") / "Program Files" / "Tesk";
    EXPECT_EQ(hqhost::TeskSettingsPath("D:/mine.txt", program.string()), "D:/mine.txt");
    EXPECT_EQ(hqhost::TeskSettingsPath("", program.string()),
              (program / "tesk_settings.txt").string());
}

} // namespace
