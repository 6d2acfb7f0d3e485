#pragma once

#include "host/module/module_library.h"
#include "host/module/module_tags.h"

#include "common/object/hq_guid.h"
#include "common/object/hq_result.h"

#include <memory>
#include <string>
#include <vector>

namespace hqhost {

class HostSession;

// One server that a module offers, as its tags describe it.
struct ModuleServer {
    std::string name;
    // The identifier of the server's class (its first interface).
    HqGuid classId{};
    std::vector<ModuleTag> tags;
};

// A plug-in module loaded the way Tesk loads one: the library is opened, its export called, the
// session's context handed over with SetContext, the module's tags read, and every server made
// once with Generate so that its tags can be read. The module object is held until this object
// ends; the library is closed last.
class LoadedModule {
public:
    // Null on failure, with error naming the file and the step that failed; whatever the failed
    // load had made is released again.
    [[nodiscard]] static std::unique_ptr<LoadedModule>
    Load(HostSession& session, const std::string& path, std::string& error);

    // Releases the module object, which lets go of every host service it holds, then closes the
    // library as library_ ends. Every server object made through Generate must have been
    // released before.
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    const std::vector<ModuleServer>& Servers() const { return servers_; }
    // The first server of that name and class, or null.
    const ModuleServer* FindServer(const std::string& name, const HqGuid& classId) const;

    // The module's Generate: a new server object through iid with one reference for the caller,
    // who releases it.
    [[nodiscard]] hqresult Generate(const char* name, const HqGuid& iid, void** out) const;

private:
    LoadedModule() = default;

    std::unique_ptr<ModuleLibrary> library_;
    void* module_ = nullptr;
    std::vector<ModuleServer> servers_;
};

} // namespace hqhost
