#include "host/cli/stdout_capture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#ifdef _WIN32
#include <io.h>
#define HQ_DUP _dup
#define HQ_DUP2 _dup2
#define HQ_CLOSE _close
#define HQ_FILENO _fileno
#else
#include <unistd.h>
#define HQ_DUP dup
#define HQ_DUP2 dup2
#define HQ_CLOSE close
#define HQ_FILENO fileno
#endif

namespace hqhost {

StdoutCapture::StdoutCapture() {
    // Text still buffered belongs to the old output and must leave before the descriptor changes;
    // Finish flushes for the same reason.
    std::cout.flush();
    std::fflush(stdout);
    std::FILE* file = std::tmpfile();
    if (file == nullptr) {
        return;
    }
    int saved = HQ_DUP(1);
    if (saved < 0 || HQ_DUP2(HQ_FILENO(file), 1) < 0) {
        if (saved >= 0) {
            HQ_CLOSE(saved);
        }
        std::fclose(file);
        return;
    }
    saved_ = saved;
    file_ = file;
}

StdoutCapture::~StdoutCapture() {
    Finish();
}

std::string StdoutCapture::Finish() {
    if (file_ == nullptr) {
        return std::string();
    }
    std::cout.flush();
    std::fflush(stdout);
    HQ_DUP2(saved_, 1);
    HQ_CLOSE(saved_);
    saved_ = -1;

    auto file = static_cast<std::FILE*>(file_);
    file_ = nullptr;
    std::string text;
    std::rewind(file);
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
    }
    std::fclose(file);
    return text;
}

namespace {

std::string NotWritten(int cause) {
    return std::string("standard output could not be written") +
           (cause != 0 ? std::string(" (") + std::strerror(cause) + ")" : "");
}

// Flushes std::cout and stdout: true when everything written reached its place; cause is the
// errno the flushes left, 0 when they gave none.
bool FlushStandardOutput(int& cause) {
    // The cause is known when the last bytes fail here, as they do on a full disk or a closed
    // descriptor.
    errno = 0;
    std::cout.flush();
    cause = errno;
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (!flushed && errno != 0) {
        cause = errno;
    }
    return flushed && std::cout && std::ferror(stdout) == 0;
}

} // namespace

std::string FinishStandardOutput() {
    int cause = 0;
    return FlushStandardOutput(cause) ? std::string() : NotWritten(cause);
}

std::string StandardOutputFailure() {
    // The write that failed has just set the cause; the flush below may find none of its own.
    const int earlier = errno;
    int cause = 0;
    const bool written = FlushStandardOutput(cause);
    return NotWritten(!written && cause != 0 ? cause : earlier);
}

} // namespace hqhost
