#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace hqhost {

class ProgressDisplay;

// One block of a GoZ file as stored.
struct GoZBlockInfo {
    std::uint64_t offset = 0;
    std::uint32_t identifier = 0;
    std::uint32_t length = 0;
    std::uint32_t count = 0;
    float value = 0.0f;
    // The text of a text block, up to its first NUL.
    bool hasText = false;
    std::string text;
    // What the payload of a polypaint, mask or polygroups block holds ("3 groups"); empty for
    // other blocks.
    std::string detail;
};

// What a look at a GoZ file's bytes found: every block up to the end block (or to where the file
// can no longer be followed), and the problems a reader of the file would meet, each a sentence
// that names the place.
struct GoZInspection {
    // The file's size; false for what is not a regular file (a device, a pipe), which is read
    // no further than its header.
    bool sizeKnown = true;
    std::uint64_t size = 0;
    std::string headerText;
    // The blocks in file order, the first kMaxListedBlocks of them; moreBlocks counts the rest.
    std::vector<GoZBlockInfo> blocks;
    std::uint64_t moreBlocks = 0;
    // What a reader builds: the last object name, and the points and polygons the bytes hold.
    bool hasName = false;
    std::string name;
    std::uint64_t points = 0;
    std::uint64_t polygons = 0;
    std::vector<std::string> problems;
};

// Blocks listed one by one; a file of more blocks (each may be as short as its header) is summed
// up, so that what the inspection keeps does not grow with the file.
constexpr std::size_t kMaxListedBlocks = 10000;

// Random reads of the bytes under inspection.
class GoZByteSource {
public:
    virtual ~GoZByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Reads count bytes at offset, which lie inside Size(); false when they cannot be read.
    [[nodiscard]] virtual bool Read(std::uint64_t offset, void* to, std::size_t count) = 0;
};

// Reads the bytes as a GoZ file without trusting any count or length in it: a count is used only
// as far as the bytes hold its elements. The header is read first and nothing more of a file
// that does not start like a GoZ file; payloads are read in pieces of bounded size, so memory
// does not grow with the file. progress, when given, is advanced by the bytes read.
[[nodiscard]] GoZInspection InspectGoZ(GoZByteSource& source, ProgressDisplay* progress = nullptr);
[[nodiscard]] GoZInspection InspectGoZ(const std::vector<std::uint8_t>& bytes);
// The file at path; a read that fails part way is a problem of the inspection.
[[nodiscard]] GoZInspection InspectGoZFile(const std::string& path,
                                           ProgressDisplay* progress = nullptr);

// The name of a block identifier: the blocks of the format and those that files from ZBrush carry
// besides; null for an identifier of neither kind.
const char* GoZBlockName(std::uint32_t identifier);

// A readable report: the header, a table of the blocks with the texts of text blocks and what
// the colour, mask and group blocks hold, what a reader builds, then the problems or "no
// problems found". The columns hold counts and lengths of ten digits.
void PrintInspection(const std::string& file, const GoZInspection& inspection, std::ostream& out);

} // namespace hqhost
