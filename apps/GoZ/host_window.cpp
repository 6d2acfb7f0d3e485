/*
 * Picks the host's main window out of the desktop by parent, title and class name, in that order.
 * The search hands each enumerated window to the window test and stops at the first match. The
 * parent test comes first because it spares child and owned windows the title query, which can
 * wait on another process.
 */
#include "apps/GoZ/host_window.h"

#include <cstring>

namespace {

const char kTitleMarker[] = " - tesk";
const char* const kHostClassNames[] = {"WMgrBasic", "QWidget", "Qt5152QWindowIcon"};

unsigned char UpperByte(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

} // namespace

// A shorter string sorts first, since its NUL differs from the other's byte: "ab" against "ABC"
// ends at 0 < 'C' and gives -1.
int CompareNoCase(const char* first, const char* second, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char a = UpperByte(first[i]);
        const unsigned char b = UpperByte(second[i]);
        if (a != b) {
            return a < b ? -1 : 1;
        }
        if (a == 0) {
            break;
        }
    }
    return 0;
}

bool IsHostWindowTitle(const char* title) {
    // Only the first separator counts, so in "A - B - Tesk" the comparison starts at " - B" and
    // fails.
    const char* dash = std::strstr(title, " - ");
    if (!dash) {
        return false;
    }
    const std::size_t markerLength = sizeof kTitleMarker - 1;
    return std::strlen(dash) >= markerLength &&
           CompareNoCase(dash, kTitleMarker, markerLength) == 0;
}

bool IsHostWindowClass(const char* className) {
    for (const char* name : kHostClassNames) {
        if (CompareNoCase(className, name) == 0) {
            return true;
        }
    }
    return false;
}

bool IsHostWindow(CWindowSystem& windows, HostWindow window) {
    if (windows.HasParent(window)) {
        return false;
    }
    // Zero-filled and terminated by hand: a window answers the title query with whatever it likes.
    char text[kWindowTextBufferSize] = {};
    if (!windows.QueryTitle(window, text, sizeof text, kTitleQueryTimeoutMs)) {
        text[0] = '\0';
    }
    text[sizeof text - 1] = '\0';
    if (!IsHostWindowTitle(text)) {
        return false;
    }
    // One buffer serves both queries, so the title is wiped before the class name is read.
    std::memset(text, 0, sizeof text);
    if (!windows.QueryClassName(window, text, sizeof text)) {
        return false;
    }
    text[sizeof text - 1] = '\0';
    return IsHostWindowClass(text);
}

HostWindow FindHostWindow(CWindowSystem& windows) {
    HostWindow found = 0;
    windows.EnumerateTopLevelWindows([&](HostWindow window) {
        if (IsHostWindow(windows, window)) {
            found = window;
            // Answering false ends the enumeration, which keeps a later match from replacing this
            // one.
            return false;
        }
        return true;
    });
    return found;
}
