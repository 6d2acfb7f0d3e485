#include "host/cli/command_files.h"
#include "host/cli/commands.h"
#include "host/cli/module_steps.h"
#include "host/cli/scene_tree.h"

#include "host/model/scene.h"
#include "host/scene_file.h"

namespace hqhost {

int RunSave(const SaveOptions& options, CommandStreams& streams) {
    std::unique_ptr<ModuleHost> host = OpenModule(options.module);
    HostSession& session = host->Session();
    Scene& scene = session.NewScene(/*defaults=*/false);
    BuildSceneFromFile(options.scene, scene, streams.err);
    try {
        SaveGoZ(*host, scene, options.output, streams, options.quiet);
    } catch (const CommandError&) {
        CloseModule(*host, streams.err);
        throw;
    }
    if (!options.quiet) {
        std::ostream& out = streams.out;
        const std::string mesh = SelectedMeshSummary(scene);
        out << "\"" << options.scene << "\" saved through \"" << host->Path() << "\" as \""
            << options.output << "\" (" << FileSize(options.output) << " bytes"
            << (mesh.empty() ? std::string(", no mesh") : ", mesh of " + mesh) << ")\n";
        PrintLog(DumpScene(scene, &session.App().Logs()), out);
        PrintResult(ResultOk, out);
    }
    CloseModule(*host, streams.err);
    return 0;
}

} // namespace hqhost
