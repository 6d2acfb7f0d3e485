#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/object/hq_four_cc.h"

// The GoZ binary file, in one place for the reader and the writer: a 32-byte file header, then
// blocks, each a 16-byte block header and its payload, with no padding anywhere. Every value is
// little-endian; integers are 32 bits, floating-point values 32-bit IEEE floats.

// The first four bytes of every GoZ file.
constexpr char kGoZMagic[] = "GoZb";
constexpr std::size_t kGoZMagicSize = 4;
// What the writer puts in the 32-byte file header: these 31 characters and a NUL.
constexpr char kGoZHeaderText[] = "GoZb 1.0 ZBrush GoZ Binary tesk";
constexpr std::uint32_t kGoZFileHeaderSize = 32;
static_assert(sizeof kGoZHeaderText == kGoZFileHeaderSize, "header text and NUL fill the header");

constexpr std::uint32_t kGoZBlockHeaderSize = 16;

// Block identifiers.
constexpr std::uint32_t kGoZEndBlock = 0;
constexpr std::uint32_t kGoZObjectNameBlock = 1;
constexpr std::uint32_t kGoZMaterialNameBlock = 2;
constexpr std::uint32_t kGoZPointsBlock = 10001;
constexpr std::uint32_t kGoZPolygonsBlock = 20001;
constexpr std::uint32_t kGoZUvsBlock = 25001;
constexpr std::uint32_t kGoZDiffuseMapBlock = 45001;
constexpr std::uint32_t kGoZNormalMapBlock = 50001;
constexpr std::uint32_t kGoZDisplacementMapBlock = 55001;
constexpr std::uint32_t kGoZPolypaintBlock = 35001;
constexpr std::uint32_t kGoZMaskBlock = 30002;
constexpr std::uint32_t kGoZPolygroupsBlock = 40001;

// Where the colour, mask and group blocks live in a host mesh: a colour map "Polypaint" of four
// values (red, green, blue, alpha), a weight map "Mask", and a polygon tag holding the group.
constexpr std::uint32_t kGoZColourMapType = HqFourCC("RGBA");
constexpr char kGoZColourMapName[] = "Polypaint";
constexpr std::uint32_t kGoZMaskMapType = kMapTypeWeight;
constexpr char kGoZMaskMapName[] = "Mask";
constexpr std::uint32_t kGoZGroupTag = HqFourCC("PART");

// The object name block comes first after the header: readers of other applications take the
// first block as the name and refuse a file that starts otherwise. Its text is the item's name
// behind this prefix, which names that arrive from the sculpting side already carry.
constexpr char kGoZObjectNamePrefix[] = "GoZMesh_";

// Element sizes of the array blocks: a point is x, y, z; a polygon four point indices; a polygon's
// UVs four u, v pairs.
constexpr std::uint32_t kGoZPointSize = 12;
constexpr std::uint32_t kGoZPolygonSize = 16;
constexpr std::uint32_t kGoZPolygonUvsSize = 32;
constexpr std::uint32_t kGoZCorners = 4;
// A point's colour: blue, green, red and a byte written as 0 and ignored on reading.
constexpr std::uint32_t kGoZColourSize = 4;
// A point's mask and a polygon's group: one unsigned 16-bit value each.
constexpr std::uint32_t kGoZMaskSize = 2;
constexpr std::uint32_t kGoZGroupSize = 2;
// The mask of a point without one: unmasked.
constexpr std::uint16_t kGoZUnmasked = 65535;
// The group of a polygon in no group.
constexpr std::uint16_t kGoZNoGroup = 65504;
// A polygon index that marks an unused corner, as the writer stores it (any negative index is
// read as unused).
constexpr std::int32_t kGoZUnusedCorner = -1;
// The reader keeps texts of at most this many payload bytes.
constexpr std::uint32_t kGoZMaxTextPayload = 2048;

// A block header as stored.
struct GoZBlockHeader {
    std::uint32_t identifier;
    // Size of the whole block, these 16 header bytes included.
    std::uint32_t length;
    // Number of elements of an array block; 1 for the texture and end blocks.
    std::uint32_t count;
    // The displacement strength of block 55001; 0.0 elsewhere.
    float value;
};
static_assert(sizeof(GoZBlockHeader) == kGoZBlockHeaderSize, "a block header is 16 bytes");
static_assert(offsetof(GoZBlockHeader, length) == 4 && offsetof(GoZBlockHeader, count) == 8 &&
                  offsetof(GoZBlockHeader, value) == 12,
              "block header fields lie as stored");

