#pragma once

#include "host/scene_file/scene_file.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

namespace hqhost {

// Where a long command is, on one line of a terminal that redraws itself in place: the phase
// ("reading \"bust.obj\"", "saving") and, for work that counts its steps, a bar ("saving
// [#####-----]  50%"). A phase that has run a second or more also shows its time, redrawn every
// second ("loading \"bust.GoZ\" ... 12 s", "saving [#####-----]  50%, 3 s"), so that work that
// counts no steps, or a slow step, never leaves the line standing still. A command that ends
// within the delay shows nothing; once the delay has passed, the phase then running is drawn and
// every phase after it at once. Nothing is drawn
// when the display is not enabled (standard error is no terminal, or the command is quiet), so
// output that goes to a file or a pipe holds no carriage returns.
class ProgressDisplay final : public SceneFileProgress {
public:
    // A delay of zero draws every phase from its start. A thread of the display's own waits for
    // the delay and redraws the running phase each second.
    ProgressDisplay(std::ostream& out, bool enabled, std::chrono::milliseconds delay);
    // Ends the phase still running and stops the display's thread.
    ~ProgressDisplay();
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

    // A new phase; the one before ends.
    void Begin(const std::string& label);
    // A run of total steps in the current phase (the module's monitor may start several).
    void Start(std::uint64_t total) override;
    void Advance(std::uint64_t count) override;
    // Ends the phase: a drawn line is completed and ended.
    void End();

    // True once the delay has passed (and drawing is enabled): phases are drawn from then on.
    bool Visible() const { return visible_.load(); }

private:
    void Watch(std::chrono::milliseconds delay);
    // Called with mutex_ held.
    void DrawLocked(bool final);
    // Whole seconds since the phase began; called with mutex_ held.
    long long ElapsedLocked() const;
    // ", 12 s" (" 12 s" after the dots) once a phase has run a second; called with mutex_ held.
    std::string TimeLocked(const char* separator) const;

    std::ostream& out_;
    const bool enabled_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::atomic<bool> visible_{false};
    bool inPhase_ = false;
    bool drawn_ = false;
    std::string label_;
    std::chrono::steady_clock::time_point began_;
    // The seconds the drawn line shows.
    long long shownSeconds_ = 0;
    std::atomic<std::uint64_t> total_{0};
    std::atomic<std::uint64_t> done_{0};
    std::atomic<int> shown_{-1};
    bool counted_ = false;
    std::thread watcher_;
};

} // namespace hqhost
