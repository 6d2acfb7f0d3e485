/*
 * Builds a perpendicular view frame from two fixed angles, then derives the scale and offsets that
 * ToPicture applies, so Fit must succeed first.
 */
#include "host/preview/preview_camera.h"

#include <algorithm>
#include <cmath>

namespace hqhost {

PreviewCamera::PreviewCamera() {
    constexpr double kPi = 3.14159265358979323846;
    const double azimuth = kAzimuthDegrees * kPi / 180.0;
    const double elevation = kElevationDegrees * kPi / 180.0;
    // From the scene towards the viewer; right is level, up completes the frame.
    towards_ = {std::sin(azimuth) * std::cos(elevation), std::sin(elevation),
                std::cos(azimuth) * std::cos(elevation)};
    right_ = {std::cos(azimuth), 0.0, -std::sin(azimuth)};
    // The operand order matters: this way up's y is cos(elevation), above zero; swapped, the
    // picture would be upside down.
    up_ = Cross(towards_, right_);
}

bool PreviewCamera::Fit(const Vec3& low, const Vec3& high, int width, int height) {
    const double extent = std::max(high[0] - low[0], high[1] - low[1]);
    const double scale = kFill * double(std::min(width, height)) / extent;
    // The negated comparisons also reject NaN, and returning here leaves every member untouched.
    if (!(extent > 0) || !std::isfinite(scale) || !(scale > 0)) {
        return false;
    }
    const double depthRange = high[2] - low[2];
    scale_ = scale;
    // Halving before adding keeps two huge bounds from overflowing.
    centre_[0] = low[0] / 2 + high[0] / 2;
    centre_[1] = low[1] / 2 + high[1] / 2;
    pictureCentre_[0] = width / 2.0;
    pictureCentre_[1] = height / 2.0;
    farDepth_ = low[2];
    // A box without depth gets scale 0, so its points land at depth 0, still above the image's
    // initial lowest float.
    depthScale_ = depthRange > 0 && std::isfinite(1.0 / depthRange) ? 1.0 / depthRange : 0.0;
    return true;
}

} // namespace hqhost