// Exact block lengths as the writer stores them, computed in 64 bits; a block whose length does
// not fit the 32-bit length field cannot be written (GoZFitsBlockLength).
constexpr std::uint64_t GoZPointsBlockLength(std::uint64_t points) {
    return kGoZBlockHeaderSize + kGoZPointSize * points;
}
constexpr std::uint64_t GoZPolygonsBlockLength(std::uint64_t polygons) {
    return kGoZBlockHeaderSize + kGoZPolygonSize * polygons;
}
constexpr std::uint64_t GoZUvsBlockLength(std::uint64_t polygons) {
    return kGoZBlockHeaderSize + kGoZPolygonUvsSize * polygons;
}
constexpr std::uint64_t GoZPolypaintBlockLength(std::uint64_t points) {
    return kGoZBlockHeaderSize + kGoZColourSize * points;
}
constexpr std::uint64_t GoZMaskBlockLength(std::uint64_t points) {
    return kGoZBlockHeaderSize + kGoZMaskSize * points;
}
constexpr std::uint64_t GoZPolygroupsBlockLength(std::uint64_t polygons) {
    return kGoZBlockHeaderSize + kGoZGroupSize * polygons;
}
// A text block: the header, the text and its NUL.
constexpr std::uint64_t GoZTextBlockLength(std::uint64_t textLength) {
    return kGoZBlockHeaderSize + textLength + 1;
}
[[nodiscard]] constexpr bool GoZFitsBlockLength(std::uint64_t length) {
    return length <= UINT32_MAX;
}

// The payload size of a block of the given length; false for a length below 16, which no block can
// have (such a block ends the reading rather than making the reader move backwards or loop).
[[nodiscard]] constexpr bool GoZPayloadSize(std::uint32_t length, std::uint32_t& payload) {
    if (length < kGoZBlockHeaderSize) {
        return false;
    }
    payload = length - kGoZBlockHeaderSize;
    return true;
}

// True when the file header starts with the magic; the four bytes are taken as a text cut at a NUL,
// so "GoZ" followed by a NUL is no match.
[[nodiscard]] bool GoZHasMagic(const void* header);

// The text of a payload: its bytes up to the first NUL, or all of them when it holds none.
std::string GoZPayloadText(const char* payload, std::size_t size);

// Flips the sign bit of a float: the file stores y and z of a point with the other sign than the
// host, and 0.0 becomes -0.0 and back.
inline float GoZFlipSign(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits ^= 0x80000000u;
    std::memcpy(&value, &bits, sizeof bits);
    return value;
}

// A point between host axes and file axes, the same in both directions: (x, -y, -z).
struct GoZPoint {
    float x, y, z;
};
inline GoZPoint GoZConvertPoint(const GoZPoint& p) {
    return {p.x, GoZFlipSign(p.y), GoZFlipSign(p.z)};
}

// The v of a UV between host and file, the same in both directions: 1 - v in 32-bit arithmetic.
inline float GoZMirrorV(float v) {
    return 1.0f - v;
}

// The UV pair stored for a corner a polygon does not have: the host value (0, 0), stored mirrored.
constexpr float kGoZFillerU = 0.0f;
constexpr float kGoZFillerV = 1.0f;

// The displacement strength rules. Reading a stored strength s gives the layer range -s to +s;
// writing stores half the width of the layer's range, (max - min) / 2, computed in 64 bits and
// narrowed, so that a range read from a file is stored again as the strength it came from rather
// than doubling on every trip. A range that is not centred on 0 keeps only its width.
inline double GoZDisplacementMin(double strength) {
    return -strength;
}
inline double GoZDisplacementMax(double strength) {
    return strength;
}
inline float GoZDisplacementStrength(double min, double max) {
    return float((max - min) / 2.0);
}

// The text of the object name block for an item name: the name behind kGoZObjectNamePrefix,
// unless it already begins with the prefix (a name that came from a GoZ file stays as it was).
std::string GoZObjectNameText(const std::string& itemName);

// Colours, masks and groups between host values and file values. A colour channel of the file is
// a level 0..255 and reads as level / 255; a host channel is clamped to 0..1 (NaN as 0) and
// rounded to the nearest level. A mask m of the file reads as the weight 1 - m / 65535 (1 fully
// masked); a weight is clamped to 0..1 (NaN as 0, unmasked) and stored as round((1 - w) * 65535).
// Both directions are exact inverses on every file value.
inline float GoZColourChannel(std::uint8_t level) {
    return float(level) / 255.0f;
}
std::uint8_t GoZColourLevel(float channel);
inline float GoZMaskWeight(std::uint16_t mask) {
    return float(1.0 - double(mask) / 65535.0);
}
std::uint16_t GoZMaskValue(float weight);

// A polygon group id read from a polygon tag text: true for the decimal form of 0..65535 as the
// loader writes it (no sign, no leading zero, no blank), with the id in id.
[[nodiscard]] bool GoZGroupId(const char* text, std::uint16_t& id);
