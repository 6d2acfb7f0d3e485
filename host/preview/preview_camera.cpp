/*
 * Maps world points to picture positions in two stages: a rotation into view axes fixed at
 * construction, then a scale and shift that Fit derives from a box in view space. Fit must
 * therefore succeed before ToPicture or Project gives fitted positions, while ToView works at
 * once.
 */
#include "host/preview/preview_camera.h"

#include <algorithm>
#include <cmath>

namespace hqhost {

namespace {

constexpr double kPi = 3.14159265358979323846;

double Dot(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace

PreviewCamera::PreviewCamera() {
    const double azimuth = kAzimuthDegrees * kPi / 180.0;
    const double elevation = kElevationDegrees * kPi / 180.0;
    // From the scene towards the viewer; right is level, up completes the frame.
    towards_[0] = std::sin(azimuth) * std::cos(elevation);
    towards_[1] = std::sin(elevation);
    towards_[2] = std::cos(azimuth) * std::cos(elevation);
    right_[0] = std::cos(azimuth);
    right_[1] = 0.0;
    right_[2] = -std::sin(azimuth);
    // Up is towards × right; as those two are perpendicular unit vectors, it needs no normalising.
    // With both angles 0 the axes are (0,0,1), (1,0,0) and (0,1,0).
    up_[0] = towards_[1] * right_[2] - towards_[2] * right_[1];
    up_[1] = towards_[2] * right_[0] - towards_[0] * right_[2];
    up_[2] = towards_[0] * right_[1] - towards_[1] * right_[0];
}

void PreviewCamera::ToView(const double world[3], double view[3]) const {
    view[0] = Dot(world, right_);
    view[1] = Dot(world, up_);
    view[2] = Dot(world, towards_);
}

bool PreviewCamera::Fit(const double low[3], const double high[3], int width, int height) {
    const double extent = std::max(high[0] - low[0], high[1] - low[1]);
    const double scale = kFill * double(std::min(width, height)) / extent;
    // Written as negations so that NaN fails too; a refusal leaves the earlier fit untouched.
    if (!(extent > 0) || !std::isfinite(scale) || !(scale > 0)) {
        return false;
    }
    const double depthRange = high[2] - low[2];
    scale_ = scale;
    // Halving before adding keeps the sum of two huge coordinates from overflowing.
    centre_[0] = low[0] / 2 + high[0] / 2;
    centre_[1] = low[1] / 2 + high[1] / 2;
    pictureCentre_[0] = width / 2.0;
    pictureCentre_[1] = height / 2.0;
    farDepth_ = low[2];
    // Depth runs from 0 at the farthest to 1 at the nearest: for z from 2 to 6, z = 5 gives 0.75.
    // A flat box gives 0 throughout.
    depthScale_ = depthRange > 0 && std::isfinite(1.0 / depthRange) ? 1.0 / depthRange : 0.0;
    return true;
}

RasterVertex PreviewCamera::ToPicture(const double view[3]) const {
    RasterVertex out;
    out.x = pictureCentre_[0] + (view[0] - centre_[0]) * scale_;
    // Subtracted because picture y grows downwards while view y grows upwards.
    out.y = pictureCentre_[1] - (view[1] - centre_[1]) * scale_;
    out.depth = float((view[2] - farDepth_) * depthScale_);
    return out;
}

RasterVertex PreviewCamera::Project(const double world[3]) const {
    double view[3];
    ToView(world, view);
    return ToPicture(view);
}

} // namespace hqhost
