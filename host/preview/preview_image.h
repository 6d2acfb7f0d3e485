#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hqhost {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend bool operator==(Rgb x, Rgb y) { return x.r == y.r && x.g == y.g && x.b == y.b; }
    friend bool operator!=(Rgb x, Rgb y) { return !(x == y); }
};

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
    std::vector<std::uint8_t> rgb; // width * height * 3
    std::vector<float> depth;      // width * height

    // A picture of the background colour; throws std::bad_alloc when memory is short.
    PreviewImage(int pictureWidth, int pictureHeight);

    Rgb At(int x, int y) const {
        const std::uint8_t* p = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
        return Rgb{p[0], p[1], p[2]};
    }
    void Set(int x, int y, Rgb colour) {
        std::uint8_t* p = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
        p[0] = colour.r;
        p[1] = colour.g;
        p[2] = colour.b;
    }
};

} // namespace hqhost
