#include "host/cli/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace hqhost {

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
