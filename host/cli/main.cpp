#include "host/cli/cli_app.h"
#include "host/cli/stdout_capture.h"
#include "host/cli/stop_cleanup.h"

#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

int main(int argc, char** argv) {
    hqhost::RemoveNewFilesWhenStopped();
#ifdef _WIN32
    const bool terminal = _isatty(_fileno(stderr)) != 0;
#else
    const bool terminal = isatty(fileno(stderr)) != 0;
#endif
    const int status = hqhost::RunHqhost(argc, argv, std::cout, std::cerr, terminal);
    // Output that cannot be written is a failure too; a command that failed has said why.
    const std::string lost = hqhost::FinishStandardOutput();
    if (!lost.empty()) {
        if (status == 0) {
            std::cerr << "hqhost: " << lost << "\n";
        }
        return status == 0 ? 1 : status;
    }
    return status;
}
