#pragma once

#include <memory>
#include <string>

namespace hqhost {

// A plug-in library opened at run time (dlopen / LoadLibrary) and the one function it exports,
// _IHqModule_Create. Closing it unloads the library's code: every object it handed out must have
// been released before.
class ModuleLibrary {
public:
    // The name of the function every plug-in module exports.
    static constexpr const char* kExportName = "_IHqModule_Create";

    // Opens the library at path and finds its export. Null on failure, with error naming the file
    // and the problem (cannot be opened, or it has no export of that name).
    [[nodiscard]] static std::unique_ptr<ModuleLibrary> Open(const std::string& path,
                                                             std::string& error);

    ~ModuleLibrary();
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    // Calls the export: the module's IHqModule with one reference for the caller, or null when
    // the module could not register its servers.
    void* CreateModule() const { return create_(); }

    // Any other function the library exports by that name, or null.
    void* FindExport(const char* name) const;

    // The path as the platform's loader wants it. The Windows build runs under Wine, where the
    // build tree's paths are reached through drive Z:. A bare name ("quillet.hq") is a file of
    // the current folder, as for every other file the user names, never a name for the loader
    // to search its own folders for.
    static std::string PlatformPath(const std::string& path);

private:
    using CreateFunction = void* (*)();

    ModuleLibrary(void* handle, CreateFunction create) : handle_(handle), create_(create) {}

    void* handle_;
    CreateFunction create_;
};

} // namespace hqhost
