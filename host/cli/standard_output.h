#pragma once

#include <string>

namespace hqhost {

// Flushes std::cout and stdout at the program's end. Empty when everything written reached its
// place; else what went wrong, so that output that cannot be written (a closed descriptor, a
// full disk) fails the program with a message instead of leaving it silently incomplete:
// "standard output could not be written (No space left on device)".
[[nodiscard]] std::string FinishStandardOutput();
// The message of a write to standard output that failed part way (the scene file of --json -), in
// the words FinishStandardOutput uses, with the cause when the system gave one. Called right after
// the failed write, whose cause errno still holds.
[[nodiscard]] std::string StandardOutputFailure();

} // namespace hqhost
