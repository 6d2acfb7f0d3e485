/*
 * Writes channel values as compact JSON text through nlohmann::json.
 */
#include "host/model/channel_value_text.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <variant>

namespace hqhost {

// Non-ASCII characters stay as UTF-8; without the replace handler, dump would throw on malformed
// bytes.
std::string JsonText(std::string_view text) {
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ChannelValueText(const ChannelValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        return std::to_string(*i);
    }
    // NaN and the infinities are caught first, because dump would write them as null.
    if (const auto* d = std::get_if<double>(&value)) {
        if (std::isnan(*d)) {
            return "\"NaN\"";
        }
        if (std::isinf(*d)) {
            return *d > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        }
        return nlohmann::json(*d).dump();
    }
    if (const auto* s = std::get_if<std::string>(&value)) {
        return JsonText(*s);
    }
    return "null";
}

} // namespace hqhost
