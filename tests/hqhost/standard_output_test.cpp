// hqhost as a process whose standard output cannot be written: closed (">&-") or on a full disk
// (/dev/full). Every command then exits with 1 and says so on standard error.

#include "tests/hqhost/cli_running.h"
#include "tests/io/temp_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using ::testing::HasSubstr;

enum class Output { Closed, Full };

// The status stays -1 when the pipe, fork or wait fails or the child ends by a signal, so such a
// run matches neither the expected 1 nor the expected 0.
struct ProgramRun {
    int status = -1;
    std::string err;
};

// Runs the program with its standard output as given and its standard error read back.
ProgramRun RunProgram(std::vector<std::string> arguments, Output output) {
    // The program path must be the first argument, since execv below takes argv[0] as the file to
    // run. The vector is a copy, so the caller's list in the case table can be used again for the
    // second run.
    arguments.insert(arguments.begin(), HQ_HQHOST_PROGRAM);
    int errPipe[2];
    if (::pipe(errPipe) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(errPipe[0]);
        ::dup2(errPipe[1], 2);
        ::close(errPipe[1]);
        // A closed descriptor 1 makes the child's writes fail with "Bad file descriptor", while
        // /dev/full accepts the open and fails the write with "No space left on device". The two
        // cases expect these different texts.
        if (output == Output::Closed) {
            ::close(1);
        } else {
            const int file = ::open("/dev/full", O_WRONLY);
            ::dup2(file, 1);
            ::close(file);
        }
        // The pointers refer to the strings in arguments, which must not change between here and
        // execv; the null pointer ends the list as execv requires.
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(errPipe[1]);
    ProgramRun run;
    char buffer[4096];
    ssize_t got = 0;
    // Reading runs to the end before waitpid, because a child that fills the pipe would block
    // while the parent waited for it. The end arrives once the write ends are closed, which is why
    // the parent closed its own copy above.
    while ((got = ::read(errPipe[0], buffer, sizeof buffer)) > 0) {
        run.err.append(buffer, std::size_t(got));
    }
    ::close(errPipe[0]);
    int status = 0;
    // WEXITSTATUS has a meaning only for a normal exit, so WIFEXITED comes first. A failed execv
    // shows up here as 127.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    return run;
}

TEST(HqhostStandardOutput, ThatCannotBeWrittenFailsTheCommandWithAMessage) {
    TempFolder folder;
    const std::string module = ModulePath();
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* full;   // standard error, on a full disk
        const char* closed; // standard error, closed
    } cases[] = {
        {"info",
         {"info", "--module", module},
         "hqhost: standard output could not be written (No space left on device)\n",
         "hqhost: standard output could not be written (Bad file descriptor)\n"},
        {"inspect",
         {"inspect", Example("cube.GoZ")},
         "hqhost: standard output could not be written (No space left on device)\n",
         "hqhost: standard output could not be written (Bad file descriptor)\n"},
        {"help",
         {"--help"},
         "hqhost: standard output could not be written (No space left on device)\n",
         "hqhost: standard output could not be written (Bad file descriptor)\n"},
        {"scene file to standard output",
         {"load", Example("painted.GoZ"), "--json", "-", "--module", module},
         "hqhost load: standard output could not be written (No space left on device)\n",
         "hqhost load: standard output could not be written (Bad file descriptor)\n"},
    };
    // Each command runs twice, once per kind of unusable output, and the case name tells which one
    // broke. The scene file case expects the prefix "hqhost load:", the others plain "hqhost:".
    for (const auto& c : cases) {
        const ProgramRun full = RunProgram(c.arguments, Output::Full);
        EXPECT_EQ(full.status, 1) << c.name;
        EXPECT_EQ(full.err, c.full) << c.name;
        const ProgramRun closed = RunProgram(c.arguments, Output::Closed);
        EXPECT_EQ(closed.status, 1) << c.name;
        EXPECT_EQ(closed.err, c.closed) << c.name;
    }
    // Quiet, nothing is written, and nothing fails.
    EXPECT_EQ(
        RunProgram({"load", Example("cube.GoZ"), "-q", "--module", module}, Output::Closed).status,
        0);
}

} // namespace
