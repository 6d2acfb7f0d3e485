#include "host/cli/commands.h"
#include "host/cli/module_steps.h"
#include "host/cli/scene_tree.h"

#include "host/model/scene.h"
#include "host/scene_file.h"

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
    while (std::getline(lines, line))
        out << "  " << line << "\n";
}

bool HasMeshItem(const Scene& scene) {
    return scene.CountOfType(scene.Types().Find("mesh")) != 0;
}

} // namespace

int RunLoad(const LoadOptions& options, CommandStreams& streams) {
    std::unique_ptr<ModuleHost> host = OpenModule(options.module);
    HostSession& session = host->Session();
    Scene& scene = session.NewScene();
    const GoZLoad load = LoadGoZ(*host, scene, options.file);

    // The scene file is written also after a failed load: it holds what the load made before.
    const bool jsonToStdout = options.json == "-";
    if (jsonToStdout) {
        streams.out << DumpSceneText(scene, &session.App().Logs());
    } else if (!options.json.empty()) {
        try {
            WriteSceneFile(options.json, scene, &session.App().Logs());
        } catch (const SceneFileError& error) {
            CloseModule(*host, streams.err);
            throw CommandError(error.what());
        }
    }

    if (!options.quiet && !jsonToStdout) {
        const SceneJson dump = DumpScene(scene, &session.App().Logs());
        std::ostream& out = streams.out;
        out << "\"" << options.file << "\" loaded through \"" << host->Path() << "\"\n";
        PrintSceneTree(dump, out);
        PrintLog(dump, out);
        PrintModuleOutput(load.moduleOutput, out);
        PrintResult(load.code, out);
        if (!options.json.empty())
            out << "scene file: \"" << options.json << "\"\n";
    }
    CloseModule(*host, streams.err);
    if (HqFailed(load.code)) {
        streams.err << "hqhost load: " << load.error << "\n";
        return 1;
    }
    if (!HasMeshItem(scene))
        streams.err << "hqhost: warning: \"" << options.file
                    << "\": the load made no mesh item (is the file truncated, or without its "
                       "end block? see hqhost inspect)\n";
    return 0;
}

} // namespace hqhost
