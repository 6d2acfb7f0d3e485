#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hqhost {

// One object of a GoZ object list: the path of its GoZ file without ".GoZ", as the list holds it.
struct ListedObject {
    // The line it stands on, counted from 1.
    std::size_t line = 0;
    std::string path;
};

// The longest object path a list line may hold: with ".GoZ" after it, a Windows path of at most
// 259 bytes and its terminator.
constexpr std::size_t kMaxListedPathBytes = 259 - 4;

// The objects of a list text, one per line, as lists come from the programs that write them:
// lines end with CR LF or LF (a lone CR too), the last line may lack its end, blank lines are
// passed over, and blanks and tabs at the ends of a line are not part of the path. Every other
// byte is kept as it is: slashes of either kind, blanks inside a name, and names in the ANSI
// code page.
std::vector<ListedObject> ParseObjectList(std::string_view text);

// The name of an object: its path's last part after either slash.
std::string ObjectName(const std::string& path);

// The form of an object name in which two names that name one file on Windows are equal: its ASCII
// letters in lower case, every other byte as it is.
std::string FoldedObjectName(std::string name);

// Why a listed path cannot name a file; empty when it can.
std::string ListedPathProblem(const std::string& path);

} // namespace hqhost
