#include "host/cli/module_host.h"

#include "host/cli/progress_monitor.h"
#include "host/module/module_tags.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_plugin_interfaces.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace hqhost {

namespace {

constexpr const char* kModuleFileName = "quillet.hq";

std::string ProgramFolder() {
#ifdef _WIN32
    char buffer[MAX_PATH * 4];
    DWORD length = GetModuleFileNameA(nullptr, buffer, DWORD(sizeof buffer));
    if (length == 0 || length >= sizeof buffer)
        return std::string();
    std::string path(buffer, length);
    std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
#else
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::string();
    return self.parent_path().string() + "/";
#endif
}

} // namespace

std::string DefaultModulePath() {
    return ProgramFolder() + kModuleFileName;
}

std::unique_ptr<ModuleHost> ModuleHost::Open(const std::string& path, std::string& error) {
    std::unique_ptr<ModuleHost> host(new ModuleHost());
    host->path_ = path;
    std::error_code status;
    if (std::filesystem::is_directory(path, status)) {
        error = "\"" + path + "\": is a folder, not a plug-in module";
        return nullptr;
    }
    if (!std::filesystem::exists(path, status)) {
        error = "\"" + path + "\": no such plug-in module (give its path with --module)";
        return nullptr;
    }
    host->module_ = LoadedModule::Load(host->session_, path, error);
    if (!host->module_)
        return nullptr;
    return host;
}

ModuleHost::~ModuleHost() {
    module_.reset();
}

std::string ModuleHost::Close() {
    module_.reset();
    std::string report = session_.LeakReport();
    const std::string errors = session_.Errors();
    if (!errors.empty())
        report += (report.empty() || report.back() == '\n' ? "" : "\n") + errors;
    return report;
}

hqresult SaveThroughModule(ModuleHost& host, Scene& scene, const std::string& file,
                           ProgressBar& bar, std::string& error) {
    const LoadedModule& module = host.Module();
    const ModuleServer* server = nullptr;
    for (const ModuleServer& candidate : module.Servers()) {
        const ModuleTag* outClass = FindTag(candidate.tags, "saver.outClass");
        if (candidate.classId == IID_IHqSaver && outClass != nullptr &&
            outClass->value == "scene2") {
            server = &candidate;
            break;
        }
    }
    if (server == nullptr) {
        error = "\"" + host.Path() + "\": the module has no scene saver";
        return ResultNotFound;
    }
    void* object = nullptr;
    hqresult code = module.Generate(server->name.c_str(), IID_IHqSaver, &object);
    if (HqFailed(code) || object == nullptr) {
        error = "\"" + file + "\": the saver \"" + server->name + "\" cannot be made (" +
                ResultName(code) + ")";
        return HqFailed(code) ? code : ResultFailed;
    }
    HostSession& session = host.Session();
    auto saver = static_cast<vt_IHqSaver**>(object);
    void* source = session.SceneObject(scene);
    code = (*saver)->CheckScene(saver, source, session.NewMessage());
    if (HqFailed(code)) {
        error = "\"" + file + "\": the saver refuses the scene (" + ResultName(code) + ")";
    } else {
        code = (*saver)->WriteScene(saver, source, file.c_str(), NewProgressMonitor(session, bar));
        bar.Finish();
        if (HqFailed(code))
            error = "\"" + file + "\": the save failed with " + ResultName(code);
    }
    HqRelease(object);
    return HqFailed(code) ? code : ResultOk;
}

} // namespace hqhost
