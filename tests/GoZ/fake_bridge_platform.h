#pragma once

#include "apps/GoZ/bridge_platform.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A scripted desktop for the bridge's logic: windows that come and go on a fake 32-bit millisecond
// clock, which only Sleep (and optionally each script request) moves on. Every call with an effect
// is written to a journal, so tests compare what the bridge did as a list of lines.
struct FakeWindow {
    HostWindow handle = 0;
    std::string title;
    std::string className = "WMgrBasic";
    bool child = false;
    // A window that does not answer the title query in time.
    bool hangs = false;
    // A window that answers the title query by filling the whole buffer, without a NUL.
    bool unterminated = false;
    // Visible from `appearsAfter` ms after the clock's start until before `vanishesAfter` ms.
    std::uint32_t appearsAfter = 0;
    std::uint32_t vanishesAfter = UINT32_MAX;
};

class CFakeBridgePlatform : public CBridgePlatform {
public:
    explicit CFakeBridgePlatform(std::uint32_t clockStart = 0)
        : start_(clockStart), now_(clockStart) {}

    std::vector<FakeWindow> windows;
    std::optional<std::string> hostPath = std::string("C:\\Tesk\\tesk.exe");
    // Answer of each script request, from the attempt number (1 first) and the elapsed time.
    std::function<bool(int attempt, std::uint32_t elapsed)> scriptAnswer = [](int, std::uint32_t) {
        return true;
    };
    std::vector<std::string> journal;
    // The time-out of every title query, in order.
    std::vector<unsigned> titleTimeouts;
    int enumerations = 0;
    int scriptAttempts = 0;

    std::uint32_t Elapsed() const { return std::uint32_t(now_ - start_); }
    // Journal lines that start with `prefix`.
    int Count(const std::string& prefix) const;

    void EnumerateTopLevelWindows(const std::function<bool(HostWindow)>& visit) override;
    bool HasParent(HostWindow window) override;
    bool QueryTitle(HostWindow window, char* buffer, std::size_t size, unsigned timeoutMs) override;
    bool QueryClassName(HostWindow window, char* buffer, std::size_t size) override;
    void BringToTop(HostWindow window) override;
    void SetForeground(HostWindow window) override;
    void PostKeyMessage(HostWindow window, unsigned message, unsigned key,
                        std::uint32_t lParam) override;
    std::optional<std::string> ReadApplicationPath(const std::string& applicationKey) override;
    void ShowMessageBox(const char* caption, const char* text) override;
    void OpenWithShell(const std::string& path) override;
    std::uint32_t Now() override { return now_; }
    void Sleep(std::uint32_t milliseconds) override;
    bool RunHostScript(const char* scriptName) override;

private:
    const FakeWindow* Find(HostWindow window) const;

    std::uint32_t start_;
    std::uint32_t now_;
};
