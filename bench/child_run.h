#pragma once

#include <string>
#include <vector>

namespace hqbench {

// How a benchmark runs one measured program. Its standard output is always thrown away, so that
// what the program prints never ends up in the benchmark's table.
struct ChildSetup {
    // When not empty, the child's standard error goes to this file, emptied first; otherwise it
    // is the benchmark's own.
    std::string errorFile;
    // When not negative, the child gets the writing end of a pipe at this descriptor, and what
    // it writes there comes back in ChildRun::output.
    int resultFd = -1;
};

// A child that ran to its end. The peak memory is the child's alone, from wait4 of it.
struct ChildRun {
    bool succeeded = false; // it exited, with status 0
    std::string output;     // what it wrote to ChildSetup::resultFd
    double seconds = 0;     // from the fork to the end of the wait
    double peakBytes = 0;   // its largest resident set
};

// Runs the program at the path args[0] (not looked up in PATH) with the arguments args, waits
// for it and measures it into run. False with error when no child could be started or waited
// for; a child that ran and failed is a true answer with run.succeeded false.
[[nodiscard]] bool RunChild(const std::vector<std::string>& args, const ChildSetup& setup,
                            ChildRun& run, std::string& error);

// RunChild for a program that must succeed, with its standard error kept in errorFile: false with
// error when it could not be run or when it failed, the error then naming the command and holding
// what the program wrote to its standard error.
[[nodiscard]] bool RunToSuccess(const std::vector<std::string>& args, const std::string& errorFile,
                                ChildRun& run, std::string& error);

} // namespace hqbench
