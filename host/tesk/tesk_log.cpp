#include "host/tesk/tesk_log.h"

#include <sstream>

namespace hqhost {

TeskLog::TeskLog(const std::string& path) {
    // Appending keeps the events of earlier runs, as a log of a long-lived program does.
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        file_.reset(file);
    }
}

void TeskLog::Write(std::string line) {
    if (!file_) {
        return;
    }
    for (char& c : line) {
        c = c == '\r' || c == '\n' ? ' ' : c;
    }
    line += "\n";
    DWORD written = 0;
    // A log that cannot be written loses the event; the program goes on with its work.
    (void)WriteFile(file_.get(), line.data(), DWORD(line.size()), &written, nullptr);
}

void TeskLog::WriteLines(const std::string& prefix, const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        Write(prefix + " " + line);
    }
}

} // namespace hqhost
