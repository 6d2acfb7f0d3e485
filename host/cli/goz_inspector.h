#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace hqhost {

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
};

// What a look at a GoZ file's bytes found: every block up to the end block (or to where the file
// can no longer be followed), and the problems a reader of the file would meet, each a sentence
// that names the place.
struct GoZInspection {
    std::uint64_t size = 0;
    std::string headerText;
    std::vector<GoZBlockInfo> blocks;
    std::vector<std::string> problems;
};

// Reads the bytes as a GoZ file without trusting any count or length in it: a count is used only
// as far as the bytes hold its elements.
GoZInspection InspectGoZ(const std::vector<std::uint8_t>& bytes);

// The name of a block identifier: the blocks of the format and those that files from ZBrush carry
// besides; null for an identifier of neither kind.
const char* GoZBlockName(std::uint32_t identifier);

// A readable report: the header, a table of the blocks with the texts of text blocks, then the
// problems or "no problems found".
void PrintInspection(const std::string& file, const GoZInspection& inspection, std::ostream& out);

} // namespace hqhost
