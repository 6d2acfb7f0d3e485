#pragma once

#include "host/host_session.h"
#include "host/module/loaded_module.h"

#include "common/object/hq_result.h"

#include <memory>
#include <ostream>
#include <string>

namespace hqhost {

// A stand-in host session with one plug-in module loaded into it, as Tesk runs one. The module is
// released and unloaded before the session ends.
class ModuleHost {
public:
    // Null on failure, with error naming the file and the problem.
    static std::unique_ptr<ModuleHost> Open(const std::string& path, std::string& error);

    ModuleHost(const ModuleHost&) = delete;
    ModuleHost& operator=(const ModuleHost&) = delete;

    HostSession& Session() { return session_; }
    const LoadedModule& Module() const { return *module_; }
    const std::string& Path() const { return path_; }

    // Releases and unloads the module, then gives what the host's checks found: every object the
    // module still references and every misuse, one line each; empty when the module let go of
    // everything properly.
    std::string Close();

private:
    ModuleHost() = default;

    std::string path_;
    HostSession session_;
    // After the session, so that the module is unloaded first.
    std::unique_ptr<LoadedModule> module_;
};

// The plug-in module one command works with. It is closed when the command ends, however it
// ends: the module is released and unloaded, and what the host's checks found (an object the
// module still holds, a release too many) is written to err as warnings.
class OpenedModule {
public:
    // Opens the module at path, or quillet.hq in the program's own folder when path is empty;
    // throws CommandError naming the file when it cannot be loaded.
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
