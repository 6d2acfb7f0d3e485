#include "host/cli/progress_display.h"

#include <algorithm>
#include <iomanip>
#include <system_error>

namespace hqhost {

namespace {

constexpr int kWidth = 30;
// A phase that counts no steps shows this in place of the bar.
constexpr const char* kWorking = " ...";

} // namespace

ProgressDisplay::ProgressDisplay(std::ostream& out, bool enabled, std::chrono::milliseconds delay)
    : out_(out), enabled_(enabled) {
    if (!enabled_) {
        return;
    }
    if (delay.count() <= 0) {
        visible_ = true;
    }
    try {
        watcher_ = std::thread([this, delay] { Watch(delay); });
    } catch (const std::system_error&) {
        // Without a thread to wait for the delay, the work goes on unshown (or, with no delay,
        // without its time): progress is no reason to fail a command.
    }
}

ProgressDisplay::~ProgressDisplay() {
    End();
    if (watcher_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        watcher_.join();
    }
}

void ProgressDisplay::Watch(std::chrono::milliseconds delay) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!visible_) {
        if (wake_.wait_for(lock, delay, [this] { return stopping_; })) {
            return;
        }
        visible_ = true;
        if (inPhase_) {
            DrawLocked(false);
        }
    }
    // The running phase's time moves on each second, however its steps go; looked at four times
    // a second, so that the seconds shown are never more than a quarter late.
    while (!wake_.wait_for(lock, std::chrono::milliseconds(250), [this] { return stopping_; })) {
        if (inPhase_ && ElapsedLocked() != shownSeconds_) {
            DrawLocked(false);
        }
    }
}

long long ProgressDisplay::ElapsedLocked() const {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                            began_)
        .count();
}

std::string ProgressDisplay::TimeLocked(const char* separator) const {
    const long long seconds = ElapsedLocked();
    return seconds < 1 ? std::string() : separator + std::to_string(seconds) + " s";
}

void ProgressDisplay::Begin(const std::string& label) {
    End();
    if (!enabled_) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    label_ = label;
    began_ = std::chrono::steady_clock::now();
    shownSeconds_ = 0;
    inPhase_ = true;
    total_ = 0;
    done_ = 0;
    shown_ = -1;
    counted_ = false;
    if (visible_) {
        DrawLocked(false);
    }
}

void ProgressDisplay::Start(std::uint64_t total) {
    total_.store(total, std::memory_order_relaxed);
    done_.store(0, std::memory_order_relaxed);
    // The bar appears with the first step.
    std::lock_guard<std::mutex> lock(mutex_);
    counted_ = true;
    shown_ = -1;
}

void ProgressDisplay::Advance(std::uint64_t count) {
    const std::uint64_t done = done_.load(std::memory_order_relaxed) + count;
    done_.store(done, std::memory_order_relaxed);
    if (!visible_.load(std::memory_order_relaxed)) {
        return;
    }
    // Redrawn only when the percentage changes: a million steps must not mean a million lines.
    const std::uint64_t total = total_.load(std::memory_order_relaxed);
    const int percent = total == 0 ? 100 : int(std::min(done, total) * 100 / total);
    if (percent == shown_) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    DrawLocked(false);
}

void ProgressDisplay::End() {
    if (!enabled_) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!inPhase_) {
        return;
    }
    if (drawn_) {
        DrawLocked(true);
    }
    inPhase_ = false;
    drawn_ = false;
}

void ProgressDisplay::DrawLocked(bool final) {
    if (!inPhase_) {
        return;
    }
    // A run that has not stepped yet (a loader that states its total and never steps) shows as
    // work without a count, not as a bar stuck at 0%.
    shownSeconds_ = ElapsedLocked();
    if (!counted_ || done_.load(std::memory_order_relaxed) == 0) {
        out_ << "\r" << label_ << kWorking
             << (final ? " done" + TimeLocked(", ") + "\n" : TimeLocked(" ")) << std::flush;
        drawn_ = !final;
        // What Advance would draw next is this line again: steps without a total, or no step.
        shown_ = counted_ ? 0 : 100;
        return;
    }
    const std::uint64_t total = total_.load(std::memory_order_relaxed);
    const std::uint64_t done = std::min(done_.load(std::memory_order_relaxed), total);
    const int percent = total == 0 ? 100 : int(done * 100 / total);
    if (percent != shown_ || !final) {
        shown_ = percent;
        const int filled = percent * kWidth / 100;
        out_ << "\r" << label_ << " [" << std::string(std::size_t(filled), '#')
             << std::string(std::size_t(kWidth - filled), '-') << "] " << std::setw(3) << percent
             << "%" << TimeLocked(", ");
    }
    out_ << (final ? "\n" : "") << std::flush;
    drawn_ = !final;
}

} // namespace hqhost
