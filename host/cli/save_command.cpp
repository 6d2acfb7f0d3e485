/*
 * Converts a scene file or an OBJ to GoZ through the module. The output name is checked first,
 * then the scene is built, saved and summed up. Failures leave as exceptions, so the summary is
 * reached only when the save did not fail.
 */
#include "host/cli/command_files.h"
#include "host/cli/commands.h"
#include "host/cli/module_guard.h"
#include "host/cli/module_steps.h"
#include "host/cli/progress_display.h"
#include "host/cli/save_notes.h"
#include "host/cli/scene_tree.h"

#include "host/model/scene.h"

namespace hqhost {

int RunSave(const CommandOptions& options, CommandStreams& streams) {
    RequireOutputKind(options.output, ".GoZ", "a GoZ file");
    CheckOutputFile(options.output);
    ProgressDisplay progress(streams.err, streams.errIsTerminal && !options.quiet,
                             streams.progressDelay);
    OpenedModule host(options.module, streams.err);
    HostSession& session = host->Session();
    // No default items, because BuildSceneFromFile needs an empty scene.
    Scene& scene = session.NewScene(/*defaults=*/false);
    BuildSceneFromFile(options.input, scene, streams.err, progress);
    const std::vector<SaveNote> notes = FindSaveNotes(scene);
    SaveGoZ(*host, scene, options.output, streams, options.quiet, options.verbose, progress);
    PrintSaveNotes(notes, options.output, streams.err);
    if (!options.quiet) {
        std::ostream& out = streams.out;
        // Read after SaveGoZ, which may have selected the mesh.
        const std::string mesh = SelectedMeshSummary(scene);
        out << "\"" << options.input << "\" saved through \"" << host->Path() << "\" as \""
            << options.output << "\" (" << FileSize(options.output) << " bytes"
            << (mesh.empty() ? std::string(", no mesh") : ", mesh of " + mesh) << ")\n";
        // The log belongs to the session, so it is printed before the module is closed.
        PrintLog(session.App().Logs(), out);
        PrintResult(ResultOk, out);
    }
    host.Close();
    return 0;
}

} // namespace hqhost
