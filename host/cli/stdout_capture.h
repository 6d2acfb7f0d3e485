#pragma once

#include <string>

namespace hqhost {

// Takes over the process's standard output (file descriptor 1) while it lives, so that what a
// plug-in prints there can be shown in its place in a report, and never lands inside JSON that
// the program writes to standard output. Text is collected in a temporary file; when no temporary
// file can be made, nothing is captured and the output goes where it always went.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Gives standard output back and returns what was written meanwhile (empty when nothing was
    // captured). Later calls return an empty text.
    std::string Finish();

private:
    int saved_ = -1;
    void* file_ = nullptr;
};

} // namespace hqhost
