#pragma once

#include "host/preview/preview_image.h"

#include <cstdint>
#include <vector>

namespace hqhost {

// The picture's colours as a PNG file in memory (8-bit RGB). False when the encoder fails,
// which happens only when memory is short.
[[nodiscard]] bool EncodePng(const PreviewImage& image, std::vector<std::uint8_t>& png);

} // namespace hqhost
