#include "host/goz_exchange/object_list.h"

#include <algorithm>

namespace hqhost {

std::vector<ListedObject> ParseObjectList(std::string_view text) {
    std::vector<ListedObject> objects;
    std::size_t line = 1;
    for (std::size_t at = 0; at < text.size(); ++line) {
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        const std::string_view row = text.substr(at, end - at);
        const std::size_t first = row.find_first_not_of(" \t");
        if (first != std::string_view::npos) {
            const std::size_t last = row.find_last_not_of(" \t");
            objects.push_back({line, std::string(row.substr(first, last + 1 - first))});
        }
        // CR LF is one line end; a CR or an LF alone is one too.
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return objects;
}

// A path without a slash is its own name; one that ends in a slash gives an empty name, which
// ListedPathProblem relies on to refuse it.
std::string ObjectName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FoldedObjectName(std::string name) {
    for (char& c : name) {
        c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    return name;
}

std::string ListedPathProblem(const std::string& path) {
    // The limit works out to 255: a path of 255 bytes passes and one of 256 is refused.
    if (path.size() > kMaxListedPathBytes) {
        return "the path is " + std::to_string(path.size()) +
               " bytes long; with \".GoZ\" a path holds at most " +
               std::to_string(kMaxListedPathBytes) + " bytes";
    }
    // A NUL would end the name where the system reads it, and another file would be opened.
    if (path.find('\0') != std::string::npos) {
        return "the path holds a NUL byte, which no file name can";
    }
    if (ObjectName(path).empty()) {
        return "the path ends with a slash: it names a folder, not an object";
    }
    return std::string();
}

} // namespace hqhost
