#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace hqhost {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend bool operator==(Rgb x, Rgb y) { return x.r == y.r && x.g == y.g && x.b == y.b; }
    friend bool operator!=(Rgb x, Rgb y) { return !(x == y); }
};
// The pixels are handed to the PNG encoder as rows of 8-bit RGB bytes.
static_assert(sizeof(Rgb) == 3, "an Rgb is three bytes");

// The fixed colours of a preview: what shows where no mesh is, the surface before shading, and
// the wireframe lines.
constexpr Rgb kPreviewBackground{46, 50, 58};
constexpr Rgb kPreviewSurface{206, 180, 150};
constexpr Rgb kPreviewWire{34, 30, 28};

// A square or rectangular RGB picture with a depth per pixel, rows from the top. Depth grows
// towards the viewer; a pixel no triangle covered keeps the lowest float.
struct PreviewImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> rgb;     // width * height
    std::vector<float> depth; // width * height

    // A picture of the background colour; throws std::bad_alloc when memory is short.
    PreviewImage(int pictureWidth, int pictureHeight)
        : width(pictureWidth), height(pictureHeight),
          rgb(std::size_t(width) * std::size_t(height), kPreviewBackground),
          depth(rgb.size(), std::numeric_limits<float>::lowest()) {}

    Rgb& At(int x, int y) { return rgb[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    const Rgb& At(int x, int y) const {
        return rgb[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

} // namespace hqhost
