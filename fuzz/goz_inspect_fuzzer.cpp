// hqhost inspect's reader of GoZ bytes, which trusts no count or length: any bytes give a list of
// blocks that lie inside the file in increasing order, and a report that can be printed.
#include "host/cli/goz_inspector.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const hqhost::GoZInspection inspection = hqhost::InspectGoZ(bytes);
    if (inspection.size != size) {
        std::abort();
    }
    std::uint64_t next = 0;
    for (const hqhost::GoZBlockInfo& block : inspection.blocks) {
        if (block.offset < next || block.offset + 16 > size) {
            std::fprintf(stderr, "block at %llu lies outside the file or before its predecessor\n",
                         static_cast<unsigned long long>(block.offset));
            std::abort();
        }
        next = block.offset + 16;
    }
    std::ostringstream report;
    hqhost::PrintInspection("fuzz.GoZ", inspection, report);
    return 0;
}
