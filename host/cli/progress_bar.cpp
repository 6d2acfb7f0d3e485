/*
 * Draws a percentage bar that overwrites itself by going back to the start of the line. Start
 * resets the counts and Advance adds to them; both then call Draw, which writes only when the
 * percentage differs from the one shown.
 */
#include "host/cli/progress_bar.h"

#include <algorithm>
#include <string>

namespace hqhost {

namespace {

constexpr int kWidth = 30;

} // namespace

ProgressBar::ProgressBar(std::ostream& out, bool enabled, const char* label)
    : out_(out), enabled_(enabled), label_(label) {}

ProgressBar::~ProgressBar() {
    Finish();
}

void ProgressBar::Start(std::uint32_t total) {
    total_ = total;
    done_ = 0;
    // No percentage equals -1, so a new run is drawn even at 0%.
    shown_ = -1;
    Draw();
}

void ProgressBar::Advance(std::uint32_t count) {
    done_ += count;
    Draw();
}

void ProgressBar::Finish() {
    if (drawn_)
        out_ << "\n" << std::flush;
    // Cleared so that the destructor's call adds no second line end.
    drawn_ = false;
}

void ProgressBar::Draw() {
    if (!enabled_)
        return;
    // Redrawn only when the percentage changes: a million steps must not mean a million lines.
    const std::uint64_t done = std::min(done_, total_);
    const int percent = total_ == 0 ? 100 : int(done * 100 / total_);
    if (percent == shown_)
        return;
    shown_ = percent;
    // Rounded down: 99 of 200 steps is 49%, which fills 14 of the 30 places.
    const int filled = percent * kWidth / 100;
    out_ << "\r" << label_ << " [" << std::string(std::size_t(filled), '#')
         << std::string(std::size_t(kWidth - filled), '-') << "] " << (percent < 10 ? "  " : "")
         << (percent < 100 && percent >= 10 ? " " : "") << percent << "%" << std::flush;
    drawn_ = true;
}

} // namespace hqhost
