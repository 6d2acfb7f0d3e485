/*
 * Opens a module for one command and writes to err, line by line, what closing it turned up.
 */
#include "host/cli/module_guard.h"

#include "host/cli/commands.h"

#include <sstream>

namespace hqhost {

OpenedModule::OpenedModule(const std::string& path, std::ostream& err) : err_(err) {
    std::string error;
    host_ = ModuleHost::Open(path.empty() ? DefaultModulePath() : path, error);
    if (!host_) {
        // After a throw here the destructor never runs, so Close can count on host_ being set.
        throw CommandError(error);
    }
}

OpenedModule::~OpenedModule() {
    Close();
}

void OpenedModule::Close() {
    if (closed_) {
        return;
    }
    // Set first, so the destructor repeats nothing after an explicit Close.
    closed_ = true;
    const std::string report = host_->Close();
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty()) {
            err_ << "hqhost: warning: the module did not let go properly: " << line << "\n";
        }
    }
}

} // namespace hqhost
