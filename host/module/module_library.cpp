/*
 * Wraps the platform's calls for run-time libraries behind three helpers, one set for Windows and
 * one for dlopen systems, so that the class below is the same for both. Open adapts the path,
 * opens the library and looks up the export, and only then builds the object that owns the handle.
 * From there the destructor closes it.
 */
#include "host/module/module_library.h"

#include "common/io/quoted.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <algorithm>

namespace hqhost {

namespace {

#ifdef _WIN32

void* OpenLibrary(const std::string& path, std::string& error) {
    HMODULE handle = LoadLibraryA(path.c_str());
    if (handle != nullptr) {
        return reinterpret_cast<void*>(handle);
    }
    // Read at once, because a later system call may replace the thread's last error.
    DWORD code = GetLastError();
    char* text = nullptr;
    // With ALLOCATE_BUFFER the function allocates the text and stores its address through the
    // buffer argument, hence the cast of &text; LocalFree must free it.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    error = length != 0 && text != nullptr ? std::string(text, length)
                                           : "error " + std::to_string(code);
    if (text != nullptr) {
        LocalFree(text);
    }
    // System messages end in a full stop and line break, which would spoil the error line: "Not
    // found.\r\n" becomes "Not found". If nothing else is left, npos + 1 is 0 and the text becomes
    // empty.
    error.erase(error.find_last_not_of("\n\r .") + 1);
    return nullptr;
}

void* ExportOf(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void CloseLibrary(void* handle) {
    FreeLibrary(static_cast<HMODULE>(handle));
}

#else

void* OpenLibrary(const std::string& path, std::string& error) {
    // RTLD_LOCAL: the module's symbols stay its own, as they do in a host that loads many.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror also clears the stored message, so it is called once and its result kept.
        const char* text = dlerror();
        error = text != nullptr ? text : "unknown error";
    }
    return handle;
}

void* ExportOf(void* handle, const char* name) {
    return dlsym(handle, name);
}

void CloseLibrary(void* handle) {
    dlclose(handle);
}

#endif

} // namespace

std::unique_ptr<ModuleLibrary> ModuleLibrary::Open(const std::string& path, std::string& error) {
    std::string why;
    // The adapted path goes to the platform alone; the errors quote the path as the caller gave
    // it.
    void* handle = OpenLibrary(PlatformPath(path), why);
    if (handle == nullptr) {
        error = Quoted(path) + ": the plug-in library cannot be opened: " + why;
        return nullptr;
    }
    void* found = ExportOf(handle, kExportName);
    if (found == nullptr) {
        // No object owns the handle yet, so it has to be closed here.
        CloseLibrary(handle);
        error = Quoted(path) + " is not a plug-in module: it exports no " + kExportName;
        return nullptr;
    }
    // Function and object pointers have the same size on every platform that loads modules.
    auto create = reinterpret_cast<CreateFunction>(found);
    return std::unique_ptr<ModuleLibrary>(new ModuleLibrary(handle, create));
}

ModuleLibrary::~ModuleLibrary() {
    CloseLibrary(handle_);
}

void* ModuleLibrary::FindExport(const char* name) const {
    return ExportOf(handle_, name);
}

std::string ModuleLibrary::PlatformPath(const std::string& path) {
#ifdef _WIN32
    if (!path.empty() && path.find_first_of("/\\:") == std::string::npos) {
        return ".\\" + path;
    }
    if (path.empty() || path[0] != '/') {
        return path;
    }
    // "/build/a.hq" becomes "Z:\build\a.hq".
    std::string windows = "Z:" + path;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return windows;
#else
    // dlopen searches the system's library folders for a name without a slash, so "a.hq" becomes
    // "./a.hq".
    return path.empty() || path.find('/') != std::string::npos ? path : "./" + path;
#endif
}

} // namespace hqhost
