/*
 * Runs one program as a child process and measures its time and peak memory. RunChild forks,
 * ExecChild sets up the descriptors in the child and replaces it with the program, and the parent
 * drains the result pipe, if there is one, before it waits. RunToSuccess builds on this and turns
 * a failed run into an error that holds the child's standard error.
 */
#include "bench/child_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace hqbench {

namespace {

// The child's side, between fork and exec: its descriptors set up, then the program; it never
// comes back.
[[noreturn]] void ExecChild(const std::vector<std::string>& args, const ChildSetup& setup,
                            const int fds[2]) {
    if (setup.resultFd >= 0) {
        close(fds[0]);
        if (dup2(fds[1], setup.resultFd) < 0) {
            _exit(126);
        }
        // When the pipe already sits at the wanted descriptor, dup2 changes nothing, and closing
        // it here would take the result pipe from the program.
        if (fds[1] != setup.resultFd) {
            close(fds[1]);
        }
    }
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0) {
        _exit(126);
    }
    close(null);
    if (!setup.errorFile.empty()) {
        const int err = open(setup.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || dup2(err, STDERR_FILENO) < 0) {
            _exit(126);
        }
        close(err);
    }
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    // execv returns only on failure. Standard error is redirected by then, so the message lands in
    // errorFile, if one is set, and RunToSuccess can show it. _exit leaves the stdio buffers
    // copied from the parent unflushed.
    execv(argv[0], argv.data());
    std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
    _exit(127);
}

} // namespace

bool RunChild(const std::vector<std::string>& args, const ChildSetup& setup, ChildRun& run,
              std::string& error) {
    run = ChildRun();
    int fds[2] = {-1, -1};
    if (setup.resultFd >= 0 && pipe(fds) != 0) {
        error = "cannot make a pipe";
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        if (setup.resultFd >= 0) {
            close(fds[0]);
            close(fds[1]);
        }
        error = "cannot start a child process";
        return false;
    }
    if (pid == 0) {
        ExecChild(args, setup, fds);
    }
    if (setup.resultFd >= 0) {
        // The parent must give up its own writing end, or the read below would never see the end
        // of the pipe.
        close(fds[1]);
        char buffer[256];
        ssize_t got;
        // Reading to the end before waiting keeps a child that fills the pipe from blocking
        // forever; an interrupted read is tried again.
        while ((got = read(fds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
            if (got > 0) {
                run.output.append(buffer, std::size_t(got));
            }
        }
        close(fds[0]);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        error = "lost the child process";
        return false;
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakBytes = double(usage.ru_maxrss) * 1024.0; // ru_maxrss is in KiB on Linux
    // A child killed by a signal has no exit status and counts as failed.
    run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return true;
}

bool RunToSuccess(const std::vector<std::string>& args, const std::string& errorFile, ChildRun& run,
                  std::string& error) {
    ChildSetup setup;
    setup.errorFile = errorFile;
    if (!RunChild(args, setup, run, error)) {
        return false;
    }
    if (!run.succeeded) {
        std::ifstream in(errorFile);
        error = "failed:";
        for (const std::string& arg : args) {
            error += " " + arg;
        }
        error += "\n" +
                 std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return false;
    }
    return true;
}

} // namespace hqbench
