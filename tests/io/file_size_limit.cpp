/*
 * Lowers the process's file-size limit for the guard's lifetime, or on Windows checks that the
 * environment names the expected one.
 */
#include "tests/io/file_size_limit.h"

#include <cstdlib>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

FileSizeLimit::FileSizeLimit() {
#ifdef _WIN32
    const char* given = std::getenv("HQ_FILE_SIZE_LIMIT");
    active_ = given != nullptr && std::strtoull(given, nullptr, 10) == kBytes;
    if (!active_) {
        reason_ = "a Windows program cannot limit its file sizes; the full-disk test command "
                  "runs it under a limit of " +
                  std::to_string(kBytes) + " bytes";
    }
#else
    rlimit limit{};
    // The soft limit cannot be raised above the hard one, so a smaller hard limit rules the test
    // out.
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 ||
        (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < kBytes)) {
        reason_ = "the file-size limit cannot be set here";
        return;
    }
    oldSoft_ = limit.rlim_cur;
    // Ignored before the limit drops, so no write can raise the signal in between.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = kBytes;
    active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    if (!active_) {
        std::signal(SIGXFSZ, oldHandler_);
        reason_ = "the file-size limit cannot be set here";
    }
#endif
}

FileSizeLimit::~FileSizeLimit() {
#ifndef _WIN32
    if (!active_) {
        return;
    }
    // Read again so that the hard limit is handed back unchanged.
    rlimit limit{};
    (void)getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(oldSoft_);
    (void)setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler_);
#endif
}
