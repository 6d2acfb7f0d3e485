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

// Flushes std::cout and stdout at the program's end. Empty when everything written reached its
// place; else what went wrong, so that output that cannot be written (a closed descriptor, a
// full disk) fails the program with a message instead of leaving it silently incomplete:
// "standard output could not be written (No space left on device)".
[[nodiscard]] std::string FinishStandardOutput();
// The message of a write to standard output that failed part way (the scene file of --json -), in
// the words FinishStandardOutput uses, with the cause when the system gave one. Called right after
// the failed write, whose cause errno still holds.
[[nodiscard]] std::string StandardOutputFailure();

} // namespace hqhost
