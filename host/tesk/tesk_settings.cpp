#include "host/tesk/tesk_settings.h"

#include "apps/GoZ/goz_config.h"

#include <cstdlib>
#include <filesystem>

namespace hqhost {

namespace {

// `value` as a path from `folder` when it is relative; an empty value gives `fallback` there, or
// stays empty without one.
std::string PathFrom(const std::filesystem::path& folder, const std::string& value,
                     const std::string& fallback = "") {
    if (value.empty() && fallback.empty()) {
        return std::string();
    }
    const std::filesystem::path path(value.empty() ? fallback : value);
    return (path.is_absolute() ? path : folder / path).string();
}

} // namespace

std::string TeskSettingsPath(const std::string& fromEnvironment, const std::string& programFolder) {
    return !fromEnvironment.empty()
               ? fromEnvironment
               : (std::filesystem::path(programFolder) / kTeskSettingsFileName).string();
}

TeskSettings ReadTeskSettings(const std::string& path) {
    TeskSettings settings;
    settings.file = path;
    std::error_code error;
    settings.fileFound = std::filesystem::is_regular_file(path, error);
    const auto value = [&](const char* key) { return ReadConfigValue(path, key).value_or(""); };
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    settings.log = PathFrom(folder, value("LOG"), "tesk.log");
    settings.scene = PathFrom(folder, value("SCENE"), "received.json");
    settings.module = PathFrom(folder, value("MODULE"));
    settings.root = PathFrom(folder, value("ROOT"));
    if (const std::string title = value("TITLE"); !title.empty()) {
        settings.title = title;
    }
    const std::string idle = value("IDLE");
    char* end = nullptr;
    const unsigned long seconds = std::strtoul(idle.c_str(), &end, 10);
    if (!idle.empty() && *end == '\0' && idle[0] != '-' && seconds > 0 && seconds <= 86400) {
        settings.idleSeconds = unsigned(seconds);
    }
    return settings;
}

} // namespace hqhost
