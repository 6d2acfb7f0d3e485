// hqhost as a process in a folder of its own, given an option whose value is left out: the next
// word, another option, is never taken as the value (which would write a file named "--quiet" or
// send an item named "--module"), on every command; "-" for standard output and a negative
// number for a number still are values.

#include "tests/hqhost/cli_running.h"
#include "tests/io/temp_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using ::testing::HasSubstr;

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program with folder as its current folder; its standard output and error go to files
// of streams.
ProgramRun RunIn(const TempFolder& folder, const TempFolder& streams,
                 std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), HQ_HQHOST_PROGRAM);
    const std::string out = streams.Path("out");
    const std::string err = streams.Path("err");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int outFile = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFile = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (outFile < 0 || errFile < 0 || ::chdir(folder.Folder().c_str()) != 0) {
            ::_exit(127);
        }
        ::dup2(outFile, 1);
        ::dup2(errFile, 2);
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ProgramRun run;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    run.out = FileText(out);
    run.err = FileText(err);
    return run;
}

TEST(HqhostOptionValues, AnOptionIsNeverTakenAsTheValueOfTheOptionBeforeIt) {
    const std::string module = ModulePath();
    const struct {
        std::vector<std::string> arguments;
        const char* message; // the start of standard error
    } cases[] = {
        {{"load", "--json", "--quiet", "painted.GoZ"},
         "hqhost load: --json needs a value, but \"--quiet\" begins with \"-\" as an option "
         "does; a path that begins with \"-\" is given as \"./--quiet\"\n"
         "Run with --help for more information.\n"},
        {{"load", "painted.GoZ", "--module", "-q"},
         "hqhost load: --module needs a value, but \"-q\""},
        {{"info", "--module=--quiet"}, "hqhost info: --module needs a value, but \"--quiet\""},
        {{"convert", "painted.GoZ", "painted.obj", "--module", "--quiet"},
         "hqhost convert: --module needs a value, but \"--quiet\""},
        {{"preview", "painted.GoZ", "painted.png", "--color", "--quiet"},
         "hqhost preview: --color needs a value, but \"--quiet\""},
        // The word over ("M") would otherwise be what CLI11 reports.
        {{"goz", "send", "scene.json", "--items", "--module", "M", "--root", ".", "--no-start"},
         "hqhost goz send: --items needs a value, but \"--module\""},
        {{"goz", "send", "scene.json", "--items=Head,-x", "--root", ".", "--no-start"},
         "hqhost goz send: --items needs a value, but \"-x\""},
        {{"goz", "receive", "--root", "--json", "scene.json"},
         "hqhost goz receive: --root needs a value, but \"--json\""},
        {{"goz", "receive", "--root", ".", "--json", "--module", module},
         "hqhost goz receive: --json needs a value, but \"--module\""},
    };
    for (const auto& c : cases) {
        const std::string what = ::testing::PrintToString(c.arguments);
        TempFolder folder;
        TempFolder streams;
        std::filesystem::copy_file(Example("painted.GoZ"), folder.Path("painted.GoZ"));
        const ProgramRun run = RunIn(folder, streams, c.arguments);
        EXPECT_EQ(run.status, 2) << what << run.err;
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << what << run.err;
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"painted.GoZ"}) << what;
    }
}

TEST(HqhostOptionValues, StandardOutputANegativeNumberAndAPositionalAfterDashesAreValues) {
    TempFolder folder;
    TempFolder streams;
    std::filesystem::copy_file(Example("painted.GoZ"), folder.Path("painted.GoZ"));
    const ProgramRun toStdout =
        RunIn(folder, streams, {"load", "painted.GoZ", "--json", "-", "-q"});
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out.rfind("{\n  \"items\": [", 0), 0u) << toStdout.out.substr(0, 200);
    // The number reaches its own check, which names the range.
    const ProgramRun negative =
        RunIn(folder, streams, {"preview", "painted.GoZ", "painted.png", "--size", "-5"});
    EXPECT_EQ(negative.status, 2);
    EXPECT_THAT(negative.err, HasSubstr("--size: Value -5 not in range")) << negative.err;
    const ProgramRun dashed = RunIn(folder, streams, {"inspect", "--", "-painted.GoZ"});
    EXPECT_EQ(dashed.status, 1);
    EXPECT_THAT(dashed.err, HasSubstr("\"-painted.GoZ\": no such file")) << dashed.err;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"painted.GoZ"});
}

} // namespace
