/*
 * Turns a library path into a module with a checked list of its servers, and then makes server
 * objects on request. Load works in a fixed order: the module gets its context before its tags are
 * read or a server is made, and the first step that fails ends the load. The half-built object
 * owns whatever exists so far, so its destructor cleans up a failed load just as it does a
 * finished one.
 */
#include "host/module/loaded_module.h"

#include "host/host_session.h"

#include "common/io/quoted.h"
#include "common/object/hq_interface_ids.h"
#include "common/object/hq_plugin_interfaces.h"

#include <algorithm>
#include <utility>

namespace hqhost {

std::unique_ptr<LoadedModule> LoadedModule::Load(HostSession& session, const std::string& path,
                                                 std::string& error) {
    std::unique_ptr<LoadedModule> loaded(new LoadedModule);
    loaded->library_ = ModuleLibrary::Open(path, error);
    if (!loaded->library_) {
        return nullptr;
    }
    // Returning null from Load destroys loaded, which releases the module, if there is one, before
    // the library closes.
    const auto fail = [&](const std::string& why) {
        error = Quoted(path) + ": " + why;
        return nullptr;
    };
    loaded->module_ = loaded->library_->CreateModule();
    if (loaded->module_ == nullptr) {
        return fail(std::string(ModuleLibrary::kExportName) + " answered no module");
    }
    void* found = nullptr;
    if (HqFailed(HqQueryInterface(loaded->module_, IID_IHqNeedContext, &found)) || !found) {
        return fail("the module takes no context (no IHqNeedContext)");
    }
    auto needContext = static_cast<vt_IHqNeedContext**>(found);
    // The module keeps the context's reference and releases it when it lets go of the host.
    hqresult code = (*needContext)->SetContext(needContext, session.ContextForModule());
    // Gives back the reference the query added; module_ still has its own.
    HqRelease(needContext);
    if (HqFailed(code)) {
        return fail("SetContext failed with " + ResultName(code));
    }
    std::string why;
    // One ("server", name, class) row per server.
    std::vector<ModuleTag> tags;
    code = ReadModuleTags(loaded->module_, tags, why);
    if (HqFailed(code)) {
        return fail("the module's tags: " + why);
    }
    for (const ModuleTag& tag : tags) {
        if (tag.name != "server") {
            continue;
        }
        // The info field is the class passed to Generate, so a server row without it cannot be
        // used.
        if (!tag.hasInfo) {
            return fail("server \"" + tag.value + "\" names no class");
        }
        ModuleServer server{tag.value, tag.info, {}};
        void* object = nullptr;
        code = loaded->Generate(server.name.c_str(), server.classId, &object);
        if (HqFailed(code) || object == nullptr) {
            return fail("server \"" + server.name + "\" (" + HqGuidText(server.classId) +
                        ") cannot be made: " + ResultName(code));
        }
        code = ReadModuleTags(object, server.tags, why);
        // Released before the code is checked, so that both outcomes let go of the object; the
        // tags are copies and outlive it.
        HqRelease(object);
        if (HqFailed(code)) {
            return fail("the tags of server \"" + server.name + "\": " + why);
        }
        loaded->servers_.push_back(std::move(server));
    }
    return loaded;
}

// The result points into servers_, so it must not be used after this object ends.
const ModuleServer* LoadedModule::FindServer(const std::string& name, const HqGuid& classId) const {
    auto server = std::find_if(servers_.begin(), servers_.end(), [&](const ModuleServer& s) {
        return s.name == name && s.classId == classId;
    });
    return server == servers_.end() ? nullptr : &*server;
}

hqresult LoadedModule::Generate(const char* name, const HqGuid& iid, void** out) const {
    auto module = static_cast<vt_IHqModule**>(module_);
    return (*module)->Generate(module, name, &iid, out);
}

// module_ is null when the load ended before a module was made. The release belongs in the body
// because library_, whose code it runs, is destroyed after the body.
LoadedModule::~LoadedModule() {
    if (module_ != nullptr) {
        HqRelease(module_);
    }
}

} // namespace hqhost
