/*
 * Converts between four-character texts and 32-bit codes.
 */
#include "host/model/four_cc.h"

namespace hqhost {

bool Code4FromText(std::string_view text, std::uint32_t& code) {
    if (text.size() != 4) {
        return false;
    }
    code = 0;
    for (char c : text) {
        // Without the cast, a negative char would sign-extend and overwrite the bytes already
        // shifted in.
        code = (code << 8) | std::uint8_t(c);
    }
    return true;
}

std::string Code4Text(std::uint32_t code) {
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

} // namespace hqhost
