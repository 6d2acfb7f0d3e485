/*
 * Runs a check as a user who may not write into a folder and brings its text back. On POSIX
 * systems the parent makes the folder read-only and forks; the child drops root, confirms its
 * rights, runs the body and sends the answer through a pipe. The parent reads it, collects the
 * exit status and restores the mode. On Windows it only gives a reason to skip.
 */
#include "tests/io/child_process.h"

#ifdef _WIN32

std::string RunWithoutWriteAccess(const std::string&, const std::function<std::string()>&,
                                  std::string& skipped) {
    skipped = "a Windows folder has no read-only mode that stops a new file, and Wine, run as "
              "root, writes anywhere";
    return "";
}

#else

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Exit status by which the child reports that body did not run.
constexpr int kUnreachable = 77;

// One write may take only some of the text, hence the loop; on an error the rest is dropped.
void WriteAll(int descriptor, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(descriptor, text.data() + done, text.size() - done);
        if (wrote <= 0) {
            return;
        }
        done += std::size_t(wrote);
    }
}

} // namespace

std::string RunWithoutWriteAccess(const std::string& folder,
                                  const std::function<std::string()>& body, std::string& skipped) {
    struct stat before {};
    if (::stat(folder.c_str(), &before) != 0 || ::chmod(folder.c_str(), 0555) != 0) {
        skipped = "the folder's mode cannot be changed";
        return "";
    }
    int channel[2];
    if (::pipe(channel) != 0) {
        skipped = "no pipe to a child process";
        return "";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The group goes first: once the user is changed, the process may no longer change its
        // group.
        if (::geteuid() == 0) {
            // nobody's identifiers on Debian; the child only needs to be someone else than the
            // folder's owner.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
                ::_exit(kUnreachable);
            }
        }
        if (::access(folder.c_str(), R_OK | X_OK) != 0 || ::access(folder.c_str(), W_OK) == 0) {
            ::_exit(kUnreachable);
        }
        WriteAll(channel[1], body());
        ::close(channel[1]);
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string answer;
    char chunk[512];
    ssize_t got = 0;
    // Reading comes before waitpid, since a child blocked on a full pipe would not exit. The loop
    // ends because the parent has closed its own write end.
    while (child > 0 && (got = ::read(channel[0], chunk, sizeof chunk)) > 0) {
        answer.append(chunk, std::size_t(got));
    }
    ::close(channel[0]);
    int status = 0;
    const bool waited = child > 0 && ::waitpid(child, &status, 0) == child;
    (void)::chmod(folder.c_str(), before.st_mode & 07777);
    if (!waited) {
        skipped = "no child process could be started";
        return "";
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kUnreachable) {
        skipped = "the folder cannot be reached by a user who may not write into it";
        return "";
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return answer + " (the child process ended abnormally)";
    }
    return answer;
}

#endif
