#pragma once

#include "host/preview/triangle_rasteriser.h"

#include <array>

namespace hqhost {

// A point or a direction in space.
using Vec3 = std::array<double, 3>;

inline double Dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// An orthographic three-quarter view: the viewer stands to the front right of the scene and a
// little above it, with y up, and the view is fitted to a picture so that what it is fitted to
// fills most of the frame, centred.
class PreviewCamera {
public:
    // Where the viewer stands: turned this far from the front (+z) towards +x, and raised this
    // far above the horizon.
    static constexpr double kAzimuthDegrees = 40.0;
    static constexpr double kElevationDegrees = 25.0;
    // The share of the picture's smaller side that the fitted extent takes.
    static constexpr double kFill = 0.9;

    PreviewCamera();

    // The view-space coordinates of a world point: x to the right, y up, z towards the viewer.
    Vec3 ToView(const Vec3& world) const {
        return {Dot(world, right_), Dot(world, up_), Dot(world, towards_)};
    }

    // Fits the view-space box from low to high into a picture of width by height pixels. False,
    // and nothing changed, when the box has no extent across the view (a point, or a line along
    // the line of sight) or a scale cannot be represented.
    [[nodiscard]] bool Fit(const Vec3& low, const Vec3& high, int width, int height);

    // Where a view-space point lands on the fitted picture; depth is 0 at the far side of the
    // fitted box and 1 at its near side.
    RasterVertex ToPicture(const Vec3& view) const {
        return {pictureCentre_[0] + (view[0] - centre_[0]) * scale_,
                pictureCentre_[1] - (view[1] - centre_[1]) * scale_,
                float((view[2] - farDepth_) * depthScale_)};
    }

private:
    Vec3 right_;
    Vec3 up_;
    Vec3 towards_;
    double centre_[2] = {0, 0};
    double scale_ = 1.0;
    double pictureCentre_[2] = {0, 0};
    double farDepth_ = 0.0;
    double depthScale_ = 0.0;
};

} // namespace hqhost
