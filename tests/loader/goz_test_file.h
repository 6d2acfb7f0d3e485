#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The bytes of a GoZ file for a test, block by block, little-endian as stored. The array blocks
// take host values and store them as a GoZ writer does (y and z of a point negated, v of a UV
// mirrored); the raw operations write whatever a test needs, lies included.
class GoZTestFile {
public:
    using Point = std::array<float, 3>;
    using Polygon = std::array<std::int32_t, 4>;
    using Uv = std::array<float, 2>;

    // The 32-byte file header: text, padded with NUL bytes (cut at 32).
    GoZTestFile& Header(const std::string& text = "GoZb 1.0 ZBrush GoZ Binary tesk");
    // A block header as given.
    GoZTestFile& BlockHeader(std::uint32_t identifier, std::uint32_t length, std::uint32_t count,
                             float value = 0.0f);
    // A points block of host points.
    GoZTestFile& Points(const std::vector<Point>& points);
    GoZTestFile& Polygons(const std::vector<Polygon>& polygons);
    // A UVs block of host UVs, four per polygon; count is the number of polygons (the pairs
    // divided by four unless given).
    GoZTestFile& Uvs(const std::vector<Uv>& uvs, std::int64_t count = -1);
    // A text block as a writer stores it: the text and its NUL.
    GoZTestFile& Text(std::uint32_t identifier, const std::string& text, float value = 0.0f);
    // A block whose payload is exactly these bytes (no NUL added).
    GoZTestFile& Payload(std::uint32_t identifier, const std::string& payload, float value = 0.0f);
    // The colour (polypaint) block of colours given as red, green, blue, stored blue first with a
    // fourth byte of 0; the mask block; the polygon group block. Exact lengths.
    GoZTestFile& Colours(const std::vector<std::array<std::uint8_t, 3>>& rgb);
    GoZTestFile& Masks(const std::vector<std::uint16_t>& masks);
    GoZTestFile& Groups(const std::vector<std::uint16_t>& groups);
    // The end block: identifier 0, length 16, count 1 unless given.
    GoZTestFile& End(std::uint32_t length = 16, std::uint32_t count = 1);

    GoZTestFile& U16(std::uint16_t value);
    GoZTestFile& U32(std::uint32_t value);
    GoZTestFile& I32(std::int32_t value);
    GoZTestFile& F32(float value);
    GoZTestFile& Raw(const std::string& bytes);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::size_t Size() const { return bytes_.size(); }

private:
    std::vector<std::uint8_t> bytes_;
};

// A file with a block of every kind the loader reads, one it skips (5001), and the end block:
// two quads' worth of points, a quad and a triangle with UVs, and the three texture names. The
// truncation tests cut it at every offset.
GoZTestFile EveryBlockKindFile(const std::string& objectName, const std::string& diffuse,
                               const std::string& normal, const std::string& displace);

// A file whose load makes every kind of host call a load can make: object and material names,
// two quads' worth of points, a quad and a triangle with UVs, a colour and a mask per point, a
// group per polygon (the second in none) and the three texture names, the displacement with a
// strength of 0.5. The fault tests fail each of those calls in turn.
GoZTestFile EveryHostCallFile(const std::string& diffuse, const std::string& normal);

// The float with the sign bit flipped, as the file stores y and z.
float FlippedSign(float value);
