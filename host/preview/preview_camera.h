#pragma once

#include "host/preview/triangle_rasteriser.h"

namespace hqhost {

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
    void ToView(const double world[3], double view[3]) const;

    // Fits the view-space box from low to high into a picture of width by height pixels. False,
    // and nothing changed, when the box has no extent across the view (a point, or a line along
    // the line of sight) or a scale cannot be represented.
    [[nodiscard]] bool Fit(const double low[3], const double high[3], int width, int height);

    // Where a view-space point lands on the fitted picture; depth is 0 at the far side of the
    // fitted box and 1 at its near side.
    RasterVertex ToPicture(const double view[3]) const;

    // The same for a world point.
    RasterVertex Project(const double world[3]) const;

private:
    double right_[3];
    double up_[3];
    double towards_[3];
    double centre_[2] = {0, 0};
    double scale_ = 1.0;
    double pictureCentre_[2] = {0, 0};
    double farDepth_ = 0.0;
    double depthScale_ = 0.0;
};

} // namespace hqhost
