#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace hqbench {

// The options the sculpt-scale benchmarks share. Each benchmark sets the defaults of its build
// (the bench-data folder, the module and hqhost it was built with) before reading argv.
struct BenchOptions {
    bool smoke = false;
    std::string sizeList = "250k,1M,4M"; // --sizes as given; each benchmark knows its sizes
    int repeat = 3;                      // at least 1
    std::filesystem::path data;
    std::string module;
    std::string hqhost;
};

// An option one benchmark alone takes, and where its value goes.
using ExtraOption = std::pair<std::string, std::string*>;

// Reads argv into options: --smoke, --sizes LIST, --repeat N, --data DIR, --module PATH,
// --hqhost PATH and the extra ones. An unknown option, or one without its value, ends the
// program with status 2 and a message that starts with program and, for an unknown one, lists
// usage.
void ReadBenchOptions(int argc, char** argv, const char* program, const char* usage,
                      BenchOptions& options, const std::vector<ExtraOption>& extra = {});

} // namespace hqbench
