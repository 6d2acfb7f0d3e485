#include "host/tesk/tesk_log.h"

namespace hqhost {

TeskLog::TeskLog(const std::string& path) {
    // Appending keeps the events of earlier runs, as a log of a long-lived program does.
    file_ = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TeskLog::~TeskLog() {
    if (IsOpen()) {
        CloseHandle(file_);
    }
}

void TeskLog::Write(std::string line) {
    if (!IsOpen()) {
        return;
    }
    for (char& c : line) {
        c = c == '\r' || c == '\n' ? ' ' : c;
    }
    line += "\n";
    DWORD written = 0;
    // A log that cannot be written loses the event; the program goes on with its work.
    (void)WriteFile(file_, line.data(), DWORD(line.size()), &written, nullptr);
}

void TeskLog::WriteLines(const std::string& prefix, const std::string& text) {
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
        Write(prefix + " " + line);
        start = end + 1;
    }
}

} // namespace hqhost
