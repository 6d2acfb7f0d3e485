/*
 * Converts names, colours, masks and group tags between host and file form, clamping floats before
 * they are scaled so that the narrowing casts stay in range.
 */
#include "extra/quillet/goz_format.h"

#include <cmath>

bool GoZHasMagic(const void* header) {
    const char* bytes = static_cast<const char*>(header);
    return std::strncmp(bytes, kGoZMagic, kGoZMagicSize) == 0;
}

std::string GoZPayloadText(const char* payload, std::size_t size) {
    if (size == 0) {
        return std::string();
    }
    const void* nul = std::memchr(payload, 0, size);
    return std::string(payload, nul != nullptr ? static_cast<const char*>(nul) - payload : size);
}

std::string GoZObjectNameText(const std::string& itemName) {
    constexpr std::size_t kPrefixLength = sizeof kGoZObjectNamePrefix - 1;
    if (itemName.compare(0, kPrefixLength, kGoZObjectNamePrefix) == 0) {
        return itemName;
    }
    return kGoZObjectNamePrefix + itemName;
}

namespace {

// A value clamped to 0..1, NaN as 0.
double UnitClamped(float value) {
    // The negated test also catches NaN, for which every ordered comparison is false.
    if (!(value > 0.0f)) {
        return 0.0;
    }
    return value < 1.0f ? double(value) : 1.0;
}

} // namespace

std::uint8_t GoZColourLevel(float channel) {
    // 0.5 gives 127.5, which lround takes away from zero to 128.
    return std::uint8_t(std::lround(UnitClamped(channel) * 255.0));
}

std::uint16_t GoZMaskValue(float weight) {
    // The scale is inverted: weight 0.25 gives 0.75 * 65535 = 49151.25, stored as 49151.
    return std::uint16_t(std::lround((1.0 - UnitClamped(weight)) * 65535.0));
}

bool GoZGroupId(const char* text, std::uint16_t& id) {
    if (text == nullptr || *text == '\0' || (text[0] == '0' && text[1] != '\0')) {
        return false;
    }
    std::uint32_t value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
            return false;
        }
        value = value * 10 + std::uint32_t(*c - '0');
        // Testing after each digit keeps value at most 655359, so long input cannot wrap: 65536
        // fails on its fifth digit.
        if (value > 65535) {
            return false;
        }
    }
    id = std::uint16_t(value);
    return true;
}
