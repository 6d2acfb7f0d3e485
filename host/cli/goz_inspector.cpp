/*
 * Reads GoZ data without the module, lists its blocks and collects what is wrong with them as
 * lines of text. InspectGoZ makes two passes over a byte source, which is memory or a file:
 * WalkBlocks follows the headers and adds up points and polygons, then PayloadChecker visits the
 * same blocks and compares counts and indices with those totals. Two passes are needed because a
 * block may precede the points it refers to. Both write into one GoZInspection, which
 * PrintInspection turns into the report. Damage in the data becomes a problem in the result, not
 * an exception.
 */
#include "host/cli/goz_inspector.h"

#include "common/io/counted.h"
#include "host/cli/progress_display.h"

#include "extra/quillet/goz_format.h"

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <system_error>

namespace hqhost {

namespace {

// A block that files from ZBrush carry besides the format's own.
constexpr std::uint32_t kZBrushDataBlock = 5001;

// Problems of one kind beyond this many are summed up in one line.
constexpr std::size_t kMaxIndexProblems = 5;
// Counted in bytes of the text before escaping, so the printed form can be longer.
constexpr std::size_t kMaxShownText = 200;
// A text block is read this far for its text: the format's texts are far shorter.
constexpr std::size_t kMaxReadText = 4096;
// Payloads are read in pieces of this many bytes, a multiple of every element size.
constexpr std::size_t kPieceBytes = std::size_t(1) << 20;

// Puts the number together from little-endian bytes, so the result depends neither on the
// machine's byte order nor on the alignment of the pointer. Bytes 01 02 00 00 give 513.
std::uint32_t UInt32At(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

// Copies the bit pattern with memcpy, because reading an integer through a float pointer is
// undefined behaviour.
float FloatAt(const std::uint8_t* bytes) {
    std::uint32_t bits = UInt32At(bytes);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Bytes as text for a person: printable ASCII as it is, anything else as \xNN.
std::string Printable(const std::string& text) {
    std::string shown;
    // The unsigned type matters for bytes from 0x80 up: as negative chars they would be widened
    // and printed with more than two hex digits. The text is cut before escaping, so 200 control
    // bytes still become 800 characters.
    for (unsigned char c : text.substr(0, kMaxShownText)) {
        // Escaped because the callers print the result between double quotes; the escapes keep its
        // end recognisable.
        if (c == '\\' || c == '"') {
            shown += {'\\', char(c)};
        } else if (c >= 0x20 && c < 0x7F) {
            shown += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        }
    }
    if (text.size() > kMaxShownText) {
        shown += "...";
    }
    return shown;
}

// One row of the table that drives both passes: the name for the listing, whether the payload is
// text to show, and the element size by which counts are checked. A block with element 0 is never
// counted or opened by the second pass.
struct BlockKind {
    std::uint32_t identifier;
    const char* name;
    // The element size of an array block whose count the reader uses; 0 for other blocks.
    std::uint32_t element;
    bool text;
};

constexpr BlockKind kBlockKinds[] = {
    {kGoZEndBlock, "end", 0, false},
    {kGoZObjectNameBlock, "object name", 0, true},
    {kGoZMaterialNameBlock, "material name", 0, true},
    {kGoZPointsBlock, "points", kGoZPointSize, false},
    {kGoZPolygonsBlock, "polygons", kGoZPolygonSize, false},
    {kGoZUvsBlock, "UVs", kGoZPolygonUvsSize, false},
    {kGoZDiffuseMapBlock, "diffuse map", 0, true},
    {kGoZNormalMapBlock, "normal map", 0, true},
    {kGoZDisplacementMapBlock, "displacement map", 0, true},
    {kZBrushDataBlock, "ZBrush data", 0, false},
    {kGoZMaskBlock, "mask", kGoZMaskSize, false},
    {kGoZPolypaintBlock, "polypaint", kGoZColourSize, false},
    {kGoZPolygroupsBlock, "polygroups", kGoZGroupSize, false},
};

// The kind of a block; for an identifier of neither kind one without a name, elements or text.
const BlockKind& KindOf(std::uint32_t id) {
    // Static, because the function returns a reference to it. Callers recognise an unknown block
    // by the null name; the identifier in this row is not the one asked for.
    static constexpr BlockKind kUnknown{0, nullptr, 0, false};
    const auto* kind =
        std::find_if(std::begin(kBlockKinds), std::end(kBlockKinds),
                     [id](const BlockKind& known) { return known.identifier == id; });
    return kind != std::end(kBlockKinds) ? *kind : kUnknown;
}

std::string At(std::uint64_t offset) {
    return "offset " + std::to_string(offset) + ": ";
}

// Names a block in messages, such as "mask block" or "unknown block" followed by its number.
std::string BlockWhat(std::uint32_t id) {
    const char* name = GoZBlockName(id);
    return std::string(name != nullptr ? name : "unknown") + " block " + std::to_string(id);
}

// Serves the inspection from bytes in memory. It keeps only a reference, so the vector must
// outlive it and stay unchanged meanwhile.
class VectorSource : public GoZByteSource {
public:
    explicit VectorSource(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    bool Read(std::uint64_t offset, void* to, std::size_t count) override {
        // The offset is tested first so that the subtraction cannot wrap. With 100 bytes, offset
        // 90 and count 20 fail because 20 is more than the 10 left; adding offset and count
        // instead could overflow.
        if (offset > bytes_.size() || count > bytes_.size() - offset) {
            return false;
        }
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (count != 0) {
            std::memcpy(to, bytes_.data() + offset, count);
        }
        return true;
    }

private:
    const std::vector<std::uint8_t>& bytes_;
};

// Serves the inspection from an open file. The size is fixed by the caller at construction; if the
// file turns out shorter, a read fails instead of returning partial data as complete.
class FileSource : public GoZByteSource {
public:
    FileSource(const std::string& path, std::uint64_t size)
        : in_(path, std::ios::binary), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    bool Read(std::uint64_t offset, void* to, std::size_t count) override {
        if (!in_) {
            return false;
        }
        // Seeks only when the wanted offset is not where the last read ended, so consecutive
        // pieces are read straight on and keep the stream's buffer.
        if (offset != position_) {
            in_.seekg(std::streamoff(offset));
            position_ = offset;
        }
        in_.read(static_cast<char*>(to), std::streamsize(count));
        // A short read also leaves the stream in a failed state, so each later read returns false
        // at the check above.
        if (std::size_t(in_.gcount()) != count) {
            return false;
        }
        position_ += count;
        return true;
    }

private:
    std::ifstream in_;
    std::uint64_t size_;
    std::uint64_t position_ = 0;
};

// What the walk over the block headers found, for the pass over the payloads.
struct Walk {
    // Leaves out the end block and a block shorter than its own header, but includes a truncated
    // last block, whose complete elements are still checked.
    std::uint64_t blocks = 0;     // blocks whose payload the second pass reads
    std::uint64_t uvPolygons = 0; // of every UVs block
    // Kept apart from the problems because InspectGoZ words this failure once for both passes.
    bool readFailed = false;
};

// The pass over the payloads of the array blocks: counts that disagree with the mesh, polygon
// indices out of range, and what the colour, mask and group blocks hold.
class PayloadChecker {
public:
    // The piece buffer is allocated once here and reused for all blocks, so memory stays at about
    // 1 MiB however large the file is.
    PayloadChecker(GoZByteSource& source, GoZInspection& result)
        : source_(source), result_(result), piece_(kPieceBytes) {}

    // The second pass, over the same blocks as the walk, now that the totals are known; false when
    // the file cannot be read.
    bool Run(const Walk& walk, ProgressDisplay* progress) {
        // Starts where the walk started and steps by the same lengths, so the two passes meet the
        // same headers in the same order.
        std::uint64_t at = kGoZFileHeaderSize;
        for (std::uint64_t i = 0; i < walk.blocks; ++i) {
            std::uint8_t header[kGoZBlockHeaderSize];
            if (!source_.Read(at, header, sizeof header)) {
                return false;
            }
            const std::uint32_t id = UInt32At(header);
            const std::uint32_t length = UInt32At(header + 4);
            const std::uint32_t count = UInt32At(header + 8);
            const std::uint32_t element = KindOf(id).element;
            if (element != 0) {
                // Cannot go below zero: the walk counts only blocks with a length of at least one
                // header and a header that lies fully in the file.
                const std::uint64_t inFile =
                    std::min<std::uint64_t>(length, result_.size - at) - kGoZBlockHeaderSize;
                const std::uint64_t complete = std::min<std::uint64_t>(count, inFile / element);
                // Block i of the walk is row i of the listing: the listing starts at the first
                // block.
                GoZBlockInfo* listed = i < result_.blocks.size() ? &result_.blocks[i] : nullptr;
                Check(at, id, count, complete, listed);
                if (readFailed_) {
                    return false;
                }
            }
            // The progress goes by the file's bytes, read or passed over.
            if (progress != nullptr) {
                progress->Advance(length);
            }
            at += length;
        }
        // The counter goes on past the limit, so 7 bad indices give 5 lines and "... and 2 more".
        // It runs over all polygons blocks together, hence the summary after the loop.
        if (indexProblems_ > kMaxIndexProblems) {
            result_.problems.push_back("... and " +
                                       std::to_string(indexProblems_ - kMaxIndexProblems) +
                                       " more polygon indices of that kind");
        }
        return true;
    }

private:
    // The block at offset with its header read; listed is where its row is, or null.
    void Check(std::uint64_t offset, std::uint32_t id, std::uint32_t count, std::uint64_t complete,
               GoZBlockInfo* listed) {
        const std::uint64_t data = offset + kGoZBlockHeaderSize;
        // Points and UVs fall to the default: their totals came from the walk, and their values
        // are not looked at.
        switch (id) {
        case kGoZPolygonsBlock:
            ForEachPiece(data, complete, kGoZPolygonSize,
                         [&](const std::uint8_t* bytes, std::size_t n) { Polygons(bytes, n); });
            break;
        case kGoZMaskBlock:
            Mask(offset, data, count, complete, listed);
            break;
        case kGoZPolygroupsBlock:
            Groups(offset, data, count, complete, listed);
            break;
        case kGoZPolypaintBlock:
            // The count alone is compared; the colours themselves are not read.
            CountMismatch(offset, "polypaint", "values", count, result_.points, "point", "points");
            if (listed != nullptr) {
                listed->detail = "colours of " + Counted(complete, "point", "points");
            }
            break;
        default:
            break;
        }
    }

    // Hands the complete elements to visit in pieces that hold whole elements, so no element is
    // split between two calls. With 2-byte elements a piece holds 524288 of them. A failed read
    // sets readFailed_ and stops, which Run checks after each block; no elements means no call.
    template <typename Visit>
    void ForEachPiece(std::uint64_t data, std::uint64_t elements, std::uint32_t size, Visit visit) {
        const std::size_t perPiece = kPieceBytes / size;
        for (std::uint64_t done = 0; done < elements && !readFailed_;) {
            const std::size_t n = std::size_t(std::min<std::uint64_t>(perPiece, elements - done));
            if (!source_.Read(data + done * size, piece_.data(), n * size)) {
                readFailed_ = true;
                return;
            }
            // Set before the visit, because Polygons works out file offsets for its messages from
            // it.
            pieceStart_ = data + done * size;
            visit(piece_.data(), n);
            done += n;
        }
    }

    void Polygons(const std::uint8_t* bytes, std::size_t n) {
        // polygon_ is a member and not reset, so numbering continues from piece to piece and
        // across several polygons blocks, starting at 0.
        for (std::size_t k = 0; k < n; ++k, ++polygon_) {
            const std::uint8_t* base = bytes + k * kGoZPolygonSize;
            bool anyCorner = false;
            for (std::uint32_t c = 0; c < kGoZCorners; ++c) {
                // Read as signed: the bytes FF FF FF FF are -1, an unused corner, and not a huge
                // point number.
                const auto index = std::int32_t(UInt32At(base + 4 * c));
                if (index < 0) {
                    continue;
                }
                // Set before the range test, so a polygon whose corners are all out of range is
                // not also reported as having none.
                anyCorner = true;
                // Valid indices run from 0 to one less than the total: with 8 points, 7 passes and
                // 8 is reported.
                if (std::uint64_t(index) < result_.points) {
                    continue;
                }
                // Counts the problem whether or not it is listed; Run needs the full number for
                // its summary line.
                if (indexProblems_++ < kMaxIndexProblems) {
                    result_.problems.push_back(At(pieceStart_ + k * kGoZPolygonSize) + "polygon " +
                                               std::to_string(polygon_) + ", corner " +
                                               std::to_string(c) + " refers to point " +
                                               std::to_string(index) + ", but the file holds " +
                                               Counted(result_.points, "point", "points"));
                }
            }
            // The first condition short-circuits, so the counter moves only for polygons without a
            // corner.
            if (!anyCorner && indexProblems_++ < kMaxIndexProblems) {
                result_.problems.push_back(At(pieceStart_ + k * kGoZPolygonSize) + "polygon " +
                                           std::to_string(polygon_) +
                                           " has no corner: all four indices are negative");
            }
        }
    }

    // A block of values per point or per polygon whose count is not the file's.
    void CountMismatch(std::uint64_t offset, const char* block, const char* values,
                       std::uint64_t count, std::uint64_t held, const char* one, const char* many) {
        if (count == held) {
            return;
        }
        // The ending depends on the direction: 10 mask values for 8 points read "values beyond the
        // points are ignored", 6 values read "points beyond the values get none".
        result_.problems.push_back(
            At(offset) + "the " + block + " block holds " + values + " of " +
            Counted(count, one, many) + ", but the file holds " + Counted(held, one, many) +
            ": the " +
            (count > held ? values + std::string(" beyond the ") + many + " are ignored"
                          : many + std::string(" beyond the ") + values + " get none"));
    }

    template <typename Visit>
    void ForEachValue16(std::uint64_t data, std::uint64_t complete, Visit visit) {
        ForEachPiece(data, complete, 2, [&](const std::uint8_t* bytes, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i) {
                // Two little-endian bytes make one value: 34 12 gives 0x1234.
                visit(std::uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8));
            }
        });
    }

    void Mask(std::uint64_t offset, std::uint64_t data, std::uint32_t count, std::uint64_t complete,
              GoZBlockInfo* listed) {
        CountMismatch(offset, "mask", "values", count, result_.points, "point", "points");
        // The limits start reversed so that the first value replaces both. Without values they
        // would stay that way, which is why the detail has its own text for zero values.
        std::uint16_t low = 65535;
        std::uint16_t high = 0;
        std::uint64_t masked = 0;
        ForEachValue16(data, complete, [&](std::uint16_t m) {
            low = std::min(low, m);
            high = std::max(high, m);
            masked += m != kGoZUnmasked ? 1 : 0;
        });
        if (listed == nullptr) {
            return;
        }
        listed->detail = complete == 0
                             ? "no values"
                             : "values " + std::to_string(low) + " to " + std::to_string(high) +
                                   ", " + Counted(masked, "point", "points") + " masked";
    }

    void Groups(std::uint64_t offset, std::uint64_t data, std::uint32_t count,
                std::uint64_t complete, GoZBlockInfo* listed) {
        CountMismatch(offset, "polygroups", "groups", count, result_.polygons, "polygon",
                      "polygons");
        // One bit for each possible 16-bit group number, 8 KiB in all, so repeats count once and
        // the number is found without sorting. It lives on the heap to spare the stack.
        auto seen = std::make_unique<std::bitset<65536>>();
        std::uint64_t ungrouped = 0;
        ForEachValue16(data, complete, [&](std::uint16_t group) {
            seen->set(group);
            ungrouped += group == kGoZNoGroup ? 1 : 0;
        });
        if (listed == nullptr) {
            return;
        }
        // The value that stands for no group is not a group: its bit is taken off, and its
        // polygons are reported separately.
        const std::size_t groups = seen->count() - (seen->test(kGoZNoGroup) ? 1 : 0);
        listed->detail = Counted(groups, "group", "groups");
        if (ungrouped != 0) {
            listed->detail += ", " + Counted(ungrouped, "polygon", "polygons") + " in none";
        }
    }

    // Both references belong to the caller and must outlive the checker.
    GoZByteSource& source_;
    GoZInspection& result_;
    std::vector<std::uint8_t> piece_;
    std::uint64_t pieceStart_ = 0;
    std::uint64_t polygon_ = 0;
    std::size_t indexProblems_ = 0;
    bool readFailed_ = false;
};

// The walk over the block headers: the listing, the problems of the structure and the totals.
Walk WalkBlocks(GoZByteSource& source, GoZInspection& result) {
    Walk walk;
    const std::uint64_t size = result.size;
    bool ended = false;
    std::uint64_t at = kGoZFileHeaderSize;
    // Each round that does not break moves on by at least 16 bytes and at most by what is left, so
    // the loop ends and the position never passes the size, whatever lengths the file claims.
    while (at < size) {
        if (size - at < kGoZBlockHeaderSize) {
            result.problems.push_back(At(at) + "the file ends inside a block header (" +
                                      Counted(size - at, "byte", "bytes") + " left of 16)");
            break;
        }
        std::uint8_t header[kGoZBlockHeaderSize];
        if (!source.Read(at, header, sizeof header)) {
            walk.readFailed = true;
            break;
        }
        GoZBlockInfo block;
        block.offset = at;
        block.identifier = UInt32At(header);
        block.length = UInt32At(header + 4);
        block.count = UInt32At(header + 8);
        block.value = FloatAt(header + 12);
        const std::string what = BlockWhat(block.identifier);
        const std::uint64_t left = size - at;
        const std::uint64_t payloadStart = at + kGoZBlockHeaderSize;
        // The payload bytes really present. A length of 40 with 30 bytes left gives 30 - 16 = 14;
        // a length of 0 gives 0 - 0 = 0, so short lengths do not wrap below zero.
        const std::uint64_t payloadInFile =
            std::min<std::uint64_t>(block.length, left) - std::min<std::uint64_t>(block.length, 16);

        const BlockKind& kind = KindOf(block.identifier);
        if (kind.text && block.length >= kGoZBlockHeaderSize) {
            std::string payload(std::size_t(std::min<std::uint64_t>(payloadInFile, kMaxReadText)),
                                '\0');
            if (!source.Read(payloadStart, payload.data(), payload.size())) {
                walk.readFailed = true;
                break;
            }
            block.hasText = true;
            // The text stops at its first zero byte; without one, find returns npos and the whole
            // piece is kept.
            block.text = payload.substr(0, payload.find('\0'));
            // With several object name blocks, the last one gives the name.
            if (block.identifier == kGoZObjectNameBlock) {
                result.hasName = true;
                result.name = block.text;
            }
        }
        // Done before the checks that may end the walk, so a broken or final block still shows in
        // the listing. Blocks past the limit are only counted.
        if (result.blocks.size() < kMaxListedBlocks) {
            result.blocks.push_back(block);
        } else {
            ++result.moreBlocks;
        }

        // The end block is known by its identifier alone, whatever its length: files from ZBrush
        // end with sixteen zero bytes (length 0), and the loader reads them.
        if (block.identifier == kGoZEndBlock) {
            ended = true;
            const std::uint64_t after = at + kGoZBlockHeaderSize;
            if (after < size) {
                result.problems.push_back(At(after) + Counted(size - after, "byte", "bytes") +
                                          " after the end block, which no reader reads");
            }
            break;
        }
        if (block.length < kGoZBlockHeaderSize) {
            result.problems.push_back(At(at) + what + " has length " +
                                      std::to_string(block.length) +
                                      ", less than its own 16-byte header; nothing after it "
                                      "can be read");
            break;
        }
        ++walk.blocks;
        if (kind.element != 0) {
            // Worked out in 64 bits, because a large count times the element size can exceed 32
            // bits and might then match the length by accident.
            const std::uint64_t expected =
                kGoZBlockHeaderSize + std::uint64_t(kind.element) * block.count;
            if (expected != block.length) {
                result.problems.push_back(At(at) + what + " counts " + std::to_string(block.count) +
                                          ", which takes " + std::to_string(expected) +
                                          " bytes, but its length is " +
                                          std::to_string(block.length));
            }
            // Values are taken from the block's own bytes only: past its length they belong to
            // the next block.
            const std::uint64_t complete =
                std::min<std::uint64_t>(block.count, payloadInFile / kind.element);
            if (block.identifier == kGoZPointsBlock) {
                result.points += complete;
            }
            if (block.identifier == kGoZUvsBlock) {
                walk.uvPolygons += complete;
            }
            if (block.identifier == kGoZPolygonsBlock) {
                result.polygons += complete;
            }
        }
        // Checked after the totals are taken, so the whole elements before the cut still count as
        // points or polygons and later indices are measured against them.
        if (block.length > left) {
            result.problems.push_back(At(at) + what + " is " + std::to_string(block.length) +
                                      " bytes long, but only " + std::to_string(left) +
                                      " are left: the file is truncated");
            break;
        }
        at += block.length;
    }
    // After a failed read the end block may exist unseen, so its absence is not reported then.
    if (!ended && !walk.readFailed) {
        result.problems.push_back("no end block: a reader builds nothing from this file");
    }
    return walk;
}

} // namespace

const char* GoZBlockName(std::uint32_t identifier) {
    return KindOf(identifier).name;
}

GoZInspection InspectGoZ(GoZByteSource& source, ProgressDisplay* progress) {
    GoZInspection result;
    result.size = source.Size();
    const std::uint64_t size = result.size;
    if (size < kGoZFileHeaderSize) {
        result.problems.push_back("the file is " + Counted(size, "byte", "bytes") +
                                  ", shorter than the 32-byte GoZ header: not a GoZ file");
        return result;
    }
    char header[kGoZFileHeaderSize];
    if (!source.Read(0, header, sizeof header)) {
        result.problems.push_back("the file cannot be read");
        return result;
    }
    // Stops at the first zero byte or after the full header, which need not hold a terminator.
    result.headerText = std::string(header, strnlen(header, kGoZFileHeaderSize));
    if (std::memcmp(header, kGoZMagic, kGoZMagicSize) != 0) {
        result.problems.push_back("the file does not start with \"GoZb\": not a GoZ file");
        return result;
    }
    // The bar covers the payload pass; the walk before it reads only headers and short texts.
    if (progress != nullptr) {
        progress->Start(size);
    }
    const Walk walk = WalkBlocks(source, result);
    // The order of the two tests matters: when the walk could not read the file, the payload pass
    // is not run at all.
    if (walk.readFailed || !PayloadChecker(source, result).Run(walk, progress)) {
        result.problems.push_back("the file cannot be read to its end");
        return result;
    }
    // A file without UVs is fine, so zero is not compared. The sum covers all UVs blocks and is
    // compared here because the polygon total is final only after the walk.
    if (walk.uvPolygons != 0 && walk.uvPolygons != result.polygons) {
        result.problems.push_back("the UVs are for " +
                                  Counted(walk.uvPolygons, "polygon", "polygons") +
                                  " (four pairs each), but the file holds " +
                                  Counted(result.polygons, "polygon", "polygons"));
    }
    return result;
}

// The source refers to the caller's bytes and lives only for this call; the result holds its own
// copies of the texts.
GoZInspection InspectGoZ(const std::vector<std::uint8_t>& bytes) {
    VectorSource source(bytes);
    return InspectGoZ(source);
}

GoZInspection InspectGoZFile(const std::string& path, ProgressDisplay* progress) {
    std::error_code error;
    const bool regular = std::filesystem::is_regular_file(path, error);
    const std::uintmax_t size = regular ? std::filesystem::file_size(path, error) : 0;
    // The error is tested again because the size query can fail even for a regular file; such a
    // file takes the path below.
    if (regular && !error) {
        FileSource source(path, size);
        return InspectGoZ(source, progress);
    }
    // A device or a pipe has no size to follow blocks against: its header is read, and a
    // stream of zeros is "not a GoZ file" at once.
    GoZInspection result;
    result.sizeKnown = false;
    std::ifstream in(path, std::ios::binary);
    // Zeroed first, so bytes that a short read does not fill have a defined value.
    char header[kGoZFileHeaderSize] = {};
    in.read(header, sizeof header);
    const std::size_t got = std::size_t(in.gcount());
    // Here the size is the number of bytes read, at most one header, and sizeKnown tells the
    // printer not to present it as the file's size.
    result.size = got;
    if (got < kGoZFileHeaderSize) {
        result.problems.push_back("it ends after " + Counted(got, "byte", "bytes") +
                                  ", before the 32-byte GoZ header: not a GoZ file");
        return result;
    }
    result.headerText = std::string(header, strnlen(header, kGoZFileHeaderSize));
    if (std::memcmp(header, kGoZMagic, kGoZMagicSize) != 0) {
        result.problems.push_back("it does not start with \"GoZb\": not a GoZ file");
    } else {
        result.problems.push_back("it is not a regular file: its blocks cannot be followed");
    }
    return result;
}

void PrintInspection(const std::string& file, const GoZInspection& inspection, std::ostream& out) {
    out << "\"" << file << "\": ";
    if (inspection.sizeKnown) {
        out << Counted(inspection.size, "byte", "bytes");
    } else {
        out << "not a regular file";
    }
    if (inspection.size >= kGoZFileHeaderSize) {
        out << ", header \"" << Printable(inspection.headerText) << "\"";
    }
    out << "\n";
    if (!inspection.blocks.empty()) {
        out << std::setw(12) << "offset"
            << "  " << std::left << std::setw(24) << "identifier" << std::right << std::setw(12)
            << "length" << std::setw(12) << "count"
            << "\n";
        for (const GoZBlockInfo& block : inspection.blocks) {
            const char* name = GoZBlockName(block.identifier);
            std::string id = std::to_string(block.identifier) + " " + (name ? name : "(unknown)");
            // The width applies to the next item only and must be repeated for each column, while
            // left and right alignment stay until changed.
            out << std::setw(12) << block.offset << "  " << std::left << std::setw(24) << id
                << std::right << std::setw(12) << block.length << std::setw(12) << block.count;
            // The header's fourth field is shown for this kind of block only.
            if (block.identifier == kGoZDisplacementMapBlock) {
                out << "  strength " << block.value;
            }
            if (block.hasText) {
                out << "  \"" << Printable(block.text) << "\"";
            }
            if (!block.detail.empty()) {
                out << "  " << block.detail;
            }
            out << "\n";
        }
        if (inspection.moreBlocks != 0) {
            out << "  ... and " << Counted(inspection.moreBlocks, "more block", "more blocks")
                << "\n";
        }
    }
    // For an input that is not a regular file the blocks were not followed, so zero totals would
    // say nothing about it and the line is left out.
    if (inspection.sizeKnown && inspection.size >= kGoZFileHeaderSize &&
        (inspection.points != 0 || inspection.polygons != 0 || inspection.hasName)) {
        // Gives object "Cube": 8 points, 6 polygons, or object (no name): followed by the same
        // counts. A name block with empty text still counts as a name and prints as empty quotes.
        out << "object " << (inspection.hasName ? "\"" + Printable(inspection.name) + "\"" : "")
            << (inspection.hasName ? ": " : "(no name): ")
            << Counted(inspection.points, "point", "points") << ", "
            << Counted(inspection.polygons, "polygon", "polygons") << "\n";
    }
    if (inspection.problems.empty()) {
        out << "no problems found\n";
        return;
    }
    out << Counted(inspection.problems.size(), "problem", "problems") << ":\n";
    for (const std::string& problem : inspection.problems) {
        out << "  " << problem << "\n";
    }
}

} // namespace hqhost
