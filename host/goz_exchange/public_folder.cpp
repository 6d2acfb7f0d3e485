#include "host/goz_exchange/public_folder.h"

#include "host/goz_exchange/object_list.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace hqhost {

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
constexpr const char* kReceiver = "GoZBrush\\GoZBrushFromApp.exe";
#else
constexpr char kSeparator = '/';
constexpr const char* kReceiver = "GoZBrush\\GoZBrushFromApp";
#endif

bool IsSlash(char c) {
    return c == '/' || c == '\\';
}

} // namespace

GoZPublicFolder GoZPublicFolder::StandIn(const std::string& dir) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(dir, error);
    std::string root = error ? dir : absolute.string();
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

std::string GoZPublicFolder::Receiver() const {
    return Join(kReceiver);
}

std::string GoZPublicFolder::LocalPath(const std::string& listed) const {
    const std::size_t rootSize = std::strlen(kWindowsGoZRoot);
    std::string head = FoldedObjectName(listed.substr(0, rootSize));
    std::replace(head.begin(), head.end(), '/', '\\');
    // "C:\Users\Public\PixologicOld\x" lies beside the root, not below it.
    if (!standIn_ || head != FoldedObjectName(kWindowsGoZRoot) ||
        (listed.size() > rootSize && !IsSlash(listed[rootSize]))) {
        return listed;
    }
    const std::size_t rest = listed.find_first_not_of("/\\", rootSize);
    return Join(rest == std::string::npos ? std::string() : listed.substr(rest));
}

} // namespace hqhost
