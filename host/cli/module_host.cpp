/*
 * Loads a plug-in module into a host session and, at the end, unloads it and reports what it left
 * behind. OpenedModule wraps ModuleHost for one command: its constructor turns the error text from
 * Open into a CommandError, and its destructor runs Close, which writes the report as warnings.
 */
#include "host/cli/module_host.h"

#include "common/io/quoted.h"
#include "host/cli/commands.h"

#include <filesystem>
#include <sstream>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace hqhost {

namespace {

// The plug-in file the program loads when no --module is given, found in the program's own folder
// (where the build and the Windows package put it).
constexpr const char* kModuleFileName = "quillet.hq";

// The result ends in a separator, ready for a file name. On failure it is empty, and OpenedModule
// then looks for quillet.hq relative to the current directory.
std::string ProgramFolder() {
#ifdef _WIN32
    char buffer[MAX_PATH * 4];
    DWORD length = GetModuleFileNameA(nullptr, buffer, DWORD(sizeof buffer));
    // A path too long for the buffer is cut and the buffer's size returned, so a full buffer
    // counts as failure.
    if (length == 0 || length >= sizeof buffer) {
        return std::string();
    }
    std::string path(buffer, length);
    std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
#else
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::string();
    }
    return self.parent_path().string() + "/";
#endif
}

} // namespace

std::unique_ptr<ModuleHost> ModuleHost::Open(const std::string& path, std::string& error) {
    std::unique_ptr<ModuleHost> host(new ModuleHost());
    host->path_ = path;
    std::error_code status;
    if (std::filesystem::is_directory(path, status)) {
        error = Quoted(path) + ": is a folder, not a plug-in module";
        return nullptr;
    }
    if (!std::filesystem::exists(path, status)) {
        error = Quoted(path) + ": no such plug-in module (give its path with --module)";
        return nullptr;
    }
    host->module_ = LoadedModule::Load(host->session_, path, error);
    if (!host->module_) {
        return nullptr;
    }
    return host;
}

std::string ModuleHost::Close() {
    // The module must go before the report is taken, or references it drops while unloading would
    // be listed as leaks.
    module_.reset();
    std::string report = session_.LeakReport();
    const std::string errors = session_.Errors();
    if (!errors.empty()) {
        report += (report.empty() || report.back() == '\n' ? "" : "\n") + errors;
    }
    return report;
}

OpenedModule::OpenedModule(const std::string& path, std::ostream& err) : err_(err) {
    std::string error;
    host_ = ModuleHost::Open(path.empty() ? ProgramFolder() + kModuleFileName : path, error);
    if (!host_) {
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
    // Set first, so that the destructor's call after an explicit Close does not repeat the
    // warnings.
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
