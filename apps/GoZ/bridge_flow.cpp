#include "apps/GoZ/bridge_flow.h"

#include "apps/GoZ/host_window.h"

#include <optional>
#include <string>

namespace {

// Previous-state and transition bits: the key was down and is now released.
constexpr std::uint32_t kKeyReleasedBits = 0xC0000000u;

} // namespace

void ActivateHostWindow(CWindowSystem& windows, HostWindow window) {
    windows.BringToTop(window);
    windows.SetForeground(window);
    windows.PostKeyMessage(window, kMessageKeyDown, kKeyControl, 0);
    windows.PostKeyMessage(window, kMessageKeyUp, kKeyControl, kKeyReleasedBits);
    windows.PostKeyMessage(window, kMessageKeyDown, kKeyShift, 0);
    windows.PostKeyMessage(window, kMessageKeyUp, kKeyShift, kKeyReleasedBits);
    windows.PostKeyMessage(window, kMessageKeyDown, kKeyMenu, 0);
    // Alt is released as a system key, as the keyboard itself reports it.
    windows.PostKeyMessage(window, kMessageSysKeyUp, kKeyMenu, kKeyReleasedBits);
    windows.BringToTop(window);
    windows.SetForeground(window);
}

int RunBridge(CBridgePlatform& platform) {
    const std::optional<std::string> hostPath = platform.ReadApplicationPath(kHostApplicationKey);
    if (!hostPath || hostPath->empty()) {
        platform.ShowMessageBox(kNoPathCaption, kNoPathText);
        return kExitNoHostPath;
    }

    if (!FindHostWindow(platform)) {
        platform.OpenWithShell(*hostPath);
        const CDeadline started(platform.Now(), kStartWaitMs);
        while (!FindHostWindow(platform)) {
            if (started.Reached(platform.Now())) {
                break;
            }
            platform.Sleep(kStartPollMs);
        }
    }

    if (!FindHostWindow(platform)) {
        return kExitDone;
    }
    // The window may have changed since the last search; activate whatever is there now.
    if (const HostWindow window = FindHostWindow(platform)) {
        ActivateHostWindow(platform, window);
    }

    const CDeadline requesting(platform.Now(), kRequestWindowMs);
    while (!platform.RunHostScript(kHostScriptName)) {
        if (requesting.Reached(platform.Now())) {
            break;
        }
        if (!FindHostWindow(platform)) {
            break;
        }
        platform.Sleep(kRequestPauseMs);
    }
    return kExitDone;
}
