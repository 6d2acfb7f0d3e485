#include "apps/GoZ/goz_config.h"

#include "common/io/owned_file.h"

#include <cstdio>
#include <vector>

namespace {

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

std::string UpperAscii(std::string text) {
    for (char& c : text) {
        c = UpperAscii(c);
    }
    return text;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

bool IsQuoted(const std::string& text) {
    return text.size() > 1 && text.front() == '"' && text.back() == '"';
}

// The whole file, or nothing when it cannot be opened or read, is empty or too large, or holds a
// NUL byte. The length is found by reading rather than by seeking, so that a directory or a file
// larger than the seek range fails cleanly instead of giving a wrong length.
std::optional<std::vector<char>> ReadWholeFile(const std::string& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    OwnedFile file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return std::nullopt;
    }
    std::vector<char> bytes;
    char chunk[4096];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (bytes.size() > kGoZConfigMaxBytes) {
            return std::nullopt;
        }
        if (got < sizeof chunk) {
            break;
        }
    }
    if (std::ferror(file.get()) || bytes.empty()) {
        return std::nullopt;
    }
    for (char c : bytes) {
        if (c == '\0') {
            return std::nullopt;
        }
    }
    return bytes;
}

struct ConfigLine {
    std::string key;
    std::string value;
};

// One line's key and value, from the line without its line-end bytes.
ConfigLine SplitLine(const char* begin, const char* end) {
    while (begin != end && IsBlank(*begin)) {
        ++begin;
    }
    while (end != begin && (IsBlank(end[-1]) || IsLineEnd(end[-1]))) {
        --end;
    }
    const char* equals = begin;
    while (equals != end && *equals != '=') {
        ++equals;
    }
    const char* keyEnd = equals;
    while (keyEnd != begin && IsBlank(keyEnd[-1])) {
        --keyEnd;
    }
    ConfigLine line{std::string(begin, keyEnd), std::string()};
    if (equals != end) {
        const char* value = equals + 1;
        while (value != end && IsBlank(*value)) {
            ++value;
        }
        line.value.assign(value, end);
    }
    return line;
}

} // namespace

const std::string& GoZRootFolder() {
    static const std::string folder = "C:\\Users\\Public\\Pixologic";
    return folder;
}

const std::string& GoZApplicationsFolder() {
    static const std::string folder = JoinGoZPath(GoZRootFolder(), "GoZApps");
    return folder;
}

std::string JoinGoZPath(const std::string& first, const std::string& second) {
    if (first.empty()) {
        return second;
    }
    if (second.empty()) {
        return first;
    }
    return first + "\\" + second;
}

std::string GoZConfigFilePath(const std::string& applicationsFolder,
                              const std::string& applicationKey) {
    return JoinGoZPath(JoinGoZPath(applicationsFolder, applicationKey), kGoZConfigFileName);
}

std::optional<std::string> ReadConfigValue(const std::string& filePath, const std::string& key,
                                           bool* found) {
    if (found) {
        *found = false;
    }
    const std::string wanted = UpperAscii(key);
    const std::optional<std::vector<char>> bytes = ReadWholeFile(filePath);
    if (!bytes) {
        return std::nullopt;
    }
    const char* cursor = bytes->data();
    const char* const fileEnd = cursor + bytes->size();
    while (cursor != fileEnd) {
        const char* lineEnd = cursor;
        while (lineEnd != fileEnd && !IsLineEnd(*lineEnd)) {
            ++lineEnd;
        }
        ConfigLine line = SplitLine(cursor, lineEnd);
        // A run of line-end bytes belongs to the line before it, so empty lines never form lines.
        cursor = lineEnd;
        while (cursor != fileEnd && IsLineEnd(*cursor)) {
            ++cursor;
        }
        if (line.key.empty() || UpperAscii(line.key) != wanted) {
            continue;
        }
        if (found) {
            *found = true;
        }
        if (IsQuoted(line.value)) {
            line.value = line.value.substr(1, line.value.size() - 2);
        }
        if (line.value.empty()) {
            return std::nullopt;
        }
        return line.value;
    }
    return std::nullopt;
}

std::optional<std::string> ReadApplicationPathFrom(const std::string& configFilePath) {
    std::optional<std::string> path = ReadConfigValue(configFilePath, "PATH");
    if (!path) {
        return std::nullopt;
    }
    // ZBrush may write the path quoted twice; the reader took one pair away already. A lone quote
    // also counts as quoted here and leaves nothing.
    if (path->front() == '"' && path->back() == '"') {
        if (path->size() < 2) {
            return std::nullopt;
        }
        *path = path->substr(1, path->size() - 2);
    }
    if (path->empty()) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::string> ReadApplicationPath(const std::string& applicationKey) {
    return ReadApplicationPathFrom(GoZConfigFilePath(GoZApplicationsFolder(), applicationKey));
}
