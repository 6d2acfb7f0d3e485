#pragma once

#include <cstdint>
#include <string>

// A count with its noun in the right number, as every message shows it: "1 polygon",
// "0 polygons", "6 polygons".
inline std::string Counted(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}
