#pragma once

#include <functional>
#include <string>

// Runs body in a child process that may not write into folder, and answers what body answered:
// the empty text when its checks held, else what failed. The folder is made read-only for the
// child's run. Root writes into read-only folders, so a child of root first takes the identity
// of the user nobody. When that cannot be arranged (no fork on this system, a folder that nobody
// cannot reach) skipped is set to the reason and body does not run.
std::string RunWithoutWriteAccess(const std::string& folder,
                                  const std::function<std::string()>& body, std::string& skipped);
