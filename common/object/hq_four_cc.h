#pragma once

#include <cstdint>

// A four-character code: the four characters packed into 32 bits with the first one in the most
// significant byte, so HqFourCC("FACE") is 0x46414345.
constexpr std::uint32_t HqFourCC(const char (&text)[5]) {
    return (std::uint32_t(std::uint8_t(text[0])) << 24) |
           (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

// Codes the plug-in passes to the host.
constexpr std::uint32_t kPolygonTypeFace = HqFourCC("FACE");
constexpr std::uint32_t kPolygonTagMaterial = HqFourCC("MATR");
constexpr std::uint32_t kMapTypeUV = HqFourCC("TXUV");
constexpr std::uint32_t kMapTypeMorph = HqFourCC("MORF");
constexpr std::uint32_t kMapTypeWeight = HqFourCC("WGHT");
constexpr std::uint32_t kFeaturePosition = HqFourCC("OPOS");
// The item tag that marks the environment shader folder ("CUE ", ending in a blank).
constexpr std::uint32_t kItemTagEnvironment = HqFourCC("CUE ");

static_assert(kPolygonTypeFace == 0x46414345u, "first character in the most significant byte");
static_assert(kItemTagEnvironment == 0x43554520u, "the environment tag ends in a blank");
static_assert(kFeaturePosition == 0x4F504F53u, "position feature of a triangle surface");
