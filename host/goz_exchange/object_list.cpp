/*
 * Converts between the text of an object list and its paths, and judges the names and paths in it.
 * The functions work on bytes alone and never touch the disk, so a path that passes here may still
 * name no file.
 */
#include "host/goz_exchange/object_list.h"

namespace hqhost {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

std::vector<ListedObject> ParseObjectList(std::string_view text) {
    std::vector<ListedObject> objects;
    std::size_t line = 1;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') {
            ++end;
        }
        std::size_t first = at;
        std::size_t last = end;
        while (first < last && IsBlank(text[first])) {
            ++first;
        }
        while (last > first && IsBlank(text[last - 1])) {
            --last;
        }
        if (first != last) {
            objects.push_back({line, std::string(text.substr(first, last - first))});
        }
        // CR LF is one line end; a CR or an LF alone is one too.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n') {
            ++end;
        }
        // Steps past the line end. When the last line has none, this lands one beyond the size and
        // the loop ends.
        at = end + 1;
        ++line;
    }
    return objects;
}

std::string ObjectListText(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) {
        text += path;
        text += "\r\n";
    }
    return text;
}

// A path without a slash is its own name; one that ends in a slash gives an empty name, which
// ListedPathProblem relies on to refuse it.
std::string ObjectName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FoldedObjectName(const std::string& name) {
    std::string folded = name;
    for (char& c : folded) {
        c = LowerAscii(c);
    }
    return folded;
}

bool SameObjectName(const std::string& a, const std::string& b) {
    return FoldedObjectName(a) == FoldedObjectName(b);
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
