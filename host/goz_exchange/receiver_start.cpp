/*
 * Launches a program as a detached process and turns each failure into a text that names the
 * program. On Windows a single CreateProcessA call does this. Elsewhere a child forks the receiver
 * and ends at once, so the receiver is never the caller's to wait for. A close-on-exec pipe
 * carries the errno of a failed step back, and an end of file without data means the exec
 * succeeded.
 */
#include "host/goz_exchange/receiver_start.h"

#include "common/io/quoted.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace hqhost {

namespace {

// The slash stays in the result, so "/run" gives "/" and not an empty text. A bare name gives ".",
// the current folder.
std::string FolderOf(const std::string& program) {
    const std::size_t slash = program.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : program.substr(0, slash + 1);
}

} // namespace

#ifdef _WIN32

std::string StartReceiver(const std::string& program) {
    // The quotes keep a path with spaces together as the first argument.
    std::string commandLine = "\"" + program + "\"";
    const std::string folder = FolderOf(program);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
        // Read at once, because later system calls may overwrite the error code.
        const DWORD code = GetLastError();
        char text[256] = "";
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                       text, DWORD(sizeof text), nullptr);
        std::string reason = text;
        // System messages usually end in a full stop and a line break, which would split the
        // sentence built below: "Access is denied.\r\n" becomes "Access is denied".
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                                   reason.back() == ' ' || reason.back() == '.')) {
            reason.pop_back();
        }
        return Quoted(program) + ": the receiver could not be started (error " +
               std::to_string(code) + (reason.empty() ? "" : ": " + reason) + ")";
    }
    // Closing the handles does not end the process; keeping them would leak two handles per start.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return std::string();
}

#else

std::string StartReceiver(const std::string& program) {
    const std::string folder = FolderOf(program);
    // Everything the children use is made before fork: between fork and exec only calls that are
    // safe in a child of a threaded process are made.
    std::string path = program;
    char* const argv[] = {path.data(), nullptr};
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return Quoted(program) + ": the receiver could not be started (" + std::strerror(errno) +
               ")";
    }
    const pid_t child = fork();
    if (child == 0) {
        const pid_t receiver = fork();
        if (receiver == 0) {
            if (chdir(folder.c_str()) == 0) {
                execv(path.c_str(), argv);
            }
            // Reached when chdir or execv failed, as a successful execv does not return.
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
            _exit(127);
        }
        if (receiver < 0) {
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
        }
        _exit(0);
    }
    // Saved before close, which may change errno.
    const int forkError = errno;
    // The parent's copy of the write end must go first, or the read below would never see the end
    // of the pipe.
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        return Quoted(program) + ": the receiver could not be started (" +
               std::strerror(forkError) + ")";
    }
    int status = 0;
    // Collects the middle child, which would otherwise stay a zombie; a signal only restarts the
    // wait.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe ends when the receiver's exec closes it, or holds the errno of what failed.
    int error = 0;
    ssize_t got;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (got == ssize_t(sizeof error)) {
        return Quoted(program) + ": the receiver could not be started (" + std::strerror(error) +
               ")";
    }
    return std::string();
}

#endif

} // namespace hqhost
