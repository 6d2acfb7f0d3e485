#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Reader of the GoZ settings files that ZBrush keeps in the public folder: one "GoZ_Config.txt" per
// GoZ application, whose key PATH names the application's executable. The bridge only reads them.

// The folders of the GoZ tree, joined with one backslash and built once, at their first use (so
// that they are ready for other static objects too). The root is fixed, never taken from the
// environment, because ZBrush writes to exactly this place.
const std::string& GoZRootFolder();
const std::string& GoZApplicationsFolder();
constexpr char kGoZConfigFileName[] = "GoZ_Config.txt";

// Settings files are a few lines long; anything larger is not one, and is not read into memory.
constexpr std::size_t kGoZConfigMaxBytes = 1024 * 1024;

// `first` + "\" + `second`; if either is empty the join is a copy of the other.
std::string JoinGoZPath(const std::string& first, const std::string& second);

// The settings file of one application: applications folder + "\" + key + "\" + "GoZ_Config.txt".
std::string GoZConfigFilePath(const std::string& applicationsFolder,
                              const std::string& applicationKey);

// The value of `key` (compared without regard to ASCII case) on the first line that has it, without
// one enclosing pair of double quotes. Nothing when the file is missing, unreadable, empty, larger
// than kGoZConfigMaxBytes, holds NUL bytes (it is then no text file), has no such line, or the
// value is empty. `found`, when given, is false at the start and true once a line with the key was
// found, even when its value is empty.
[[nodiscard]] std::optional<std::string>
ReadConfigValue(const std::string& filePath, const std::string& key, bool* found = nullptr);

// The PATH value of one settings file with up to two enclosing pairs of double quotes removed, or
// nothing.
[[nodiscard]] std::optional<std::string> ReadApplicationPathFrom(const std::string& configFilePath);

// The PATH value of the settings file of `applicationKey` in the GoZ applications folder, or
// nothing.
[[nodiscard]] std::optional<std::string> ReadApplicationPath(const std::string& applicationKey);
