#include "host/cli/goz_inspector.h"

#include "extra/quillet/goz_format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iomanip>

namespace hqhost {

namespace {

// Problems of one kind beyond this many are summed up in one line.
constexpr std::size_t kMaxIndexProblems = 5;
constexpr std::size_t kMaxShownText = 200;

std::uint32_t UInt32At(const std::vector<std::uint8_t>& bytes, std::uint64_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
           std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24;
}

float FloatAt(const std::vector<std::uint8_t>& bytes, std::uint64_t at) {
    std::uint32_t bits = UInt32At(bytes, at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Bytes as text for a person: printable ASCII as it is, anything else as \xNN.
std::string Printable(const std::string& text) {
    std::string shown;
    for (unsigned char c : text.substr(0, kMaxShownText)) {
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            shown += char(c);
        } else if (c == '\\' || c == '"') {
            shown += '\\';
            shown += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        }
    }
    if (text.size() > kMaxShownText)
        shown += "...";
    return shown;
}

bool IsTextBlock(std::uint32_t id) {
    return id == kGoZObjectNameBlock || id == kGoZMaterialNameBlock || id == kGoZDiffuseMapBlock ||
           id == kGoZNormalMapBlock || id == kGoZDisplacementMapBlock;
}

// The element size of an array block whose count the reader uses; 0 for other blocks.
std::uint32_t ElementSize(std::uint32_t id) {
    switch (id) {
    case kGoZPointsBlock:
        return kGoZPointSize;
    case kGoZPolygonsBlock:
        return kGoZPolygonSize;
    case kGoZUvsBlock:
        return kGoZPolygonUvsSize;
    default:
        return 0;
    }
}

std::string At(std::uint64_t offset) {
    return "offset " + std::to_string(offset) + ": ";
}

std::string Plural(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Polygons whose indices are checked once every points block before the end block is known.
struct PolygonRun {
    std::uint64_t offset;   // of the block
    std::uint64_t data;     // of its first polygon
    std::uint64_t first;    // number of its first polygon in the file
    std::uint64_t complete; // polygons that the bytes hold
};

} // namespace

const char* GoZBlockName(std::uint32_t identifier) {
    switch (identifier) {
    case kGoZEndBlock:
        return "end";
    case kGoZObjectNameBlock:
        return "object name";
    case kGoZMaterialNameBlock:
        return "material name";
    case kGoZPointsBlock:
        return "points";
    case kGoZPolygonsBlock:
        return "polygons";
    case kGoZUvsBlock:
        return "UVs";
    case kGoZDiffuseMapBlock:
        return "diffuse map";
    case kGoZNormalMapBlock:
        return "normal map";
    case kGoZDisplacementMapBlock:
        return "displacement map";
    case 5001:
        return "ZBrush data";
    case 30002:
        return "mask";
    case 35001:
        return "polypaint";
    case 40001:
        return "polygroups";
    default:
        return nullptr;
    }
}

GoZInspection InspectGoZ(const std::vector<std::uint8_t>& bytes) {
    GoZInspection result;
    result.size = bytes.size();
    const std::uint64_t size = bytes.size();
    if (size < kGoZFileHeaderSize) {
        result.problems.push_back("the file is " + Plural(size, "byte", "bytes") +
                                  ", shorter than the 32-byte GoZ header: not a GoZ file");
        return result;
    }
    const char* header = reinterpret_cast<const char*>(bytes.data());
    result.headerText = std::string(header, strnlen(header, kGoZFileHeaderSize));
    if (std::memcmp(header, kGoZMagic, kGoZMagicSize) != 0) {
        result.problems.push_back("the file does not start with \"GoZb\": not a GoZ file");
        return result;
    }

    std::uint64_t points = 0;
    std::uint64_t polygons = 0;
    std::uint64_t uvPolygons = 0;
    std::vector<PolygonRun> polygonRuns;
    bool ended = false;
    std::uint64_t at = kGoZFileHeaderSize;
    while (at < size) {
        if (size - at < kGoZBlockHeaderSize) {
            result.problems.push_back(At(at) + "the file ends inside a block header (" +
                                      Plural(size - at, "byte", "bytes") + " left of 16)");
            break;
        }
        GoZBlockInfo block;
        block.offset = at;
        block.identifier = UInt32At(bytes, at);
        block.length = UInt32At(bytes, at + 4);
        block.count = UInt32At(bytes, at + 8);
        block.value = FloatAt(bytes, at + 12);
        const char* name = GoZBlockName(block.identifier);
        const std::string what = std::string(name != nullptr ? name : "unknown") + " block " +
                                 std::to_string(block.identifier);
        const std::uint64_t left = size - at;
        const std::uint64_t payloadStart = at + kGoZBlockHeaderSize;
        const std::uint64_t payloadInFile =
            std::min<std::uint64_t>(block.length, left) - std::min<std::uint64_t>(block.length, 16);

        if (IsTextBlock(block.identifier) && block.length >= kGoZBlockHeaderSize) {
            const char* payload = reinterpret_cast<const char*>(bytes.data() + payloadStart);
            block.hasText = true;
            const void* nul = std::memchr(payload, 0, std::size_t(payloadInFile));
            block.text.assign(payload, nul != nullptr ? static_cast<const char*>(nul)
                                                      : payload + payloadInFile);
        }
        result.blocks.push_back(block);

        // The end block is known by its identifier alone, whatever its length: files from ZBrush
        // end with sixteen zero bytes (length 0), and the loader reads them.
        if (block.identifier == kGoZEndBlock) {
            ended = true;
            const std::uint64_t after = at + kGoZBlockHeaderSize;
            if (after < size)
                result.problems.push_back(At(after) + Plural(size - after, "byte", "bytes") +
                                          " after the end block, which no reader reads");
            break;
        }
        if (block.length < kGoZBlockHeaderSize) {
            result.problems.push_back(At(at) + what + " has length " +
                                      std::to_string(block.length) +
                                      ", less than its own 16-byte header; nothing after it "
                                      "can be read");
            break;
        }
        const std::uint32_t element = ElementSize(block.identifier);
        if (element != 0) {
            const std::uint64_t expected =
                kGoZBlockHeaderSize + std::uint64_t(element) * block.count;
            if (expected != block.length)
                result.problems.push_back(At(at) + what + " counts " + std::to_string(block.count) +
                                          ", which takes " + std::to_string(expected) +
                                          " bytes, but its length is " +
                                          std::to_string(block.length));
            const std::uint64_t complete =
                std::min<std::uint64_t>(block.count, (size - payloadStart) / element);
            if (block.identifier == kGoZPointsBlock)
                points += complete;
            if (block.identifier == kGoZUvsBlock)
                uvPolygons += complete;
            if (block.identifier == kGoZPolygonsBlock) {
                polygonRuns.push_back({at, payloadStart, polygons, complete});
                polygons += complete;
            }
        }
        if (block.length > left) {
            result.problems.push_back(At(at) + what + " is " + std::to_string(block.length) +
                                      " bytes long, but only " + std::to_string(left) +
                                      " are left: the file is truncated");
            break;
        }
        at += block.length;
    }
    if (!ended)
        result.problems.push_back("no end block: a reader builds nothing from this file");

    std::size_t indexProblems = 0;
    for (const PolygonRun& run : polygonRuns) {
        for (std::uint64_t k = 0; k < run.complete; ++k) {
            const std::uint64_t base = run.data + k * kGoZPolygonSize;
            bool anyCorner = false;
            for (std::uint32_t c = 0; c < kGoZCorners; ++c) {
                const auto index = std::int32_t(UInt32At(bytes, base + 4 * c));
                if (index < 0)
                    continue;
                anyCorner = true;
                if (std::uint64_t(index) < points)
                    continue;
                if (indexProblems++ < kMaxIndexProblems)
                    result.problems.push_back(
                        At(base) + "polygon " + std::to_string(run.first + k) + ", corner " +
                        std::to_string(c) + " refers to point " + std::to_string(index) +
                        ", but the file holds " + Plural(points, "point", "points"));
            }
            if (!anyCorner && indexProblems++ < kMaxIndexProblems)
                result.problems.push_back(At(base) + "polygon " + std::to_string(run.first + k) +
                                          " has no corner: all four indices are negative");
        }
    }
    if (indexProblems > kMaxIndexProblems)
        result.problems.push_back("... and " + std::to_string(indexProblems - kMaxIndexProblems) +
                                  " more polygon indices of that kind");
    if (uvPolygons != 0 && uvPolygons != polygons)
        result.problems.push_back("the UVs are for " + Plural(uvPolygons, "polygon", "polygons") +
                                  " (four pairs each), but the file holds " +
                                  Plural(polygons, "polygon", "polygons"));
    return result;
}

void PrintInspection(const std::string& file, const GoZInspection& inspection, std::ostream& out) {
    out << "\"" << file << "\": " << Plural(inspection.size, "byte", "bytes");
    if (inspection.size >= kGoZFileHeaderSize)
        out << ", header \"" << Printable(inspection.headerText) << "\"";
    out << "\n";
    if (!inspection.blocks.empty()) {
        out << "  " << std::setw(10) << "offset"
            << "  " << std::left << std::setw(24) << "identifier" << std::right << std::setw(10)
            << "length" << std::setw(10) << "count"
            << "\n";
        for (const GoZBlockInfo& block : inspection.blocks) {
            const char* name = GoZBlockName(block.identifier);
            std::string id = std::to_string(block.identifier) + " " + (name ? name : "(unknown)");
            out << "  " << std::setw(10) << block.offset << "  " << std::left << std::setw(24) << id
                << std::right << std::setw(10) << block.length << std::setw(10) << block.count;
            if (block.identifier == kGoZDisplacementMapBlock)
                out << "  strength " << block.value;
            if (block.hasText)
                out << "  \"" << Printable(block.text) << "\"";
            out << "\n";
        }
    }
    if (inspection.problems.empty()) {
        out << "no problems found\n";
        return;
    }
    out << Plural(inspection.problems.size(), "problem", "problems") << ":\n";
    for (const std::string& problem : inspection.problems)
        out << "  " << problem << "\n";
}

} // namespace hqhost
