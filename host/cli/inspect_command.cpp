/*
 * Inspects a GoZ file from its bytes, with no plug-in module opened, and exits with 1 when the
 * inspection lists a problem.
 */
#include "host/cli/command_files.h"
#include "host/cli/commands.h"
#include "host/cli/goz_inspector.h"
#include "host/cli/progress_display.h"

namespace hqhost {

int RunInspect(const InspectOptions& options, CommandStreams& streams) {
    CheckInputFile(options.file);
    GoZInspection inspection;
    {
        // The inner block ends the display's life before the report is printed.
        ProgressDisplay progress(streams.err, streams.errIsTerminal && !options.quiet,
                                 streams.progressDelay);
        progress.Begin("reading \"" + options.file + "\"");
        inspection = InspectGoZFile(options.file, &progress);
    }
    PrintInspection(options.file, inspection, streams.out);
    return inspection.problems.empty() ? 0 : 1;
}

} // namespace hqhost
