/*
 * Answers the bridge's platform calls from a list of scripted windows and a counted clock instead
 * of a real desktop. Window queries look a handle up in that list, while calls with an effect
 * append a line of text to the journal, which Count searches by prefix. Sleep moves the clock on,
 * and the elapsed time decides which windows an enumeration shows and is handed to the script
 * answer.
 */
#include "tests/GoZ/fake_bridge_platform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// A line shorter than the prefix does not match, and an empty prefix counts every line. "post 1"
// also counts lines of window 12, so end the number with a blank.
int CFakeBridgePlatform::Count(const std::string& prefix) const {
    int count = 0;
    for (const std::string& line : journal) {
        count += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    }
    return count;
}

// Ignores the clock: a window outside its visible time still answers queries by handle. The
// pointer goes into `windows` and dies when that vector grows.
const FakeWindow* CFakeBridgePlatform::Find(HostWindow window) const {
    for (const FakeWindow& candidate : windows) {
        if (candidate.handle == window) {
            return &candidate;
        }
    }
    return nullptr;
}

void CFakeBridgePlatform::EnumerateTopLevelWindows(const std::function<bool(HostWindow)>& visit) {
    ++enumerations;
    // Read once, so a visitor that sleeps does not change what this pass shows. With appearsAfter
    // 100 and vanishesAfter 200, a window shows at 100 but not at 200.
    const std::uint32_t elapsed = Elapsed();
    for (const FakeWindow& window : windows) {
        if (elapsed >= window.appearsAfter && elapsed < window.vanishesAfter &&
            !visit(window.handle)) {
            return;
        }
    }
}

bool CFakeBridgePlatform::HasParent(HostWindow window) {
    const FakeWindow* found = Find(window);
    return found && found->child;
}

bool CFakeBridgePlatform::QueryTitle(HostWindow window, char* buffer, std::size_t size,
                                     unsigned timeoutMs) {
    const FakeWindow* found = Find(window);
    // Noted before the outcome is known, so failed queries are listed too.
    titleTimeouts.push_back(timeoutMs);
    if (!found || found->hangs) {
        // A window that did not answer leaves garbage behind.
        std::memset(buffer, 'x', size);
        return false;
    }
    if (found->unterminated) {
        std::memset(buffer, 'x', size);
        std::memcpy(buffer, found->title.data(), std::min(found->title.size(), size));
        return true;
    }
    // Like WM_GETTEXT: at most size - 1 bytes and a NUL.
    const std::size_t length = std::min(found->title.size(), size - 1);
    std::memcpy(buffer, found->title.data(), length);
    buffer[length] = '\0';
    return true;
}

bool CFakeBridgePlatform::QueryClassName(HostWindow window, char* buffer, std::size_t size) {
    const FakeWindow* found = Find(window);
    if (!found) {
        return false;
    }
    std::snprintf(buffer, size, "%s", found->className.c_str());
    return true;
}

void CFakeBridgePlatform::BringToTop(HostWindow window) {
    journal.push_back("top " + std::to_string(window));
}

void CFakeBridgePlatform::SetForeground(HostWindow window) {
    journal.push_back("foreground " + std::to_string(window));
}

void CFakeBridgePlatform::PostKeyMessage(HostWindow window, unsigned message, unsigned key,
                                         std::uint32_t lParam) {
    char line[64];
    std::snprintf(line, sizeof line, "post %u 0x%04X 0x%02X 0x%08X", unsigned(window), message, key,
                  unsigned(lParam));
    journal.push_back(line);
}

std::optional<std::string> CFakeBridgePlatform::ReadApplicationPath(const std::string& key) {
    journal.push_back("read " + key);
    return hostPath;
}

void CFakeBridgePlatform::ShowMessageBox(const char* caption, const char* text) {
    journal.push_back(std::string("message ") + caption + "|" + text);
}

void CFakeBridgePlatform::OpenWithShell(const std::string& path) {
    journal.push_back("open " + path);
}

void CFakeBridgePlatform::Sleep(std::uint32_t milliseconds) {
    journal.push_back("sleep " + std::to_string(milliseconds));
    // May wrap past 32 bits: from 0xFFFFFFF0, sleeping 32 gives 0x10, and Elapsed still yields 32.
    now_ += milliseconds;
}

bool CFakeBridgePlatform::RunHostScript(const char* scriptName) {
    ++scriptAttempts;
    journal.push_back(std::string("script ") + scriptName);
    return scriptAnswer(scriptAttempts, Elapsed());
}
