#pragma once

#include "host/model/item_types.h"

#include <string>
#include <string_view>

namespace hqhost {

// A text as JSON writes it: in quotes, with escapes, and U+FFFD for each sequence that is not
// UTF-8, since JSON text cannot hold one.
std::string JsonText(std::string_view text);

// A channel value as the scene file writes it: integers as they are, doubles in the shortest form
// that reads back as the same double ("-0.0"), the numbers JSON lacks as the texts "NaN",
// "Infinity" and "-Infinity", texts as JsonText, an unset value as null.
std::string ChannelValueText(const ChannelValue& value);

} // namespace hqhost
