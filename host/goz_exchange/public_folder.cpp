#include "host/goz_exchange/public_folder.h"

#include <filesystem>
#include <system_error>

namespace hqhost {

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

bool IsSlash(char c) {
    return c == '/' || c == '\\';
}

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

} // namespace

GoZPublicFolder GoZPublicFolder::WindowsRoot() {
    return GoZPublicFolder(kWindowsGoZRoot, false);
}

GoZPublicFolder GoZPublicFolder::StandIn(const std::string& dir) {
    std::string root = dir;
    std::error_code error;
    // Made absolute so that later paths do not depend on the working directory; if that fails, the
    // directory is used as given.
    const std::filesystem::path absolute = std::filesystem::absolute(dir, error);
    if (!error) {
        root = absolute.string();
    }
    // "dir/" and "dir" are one folder; a root of "/" keeps its slash.
    while (root.size() > 1 && IsSlash(root.back())) {
        root.pop_back();
    }
    return GoZPublicFolder(root, true);
}

std::string GoZPublicFolder::Join(const std::string& below) const {
    const char separator = standIn_ ? kSeparator : '\\';
    std::string path = root_;
    // A root that already ends in a slash, such as "/", gets no second one.
    if (path.empty() || !IsSlash(path.back())) {
        path += separator;
    }
    for (char c : below) {
        path += IsSlash(c) ? separator : c;
    }
    return path;
}

std::string GoZPublicFolder::ObjectList() const {
    return Join("GoZBrush\\GoZ_ObjectList.txt");
}

std::string GoZPublicFolder::Receiver() const {
#ifdef _WIN32
    return Join("GoZBrush\\GoZBrushFromApp.exe");
#else
    return Join("GoZBrush\\GoZBrushFromApp");
#endif
}

std::string GoZPublicFolder::ProjectFolder() const {
    return Join("GoZProjects\\Default");
}

std::string GoZPublicFolder::ObjectPath(const std::string& name) const {
    const char separator = standIn_ ? kSeparator : '\\';
    // The name is appended outside Join, so a slash in it would be kept as it is.
    return ProjectFolder() + separator + name;
}

std::string GoZPublicFolder::LocalPath(const std::string& listed) const {
    if (!standIn_) {
        return listed;
    }
    const std::string windowsRoot = kWindowsGoZRoot;
    if (listed.size() < windowsRoot.size()) {
        return listed;
    }
    for (std::size_t i = 0; i < windowsRoot.size(); ++i) {
        const char a = listed[i];
        const char b = windowsRoot[i];
        // Either kind of slash matches the other, and ASCII letters match in either case.
        if (IsSlash(a) ? !IsSlash(b) : UpperAscii(a) != UpperAscii(b)) {
            return listed;
        }
    }
    // "C:\Users\Public\PixologicOld\x" lies beside the root, not below it.
    std::size_t rest = windowsRoot.size();
    if (rest != listed.size() && !IsSlash(listed[rest])) {
        return listed;
    }
    // Skips repeated slashes, since Join adds its own separator.
    while (rest != listed.size() && IsSlash(listed[rest])) {
        ++rest;
    }
    return Join(listed.substr(rest));
}

} // namespace hqhost
