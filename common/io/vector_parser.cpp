/*
 * Reads runs of floats or 32-bit integers value by value through the base parser's ReadFloat and
 * ReadInt; a count of 0 succeeds, consuming nothing.
 */
#include "common/io/vector_parser.h"

CVectorParser::~CVectorParser() = default;

bool CVectorParser::ReadFloats(float* values, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) {
        if (!ReadFloat(values[i])) {
            return false;
        }
    }
    return true;
}

bool CVectorParser::ReadInts(std::int32_t* values, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) {
        if (!ReadInt(values[i])) {
            return false;
        }
    }
    return true;
}
