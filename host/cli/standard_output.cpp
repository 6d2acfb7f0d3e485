#include "host/cli/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace hqhost {

std::string FinishStandardOutput() {
    // The cause is known when the last bytes fail here, as they do on a full disk or a closed
    // descriptor.
    errno = 0;
    std::cout.flush();
    int cause = errno;
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (!flushed && errno != 0) {
        cause = errno;
    }
    if (flushed && std::cout && std::ferror(stdout) == 0) {
        return std::string();
    }
    return std::string("standard output could not be written") +
           (cause != 0 ? std::string(" (") + std::strerror(cause) + ")" : "");
}

std::string StandardOutputFailure() {
    // The write that failed has just set the cause; the flush below may find none of its own.
    const int cause = errno;
    std::string lost = FinishStandardOutput();
    if (lost.find('(') == std::string::npos) {
        lost = std::string("standard output could not be written") +
               (cause != 0 ? std::string(" (") + std::strerror(cause) + ")" : "");
    }
    return lost;
}

} // namespace hqhost
