#pragma once

#include <cstdint>
#include <ostream>

namespace hqhost {

// A one-line progress bar that redraws itself in place ("saving [#####-----]  50%"). It draws
// only when enabled (the program enables it when standard error is a terminal), so output that
// goes to a file or a pipe holds no carriage returns.
class ProgressBar {
public:
    ProgressBar(std::ostream& out, bool enabled, const char* label);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // A new run of total steps; a monitor may be started more than once.
    void Start(std::uint32_t total);
    void Advance(std::uint32_t count);
    // Ends the line, if one was drawn.
    void Finish();

    std::uint64_t Steps() const { return done_; }

private:
    void Draw();

    std::ostream& out_;
    bool enabled_;
    const char* label_;
    std::uint64_t total_ = 0;
    std::uint64_t done_ = 0;
    int shown_ = -1;
    bool drawn_ = false;
};

} // namespace hqhost
