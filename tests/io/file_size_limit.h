#pragma once

#include <cstdint>
#include <string>

// A disk that is full after kBytes bytes of any one file, for the full-disk cases: every machine
// has a file-size limit, not every one a full device. Natively the guard lowers the soft
// RLIMIT_FSIZE of this process, with SIGXFSZ ignored so that a write past it fails with EFBIG
// instead of ending the process, and restores both when it goes. A Windows program cannot set
// the limit; under Wine the test command runs it with the limit already set (tests/io's
// CMakeLists.txt) and names it in HQ_FILE_SIZE_LIMIT, and without that the guard is inactive.
class FileSizeLimit {
public:
    static constexpr std::uint64_t kBytes = 16 * 1024;

    FileSizeLimit();
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether a write past kBytes fails now; a case skips with Reason() when not.
    bool Active() const { return active_; }
    const std::string& Reason() const { return reason_; }

private:
    bool active_ = false;
    std::string reason_;
#ifndef _WIN32
    std::uint64_t oldSoft_ = 0;
    void (*oldHandler_)(int) = nullptr;
#endif
};
