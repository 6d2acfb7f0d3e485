#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// A 16-byte interface identifier in the layout of the Windows GUID: a 32-bit value, two 16-bit
// values and eight bytes, each stored in the machine's (little-endian) order.
struct HqGuid {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
};

static_assert(sizeof(HqGuid) == 16, "identifiers cross the host boundary as 16 bytes");

// Identifiers are compared on all 16 bytes; never through a wider integer (alignment, aliasing).
inline bool operator==(const HqGuid& a, const HqGuid& b) {
    return std::memcmp(&a, &b, sizeof(HqGuid)) == 0;
}
inline bool operator!=(const HqGuid& a, const HqGuid& b) {
    return !(a == b);
}
inline bool operator<(const HqGuid& a, const HqGuid& b) {
    return std::memcmp(&a, &b, sizeof(HqGuid)) < 0;
}

// True when both point at equal identifiers; two null pointers are equal, one null is not.
[[nodiscard]] inline bool HqSameGuid(const HqGuid* a, const HqGuid* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return *a == *b;
}

namespace hq_guid_detail {

constexpr int HexDigit(char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : -1;
}

// Parses the 36 characters "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" at text; false on any
// other character.
[[nodiscard]] constexpr bool Parse36(const char* text, HqGuid& guid) {
    std::uint8_t bytes[16] = {};
    int byte = 0;
    for (int i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') {
                return false;
            }
            ++i;
            continue;
        }
        int high = HexDigit(text[i]);
        int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        bytes[byte++] = std::uint8_t(high * 16 + low);
        i += 2;
    }
    guid.data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
                 (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
    guid.data2 = std::uint16_t((bytes[4] << 8) | bytes[5]);
    guid.data3 = std::uint16_t((bytes[6] << 8) | bytes[7]);
    for (int k = 0; k < 8; ++k) {
        guid.data4[k] = bytes[8 + k];
    }
    return true;
}

} // namespace hq_guid_detail

// The identifier written in the registry text form "4DB9C543-B192-4EDD-A65D-DD012FC27416", for
// constants: a malformed text stops the compilation where the constant is defined.
constexpr HqGuid HqGuidConstant(const char (&text)[37]) {
    HqGuid guid{};
    if (!hq_guid_detail::Parse36(text, guid)) {
        throw "malformed identifier text";
    }
    return guid;
}

// Parses the registry text form, with or without surrounding braces, hexadecimal digits in either
// case. False, with guid untouched, for anything else.
[[nodiscard]] bool HqGuidFromText(std::string_view text, HqGuid& guid);

// The registry text form in capitals, without braces.
std::string HqGuidText(const HqGuid& guid);
