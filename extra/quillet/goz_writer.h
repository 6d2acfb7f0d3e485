#pragma once

#include <cstdint>

#include "common/io/binary_format.h"
#include "extra/quillet/goz_format.h"

// The layer of the writers of this module above the binary writer; it adds no data and overrides
// no write.
class CCommonFormat : public CHqBinaryFormat {
public:
    ~CCommonFormat() override;
};

// The GoZ writer: the binary writer with the GoZ pieces. Every helper writes through the virtual
// write primitives, so switching output off silences it like any other write.
class CGoZFormat : public CCommonFormat {
public:
    ~CGoZFormat() override;

    // The 16-byte block header: identifier, length and count as unsigned 32-bit values, then
    // value as a float.
    void WriteBlockHeader(std::uint32_t identifier, std::uint32_t length, std::uint32_t count,
                          float value);
    // The 32-byte file header: the header text and its NUL.
    void WriteFileHeader();
    // The end block: identifier 0, length 16, count 1, value 0.0.
    void WriteEndBlock();
    // A point given in host axes, stored as (x, -y, -z) by flipping sign bits.
    void WritePoint(float x, float y, float z);
    // A UV pair given as the host value, stored as (u, 1 - v).
    void WriteUv(float u, float v);
    // A texture block (45001, 50001 or 55001): header with count 1 and value, then the text and
    // its NUL. False, and nothing written, when the text is too long for a block length.
    [[nodiscard]] bool WriteTextBlock(std::uint32_t identifier, const char* text, float value);
};
