/*
 * Launches a program detached from the caller and turns a failed launch into a message.
 * StartReceiver checks that the file exists and works out its folder, then StartInFolder does the
 * launch in the platform's way. On Windows the system call itself reports failure; elsewhere the
 * new process reports it through a pipe, since a failed exec shows only there.
 */
#include "host/goz_exchange/receiver_start.h"

#include "common/io/quoted.h"

#include <cstring>
#include <filesystem>
#include <system_error>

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

std::string NotStarted(const std::string& program, const std::string& why) {
    return Quoted(program) + ": the receiver could not be started (" + why + ")";
}

#ifdef _WIN32

std::string StartInFolder(const std::string& program, const std::string& folder) {
    // Quoted so that a path with blanks stays one argument.
    std::string commandLine = "\"" + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
        const DWORD code = GetLastError();
        char text[256] = "";
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                       text, DWORD(sizeof text), nullptr);
        std::string reason = text;
        // System messages end with a period and a line break, which would break up the sentence
        // built around them.
        while (!reason.empty() && std::strchr("\n\r .", reason.back()) != nullptr) {
            reason.pop_back();
        }
        return NotStarted(program,
                          "error " + std::to_string(code) + (reason.empty() ? "" : ": " + reason));
    }
    // Closing the handles does not end the process; it only gives up this side's hold on it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return std::string();
}

#else

std::string StartInFolder(const std::string& program, const std::string& folder) {
    if (access(program.c_str(), X_OK) != 0) {
        return Quoted(program) + ": ZBrush's receiver is not installed (not executable)";
    }
    // Everything the children use is made before fork: between fork and exec only calls that are
    // safe in a child of a threaded process are made.
    std::string path = program;
    char* const argv[] = {path.data(), nullptr};
    int report[2];
    // Close-on-exec makes a successful exec close the receiver's write end, so the reader sees the
    // end of the pipe without any data.
    if (pipe2(report, O_CLOEXEC) != 0) {
        return NotStarted(program, std::strerror(errno));
    }
    const pid_t child = fork();
    if (child == 0) {
        // The second fork lets the middle process end at once, so the receiver is handed to the
        // system to reap and leaves no zombie here.
        const pid_t receiver = fork();
        if (receiver == 0 && chdir(folder.c_str()) == 0) {
            execv(path.c_str(), argv);
        }
        // Reached with -1 when the second fork failed, and with 0 when chdir or execv did, as
        // execv returns only on failure; errno holds the reason either way.
        if (receiver <= 0) {
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
        }
        // _exit skips the exit handlers and the stdio buffers copied from the parent, which would
        // otherwise be flushed twice.
        _exit(receiver == 0 ? 127 : 0);
    }
    // Saved before close, which may change errno.
    const int forkError = errno;
    // With this write end left open, the read below would never see the end of the pipe after a
    // successful start.
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        return NotStarted(program, std::strerror(forkError));
    }
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    // The pipe ends when the receiver's exec closes it, or holds the errno of what failed.
    int error = 0;
    ssize_t got;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    // A whole int means a failure was reported; 0 bytes means that the exec took place.
    return got == ssize_t(sizeof error) ? NotStarted(program, std::strerror(error)) : std::string();
}

#endif

} // namespace

std::string StartReceiver(const std::string& program) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(program, error)) {
        return Quoted(program) + ": ZBrush's receiver is not installed (no such file)";
    }
    // The slash stays in the folder, so a program directly below "/" gets "/" and not an empty
    // folder.
    const std::size_t slash = program.find_last_of("/\\");
    return StartInFolder(program, slash == std::string::npos ? std::string(".")
                                                             : program.substr(0, slash + 1));
}

} // namespace hqhost
