/*
 * Starts a picture as bare background, with depths so low that the rasteriser's strict nearer-than
 * test lets a first triangle through.
 */
#include "host/preview/preview_image.h"

#include <limits>

namespace hqhost {

PreviewImage::PreviewImage(int pictureWidth, int pictureHeight)
    : width(pictureWidth), height(pictureHeight) {
    // Both sides are widened before multiplying, so the product cannot overflow int.
    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    rgb.resize(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i) {
        rgb[i * 3] = kPreviewBackground.r;
        rgb[i * 3 + 1] = kPreviewBackground.g;
        rgb[i * 3 + 2] = kPreviewBackground.b;
    }
    depth.assign(pixels, std::numeric_limits<float>::lowest());
}

} // namespace hqhost
