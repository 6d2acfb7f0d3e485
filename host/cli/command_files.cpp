#include "host/cli/command_files.h"

#include "common/io/quoted.h"
#include "host/cli/commands.h"

#include "common/io/replacing_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace hqhost {

void CheckInputFile(const std::string& path) {
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        throw CommandError(Quoted(path) + ": no such file");
    }
    if (std::filesystem::is_directory(status)) {
        throw CommandError(Quoted(path) + ": is a folder, not a file");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw CommandError(Quoted(path) + ": cannot be opened for reading");
    }
}

void CheckOutputFile(const std::string& path) {
    if (path.empty()) {
        throw CommandError("the output file name is empty");
    }
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        throw CommandError(Quoted(path) + ": is a folder; give a file name");
    }
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        throw CommandError(Quoted(path) + ": the folder " + Quoted(folder.generic_string()) +
                           " does not exist");
    }
    // A device or a pipe is written in place, and opening one may wait for its reader.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return;
    }
    // The open that the write makes, given up at once: it fails as the write would (a folder
    // that may not be written, a file that may not be replaced) and leaves nothing behind.
    CHqReplacingFile probe;
    if (!probe.Open(path)) {
        throw CommandError(probe.Error());
    }
    probe.Discard();
}

void RequireOutputKind(const std::string& path, const char* extension, const char* kind) {
    if (!HasExtension(path, extension)) {
        throw UsageError(Quoted(path) + ": the output is " + kind + " and its name ends in " +
                         extension);
    }
}

bool HasExtension(const std::string& path, const std::string& extension) {
    return path.size() >= extension.size() &&
           std::equal(
               extension.begin(), extension.end(), path.end() - extension.size(),
               [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

long long FileSize(const std::string& path) {
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<long long>(size);
}

} // namespace hqhost
