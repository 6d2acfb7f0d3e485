#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hqhost {

// Four characters packed with the first one in the most significant byte, as codes travel
// between host and plug-in.
constexpr std::uint32_t Code4(const char (&text)[5]) {
    return (std::uint32_t(std::uint8_t(text[0])) << 24) |
           (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

// The code of a four-character text; false when the text is not four characters long.
bool Code4FromText(std::string_view text, std::uint32_t& code);

// The four characters of a code, in order.
std::string Code4Text(std::uint32_t code);

} // namespace hqhost
