#include "host/cli/command_files.h"
#include "host/cli/commands.h"
#include "host/cli/goz_inspector.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace hqhost {

int RunInspect(const InspectOptions& options, CommandStreams& streams) {
    CheckInputFile(options.file);
    std::ifstream in(options.file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad())
        throw CommandError("\"" + options.file + "\": cannot be read");
    const GoZInspection inspection = InspectGoZ(bytes);
    PrintInspection(options.file, inspection, streams.out);
    return inspection.problems.empty() ? 0 : 1;
}

} // namespace hqhost
