#include "host/cli/command_files.h"
#include "host/cli/commands.h"
#include "host/cli/module_guard.h"
#include "host/cli/module_steps.h"
#include "host/cli/progress_display.h"
#include "host/cli/scene_file_progress.h"
#include "host/cli/scene_tree.h"
#include "host/cli/standard_output.h"

#include "host/model/scene.h"
#include "host/scene_file/scene_file.h"

#include <sstream>

namespace hqhost {

namespace {

void PrintModuleOutput(const std::string& printed, std::ostream& out) {
    if (printed.empty()) {
        out << "module output: none\n";
        return;
    }
    out << "module output:\n";
    std::istringstream lines(printed);
    std::string line;
    while (std::getline(lines, line)) {
        out << "  " << line << "\n";
    }
}

} // namespace

int RunLoad(const LoadOptions& options, CommandStreams& streams) {
    const bool jsonToStdout = options.json == "-";
    if (!options.json.empty() && !jsonToStdout && !HasExtension(options.json, ".json")) {
        throw UsageError("--json: \"" + options.json +
                         "\": a scene file is written as .json (or give - for standard output)");
    }
    if (!options.json.empty() && !jsonToStdout) {
        CheckOutputFile(options.json);
    }
    ProgressDisplay progress(streams.err, streams.errIsTerminal && !options.quiet,
                             streams.progressDelay);
    OpenedModule host(options.module, streams.err);
    HostSession& session = host->Session();
    Scene& scene = session.NewScene();
    const GoZLoad load = LoadGoZ(*host, scene, options.file, progress);
    if (load.read) {
        for (const std::string& unopened : UnopenedTextures(scene, options.file)) {
            streams.err << "hqhost: warning: \"" << options.file << "\": " << unopened << "\n";
        }
    }

    // The scene file is written also after a failed load: it holds what the load made before.
    if (jsonToStdout) {
        // Written as it is made: the text of a large mesh is several times the file.
        if (!WriteSceneText(streams.out, scene, &session.App().Logs())) {
            throw CommandError(StandardOutputFailure());
        }
    } else if (!options.json.empty()) {
        progress.Begin("writing \"" + options.json + "\"");
        try {
            SceneFileProgressBar bar(progress);
            WriteSceneFile(options.json, scene, &session.App().Logs(), &bar);
        } catch (const SceneFileError& error) {
            throw CommandError(error.what());
        }
        progress.End();
    }

    // A file that no loader took was not loaded: there is no scene to show.
    const bool report = !options.quiet && !jsonToStdout && load.read;
    if (report) {
        std::ostream& out = streams.out;
        // The first line says how the load ended, so that a report of a failed one never reads
        // as a file loaded.
        out << "\"" << options.file << "\" ";
        if (HqFailed(load.code)) {
            out << "could not be loaded through \"" << host->Path() << "\"; what the load made:\n";
        } else if (!HasMeshItem(scene)) {
            out << "was read through \"" << host->Path() << "\", but the load made no mesh item\n";
        } else {
            out << "loaded through \"" << host->Path() << "\"\n";
        }
        PrintSceneTree(scene, out);
        PrintLog(session.App().Logs(), out);
        if (options.verbose) {
            PrintModuleOutput(load.moduleOutput, out);
        }
        PrintResult(load.code, out);
        if (!options.json.empty()) {
            out << "scene file: \"" << options.json << "\"\n";
        }
    }
    if (HqFailed(load.code)) {
        throw CommandError(LoadFailure(*host, load, options.file, report));
    }
    RequireMesh(*host, scene, load, options.file);
    return 0;
}

} // namespace hqhost
