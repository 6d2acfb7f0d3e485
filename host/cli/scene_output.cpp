/*
 * Turns the text of the --json option into a destination for the scene. CheckSceneOutput rejects
 * an unusable option early and WriteSceneOutput later does the writing; an empty option makes both
 * return without doing anything.
 */
#include "host/cli/scene_output.h"

#include "host/cli/command_files.h"
#include "host/cli/commands.h"
#include "host/cli/standard_output.h"
#include "host/scene_file/scene_file.h"

#include "common/io/quoted.h"

namespace hqhost {

void CheckSceneOutput(const std::string& json) {
    if (json.empty() || json == "-") {
        return;
    }
    if (!HasExtension(json, ".json")) {
        throw UsageError("--json: " + Quoted(json) +
                         ": a scene file is written as .json (or give - for standard output)");
    }
    CheckOutputFile(json);
}

void WriteSceneOutput(const std::string& json, const Scene& scene, const LogBook& logs,
                      std::ostream& out, ProgressDisplay& progress) {
    if (json == "-") {
        if (!WriteSceneText(out, scene, &logs)) {
            // StandardOutputFailure reads errno first, so no other call may come between the
            // failed write and this one.
            throw CommandError(StandardOutputFailure());
        }
    } else if (!json.empty()) {
        progress.Begin("writing " + Quoted(json));
        try {
            WriteSceneFile(json, scene, &logs, &progress);
        } catch (const SceneFileError& error) {
            // Callers then handle one exception type for both destinations.
            throw CommandError(error.what());
        }
        progress.End();
    }
}

} // namespace hqhost
