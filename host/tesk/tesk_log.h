#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace hqhost {

// The stand-in Tesk's event log: one line per event, appended and written through at once, so that
// a test or a person can read it while the program runs. Without a log file the events are lost;
// the program does its work all the same.
class TeskLog {
public:
    explicit TeskLog(const std::string& path);

    // One event; a line break inside `line` would split it, so each one becomes a blank.
    void Write(std::string line);
    // Each line of `text` as an event of its own, after `prefix` and a blank.
    void WriteLines(const std::string& prefix, const std::string& text);

private:
    // Null without a log file.
    std::unique_ptr<void, decltype(&CloseHandle)> file_{nullptr, &CloseHandle};
};

} // namespace hqhost
