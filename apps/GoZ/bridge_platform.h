#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The seam between the bridge's logic and Windows. The logic sees windows as opaque handles and the
// clock as a 32-bit millisecond count; the Windows build implements this over the window manager,
// the shell and DDEML, and the unit tests over a fake desktop with a fake clock.

// A top-level window; 0 is no window.
using HostWindow = std::uintptr_t;

// The window messages and virtual keys that the bridge posts, with the values Windows gives them.
constexpr unsigned kMessageKeyDown = 0x0100;  // WM_KEYDOWN
constexpr unsigned kMessageKeyUp = 0x0101;    // WM_KEYUP
constexpr unsigned kMessageSysKeyUp = 0x0105; // WM_SYSKEYUP
constexpr unsigned kKeyShift = 0x10;          // VK_SHIFT
constexpr unsigned kKeyControl = 0x11;        // VK_CONTROL
constexpr unsigned kKeyMenu = 0x12;           // VK_MENU (Alt)

class CWindowSystem {
public:
    virtual ~CWindowSystem() = default;

    // Calls `visit` for each top-level window of the calling thread's desktop, in the order the
    // system lists them, until `visit` answers false.
    virtual void EnumerateTopLevelWindows(const std::function<bool(HostWindow)>& visit) = 0;
    // True when the window has a parent window.
    virtual bool HasParent(HostWindow window) = 0;
    // Asks the window for its title (WM_GETTEXT, given up after `timeoutMs` or when the window
    // hangs) into `buffer` of `size` bytes. False when the window did not answer; the buffer's
    // contents are then undefined.
    [[nodiscard]] virtual bool QueryTitle(HostWindow window, char* buffer, std::size_t size,
                                          unsigned timeoutMs) = 0;
    // The window's class name into `buffer` of `size` bytes; false when the query failed.
    [[nodiscard]] virtual bool QueryClassName(HostWindow window, char* buffer,
                                              std::size_t size) = 0;
    // Raising and focusing a window; failures are of no interest to the bridge.
    virtual void BringToTop(HostWindow window) = 0;
    virtual void SetForeground(HostWindow window) = 0;
    // Posts (never sends) a keyboard message to the window.
    virtual void PostKeyMessage(HostWindow window, unsigned message, unsigned key,
                                std::uint32_t lParam) = 0;
};

class CBridgePlatform : public CWindowSystem {
public:
    // The configured path of an application's executable (the GoZ settings reader), or nothing.
    [[nodiscard]] virtual std::optional<std::string>
    ReadApplicationPath(const std::string& applicationKey) = 0;
    // A message box with no owner and only an OK button; returns when the user closed it.
    virtual void ShowMessageBox(const char* caption, const char* text) = 0;
    // Opens `path` through the shell (verb "open", no parameters, shown normally); the outcome is
    // not reported, since the bridge learns of a started Tesk only by its window.
    virtual void OpenWithShell(const std::string& path) = 0;
    // Milliseconds since the program started; wraps around after 2^32 ms.
    virtual std::uint32_t Now() = 0;
    virtual void Sleep(std::uint32_t milliseconds) = 0;
    // One request to Tesk to run the script (the DDE client): true when the request is settled and
    // must not be repeated, false when it may be tried again.
    [[nodiscard]] virtual bool RunHostScript(const char* scriptName) = 0;
};
