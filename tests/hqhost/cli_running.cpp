/*
 * Runs one hqhost command line inside the test process. RunCli completes the arguments, hands them
 * to hqhost::RunHqhost with string streams for standard output and error, and returns both texts
 * with the exit status. The other functions build paths from macros set at compile time, and
 * RunCli takes the module's path from one of them.
 */
#include "tests/hqhost/cli_running.h"

#include "host/cli/cli_app.h"

#include <sstream>

CliRun RunCli(std::vector<std::string> arguments, bool errIsTerminal) {
    static const std::vector<std::string> withModule = {"info",    "load",    "save",
                                                        "convert", "preview", "goz"};
    bool needsModule = false;
    for (const std::string& command : withModule) {
        if (!arguments.empty() && arguments.front() == command) {
            needsModule = true;
        }
    }
    // A --module from the caller stays the only one.
    for (const std::string& argument : arguments) {
        if (argument == "--module" || argument == "--help") {
            needsModule = false;
        }
    }
    if (needsModule) {
        arguments.push_back("--module");
        arguments.push_back(ModulePath());
    }
    arguments.insert(arguments.begin(), "hqhost");
    std::vector<const char*> argv;
    // The pointers reach into arguments, so the list must not change until the run is over.
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }

    std::ostringstream out;
    std::ostringstream err;
    CliRun run;
    // On a terminal the progress shows from the start, so that the small examples show it too.
    run.status = hqhost::RunHqhost(int(argv.size()), argv.data(), out, err, errIsTerminal,
                                   std::chrono::milliseconds(0));
    run.out = out.str();
    run.err = err.str();
    return run;
}

std::string Example(const std::string& name) {
    return std::string(HQ_EXAMPLES_DIR) + "/" + name;
}

std::string ModulePath() {
    return HQ_QUILLET_MODULE;
}

std::string ForeignGoZ() {
    return HQ_FOREIGN_GOZ;
}
