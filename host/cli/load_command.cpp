#include "host/cli/commands.h"
#include "host/cli/module_guard.h"
#include "host/cli/module_steps.h"
#include "host/cli/progress_display.h"
#include "host/cli/scene_output.h"
#include "host/cli/scene_tree.h"

#include "host/model/scene.h"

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

int RunLoad(const CommandOptions& options, CommandStreams& streams) {
    const bool jsonToStdout = options.output == "-";
    CheckSceneOutput(options.output);
    ProgressDisplay progress(streams.err, streams.errIsTerminal && !options.quiet,
                             streams.progressDelay);
    OpenedModule host(options.module, streams.err);
    HostSession& session = host->Session();
    Scene& scene = session.NewScene();
    const GoZLoad load = LoadGoZ(*host, scene, options.input, progress);
    if (load.read) {
        for (const std::string& unopened : UnopenedTextures(scene, options.input)) {
            streams.err << "hqhost: warning: \"" << options.input << "\": " << unopened << "\n";
        }
    }

    // The scene file is written also after a failed load: it holds what the load made before.
    WriteSceneOutput(options.output, scene, session.App().Logs(), streams.out, progress);

    // A file that no loader took was not loaded: there is no scene to show.
    const bool report = !options.quiet && !jsonToStdout && load.read;
    if (report) {
        std::ostream& out = streams.out;
        // The first line says how the load ended, so that a report of a failed one never reads
        // as a file loaded.
        out << "\"" << options.input << "\" ";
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
        if (!options.output.empty()) {
            out << "scene file: \"" << options.output << "\"\n";
        }
    }
    if (HqFailed(load.code)) {
        throw CommandError(LoadFailure(*host, load, options.input, report));
    }
    RequireMesh(*host, scene, load, options.input);
    return 0;
}

} // namespace hqhost
