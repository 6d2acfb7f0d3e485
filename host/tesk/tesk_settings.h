#pragma once

#include <string>

namespace hqhost {

// The stand-in Tesk's settings. The bridge starts it without arguments, so they come from a file:
// the one that the environment variable TESK_SETTINGS names, else "tesk_settings.txt" beside
// Tesk.exe. The file holds lines of "key = value", read like ZBrush's own settings files (keys
// without regard to case, a value in double quotes taken without them); a relative path is taken
// from the settings file's folder. A missing file leaves every setting at its default.
struct TeskSettings {
    // The settings file that was read (or looked for).
    std::string file;
    bool fileFound = false;
    // LOG: the event log, one line per event; default "tesk.log" beside the settings file.
    std::string log;
    // SCENE: the scene file that a receive writes; default "received.json" beside the settings.
    std::string scene;
    // MODULE: the plug-in module; empty for quillet.hq beside Tesk.exe.
    std::string module;
    // ROOT: the folder that stands for ZBrush's public folder; empty for that folder itself.
    std::string root;
    // TITLE: the main window's title; the bridge looks for " - Tesk" after the first word.
    std::string title = "Untitled - Tesk";
    // IDLE: seconds without a request after which the program quits by itself.
    unsigned idleSeconds = 600;
};

// The environment variable that names the settings file.
constexpr char kTeskSettingsVariable[] = "TESK_SETTINGS";
// The settings file's name beside the program when the variable is not set.
constexpr char kTeskSettingsFileName[] = "tesk_settings.txt";

// The settings file to read: `fromEnvironment` when it is not empty, else kTeskSettingsFileName in
// `programFolder`.
std::string TeskSettingsPath(const std::string& fromEnvironment, const std::string& programFolder);

// Reads the settings file at `path`. An IDLE value that is not a whole number of seconds, or is
// 0, keeps the default.
TeskSettings ReadTeskSettings(const std::string& path);

} // namespace hqhost
