/*
 * Inspects a GoZ file's bytes without opening a plug-in module, and returns 1 when the inspection
 * holds problems, else 0.
 */
#include "host/cli/command_files.h"
#include "host/cli/commands.h"
#include "host/cli/goz_inspector.h"
#include "host/cli/progress_display.h"

namespace hqhost {

int RunInspect(const CommandOptions& options, CommandStreams& streams) {
    CheckInputFile(options.input);
    GoZInspection inspection;
    {
        // The inner scope ends the progress display before the report is printed.
        ProgressDisplay progress(streams.err, streams.errIsTerminal && !options.quiet,
                                 streams.progressDelay);
        progress.Begin("reading \"" + options.input + "\"");
        inspection = InspectGoZFile(options.input, &progress);
    }
    PrintInspection(options.input, inspection, streams.out);
    return inspection.problems.empty() ? 0 : 1;
}

} // namespace hqhost
