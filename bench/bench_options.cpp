/*
 * Fills a benchmark's options from its command line, changing only the fields whose options
 * appear, so the caller's defaults survive. A missing value or an unknown option ends the process
 * with exit code 2.
 */
#include "bench/bench_options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace hqbench {

namespace {

[[noreturn]] void Die(const char* program, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program, message.c_str());
    std::exit(2);
}

} // namespace

void ReadBenchOptions(int argc, char** argv, const char* program, const char* usage,
                      BenchOptions& options, const std::vector<ExtraOption>& extra) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Taking a value moves the loop index on, so the loop does not read that argument as an
        // option; it is accepted even if it starts with "--".
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                Die(program, arg + " needs a value");
            }
            return argv[++i];
        };
        // The benchmark's own options are looked up first and so win over a shared option of the
        // same name.
        const auto own = std::find_if(extra.begin(), extra.end(), [&](const ExtraOption& option) {
            return option.first == arg;
        });
        if (own != extra.end()) {
            *own->second = value();
        } else if (arg == "--smoke") {
            options.smoke = true;
        } else if (arg == "--sizes") {
            options.sizeList = value();
        } else if (arg == "--repeat") {
            // Text that is no number reads as 0, and anything below 1 is raised to 1.
            options.repeat = std::max(1, std::atoi(value().c_str()));
        } else if (arg == "--data") {
            options.data = value();
        } else if (arg == "--module") {
            options.module = value();
        } else if (arg == "--hqhost") {
            options.hqhost = value();
        } else {
            Die(program, "unknown option \"" + arg + "\"; options: " + usage);
        }
    }
}

} // namespace hqbench
