#pragma once

#include "host/cli/module_host.h"

#include <memory>
#include <ostream>
#include <string>

namespace hqhost {

// The plug-in module one command works with. It is closed when the command ends, however it
// ends: the module is released and unloaded, and what the host's checks found (an object the
// module still holds, a release too many) is written to err as warnings.
class OpenedModule {
public:
    // Opens the module at path (the default module when path is empty); throws CommandError
    // naming the file when it cannot be loaded.
    OpenedModule(const std::string& path, std::ostream& err);
    ~OpenedModule();
    OpenedModule(const OpenedModule&) = delete;
    OpenedModule& operator=(const OpenedModule&) = delete;

    ModuleHost& operator*() const { return *host_; }
    ModuleHost* operator->() const { return host_.get(); }

    // Closes the module now, so that its warnings come before what the command prints next;
    // the scene stays readable. Later calls do nothing.
    void Close();

private:
    std::unique_ptr<ModuleHost> host_;
    std::ostream& err_;
    bool closed_ = false;
};

} // namespace hqhost
