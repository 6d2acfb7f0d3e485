/*
 * Assembles GoZ files in memory for the loader tests. Each operation appends to one byte vector
 * and returns the object, so the order of a chain of calls is the order in the file. Array and
 * text blocks compute their length from their contents before writing them, and nothing is patched
 * or validated later. Two ready-made files at the end combine these operations for the truncation
 * and fault tests.
 */
#include "tests/loader/goz_test_file.h"

#include <cstring>

float FlippedSign(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Works on the bits, so zero changes too: 0.0f becomes -0.0f, stored as 0x80000000.
    bits ^= 0x80000000u;
    std::memcpy(&value, &bits, sizeof bits);
    return value;
}

GoZTestFile& GoZTestFile::U16(std::uint16_t value) {
    // Low byte first, whatever the byte order of the machine: 0x1234 is stored as 34 12.
    bytes_.push_back(std::uint8_t(value));
    bytes_.push_back(std::uint8_t(value >> 8));
    return *this;
}

GoZTestFile& GoZTestFile::U32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes_.push_back(std::uint8_t(value >> shift));
    }
    return *this;
}

GoZTestFile& GoZTestFile::I32(std::int32_t value) {
    return U32(std::uint32_t(value));
}

GoZTestFile& GoZTestFile::F32(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return U32(bits);
}

GoZTestFile& GoZTestFile::Raw(const std::string& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

GoZTestFile& GoZTestFile::Header(const std::string& text) {
    // Cutting and then padding keeps the header at exactly 32 bytes, so the first block starts at
    // offset 32 for a text of any length.
    std::string header = text.substr(0, 32);
    header.resize(32, '\0');
    return Raw(header);
}

GoZTestFile& GoZTestFile::BlockHeader(std::uint32_t identifier, std::uint32_t length,
                                      std::uint32_t count, float value) {
    // Four fields of four bytes make the 16 that each block length below includes.
    return U32(identifier).U32(length).U32(count).F32(value);
}

GoZTestFile& GoZTestFile::Points(const std::vector<Point>& points) {
    // Six points give a length of 16 + 12 * 6 = 88.
    BlockHeader(10001, std::uint32_t(16 + 12 * points.size()), std::uint32_t(points.size()));
    for (const Point& p : points) {
        F32(p[0]).F32(FlippedSign(p[1])).F32(FlippedSign(p[2]));
    }
    return *this;
}

GoZTestFile& GoZTestFile::Polygons(const std::vector<Polygon>& polygons) {
    BlockHeader(20001, std::uint32_t(16 + 16 * polygons.size()), std::uint32_t(polygons.size()));
    for (const Polygon& p : polygons) {
        I32(p[0]).I32(p[1]).I32(p[2]).I32(p[3]);
    }
    return *this;
}

GoZTestFile& GoZTestFile::Uvs(const std::vector<Uv>& uvs, std::int64_t count) {
    // A negative count means derive it: eight pairs make two polygons. The length follows the
    // pairs regardless, so a test passing its own count can make the two disagree.
    const std::uint32_t polygons = count < 0 ? std::uint32_t(uvs.size() / 4) : std::uint32_t(count);
    BlockHeader(25001, std::uint32_t(16 + 8 * uvs.size()), polygons);
    for (const Uv& uv : uvs) {
        F32(uv[0]).F32(1.0f - uv[1]);
    }
    return *this;
}

GoZTestFile& GoZTestFile::Text(std::uint32_t identifier, const std::string& text, float value) {
    // The NUL is appended as a one-character string because a "\0" literal would convert to an
    // empty one. "Skin" thus has a payload of 5 bytes and a length of 21.
    return Payload(identifier, text + std::string(1, '\0'), value);
}

GoZTestFile& GoZTestFile::Payload(std::uint32_t identifier, const std::string& payload,
                                  float value) {
    BlockHeader(identifier, std::uint32_t(16 + payload.size()), 1, value);
    return Raw(payload);
}

GoZTestFile& GoZTestFile::Colours(const std::vector<std::array<std::uint8_t, 3>>& rgb) {
    BlockHeader(35001, std::uint32_t(16 + 4 * rgb.size()), std::uint32_t(rgb.size()));
    for (const auto& c : rgb) {
        bytes_.insert(bytes_.end(), {c[2], c[1], c[0], 0});
    }
    return *this;
}

GoZTestFile& GoZTestFile::Masks(const std::vector<std::uint16_t>& masks) {
    // No padding follows an odd number of entries: three masks give a length of 22, and the next
    // block starts directly after them.
    BlockHeader(30002, std::uint32_t(16 + 2 * masks.size()), std::uint32_t(masks.size()));
    for (std::uint16_t m : masks) {
        U16(m);
    }
    return *this;
}

GoZTestFile& GoZTestFile::Groups(const std::vector<std::uint16_t>& groups) {
    BlockHeader(40001, std::uint32_t(16 + 2 * groups.size()), std::uint32_t(groups.size()));
    for (std::uint16_t g : groups) {
        U16(g);
    }
    return *this;
}

GoZTestFile& GoZTestFile::End(std::uint32_t length, std::uint32_t count) {
    // The default length of 16 covers just the block header, as no payload follows.
    return BlockHeader(0, length, count);
}

GoZTestFile EveryHostCallFile(const std::string& diffuse, const std::string& normal) {
    GoZTestFile file;
    file.Header()
        .Text(1, "Faulty")
        .Text(2, "Skin")
        .Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}})
        .Polygons({{0, 1, 2, 3}, {1, 4, 5, -1}})
        .Uvs({{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 0}})
        .Colours({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}, {1, 2, 3}, {4, 5, 6}})
        .Masks({0, 1, 65535, 32768, 7, 8})
        .Groups({3, 65504})
        .Text(45001, diffuse)
        .Text(50001, normal)
        .Text(55001, diffuse, 0.5f)
        .End();
    return file;
}

GoZTestFile EveryBlockKindFile(const std::string& objectName, const std::string& diffuse,
                               const std::string& normal, const std::string& displace) {
    GoZTestFile file;
    file.Header()
        .Text(1, objectName)
        .Text(2, "Skin")
        .Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}})
        .Payload(5001, "skipped")
        .Polygons({{0, 1, 2, 3}, {1, 4, 5, -1}})
        .Uvs({{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 0}})
        .Text(45001, diffuse)
        .Text(50001, normal)
        .Text(55001, displace, 0.5f)
        .End();
    return file;
}
