#pragma once

#include <chrono>
#include <ostream>

namespace hqhost {

// The hqhost program: parses the command line, runs the command and returns the exit status: 0
// on success, 1 when the command failed (its message, naming the file and the problem, on err),
// 2 when the command line itself is wrong. Nothing escapes as an exception. When errIsTerminal,
// a command that runs longer than progressDelay shows on err where it is.
int RunHqhost(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
              bool errIsTerminal,
              std::chrono::milliseconds progressDelay = std::chrono::milliseconds(1000));

} // namespace hqhost
