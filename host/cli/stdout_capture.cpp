/*
 * Points descriptor 1 at a temporary file, then restores it and returns the text gathered there. A
 * non-null file_ marks a running capture: the constructor sets it only after both duplications
 * succeed, and Finish clears it, so the destructor's call does nothing after an explicit one.
 */
#include "host/cli/stdout_capture.h"

#include <cstdio>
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

} // namespace hqhost
