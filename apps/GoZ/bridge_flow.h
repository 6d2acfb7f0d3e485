#pragma once

#include "apps/GoZ/bridge_platform.h"

#include <cstdint>

// The bridge's main flow: find Tesk's main window or start Tesk and wait for it, bring the window
// to the front, and ask Tesk to run the hand-over script.

constexpr char kHostApplicationKey[] = "TeskKit";
constexpr char kHostScriptName[] = "Traskel.py";
constexpr std::uint32_t kStartWaitMs = 120000;
constexpr std::uint32_t kStartPollMs = 100;
constexpr std::uint32_t kRequestWindowMs = 60000;
constexpr std::uint32_t kRequestPauseMs = 100;
constexpr int kExitNoHostPath = 1;
constexpr int kExitDone = 0;

constexpr char kNoPathCaption[] = "GoZ ZBrush >>> Tesk";
constexpr char kNoPathText[] = "Sorry, cannot launch Tesk.\nCannot find path to Tesk application.";

// A span on the 32-bit millisecond clock, reached once `span` ms have passed since `start`. It
// measures the time gone by rather than comparing clock readings, so a span across the clock's wrap
// lasts as long as any other.
class CDeadline {
public:
    CDeadline(std::uint32_t start, std::uint32_t span) : start_(start), span_(span) {}

    bool Reached(std::uint32_t now) const { return std::uint32_t(now - start_) >= span_; }

private:
    std::uint32_t start_;
    std::uint32_t span_;
};

// Posts the six key messages that report Ctrl, Shift and Alt as pressed and released, between two
// raises of the window.
void ActivateHostWindow(CWindowSystem& windows, HostWindow window);

// Runs the whole flow once and returns the exit code: kExitNoHostPath (after the message box) when
// no Tesk path is configured, kExitDone otherwise, whether or not the request got through.
[[nodiscard]] int RunBridge(CBridgePlatform& platform);
