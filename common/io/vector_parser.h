#pragma once

#include <cstdint>

#include "common/io/binary_parser.h"

// Runs of a few consecutive values (a point, a polygon's corners, a UV pair).
class CVectorParser : public CHqBinaryParser {
public:
    ~CVectorParser() override;

    // Reads n values into values[0] to values[n - 1], stopping at the first short read: false
    // then, with the values read so far stored and the rest unchanged.
    [[nodiscard]] bool ReadFloats(float* values, std::uint32_t n);
    [[nodiscard]] bool ReadInts(std::int32_t* values, std::uint32_t n);
};
