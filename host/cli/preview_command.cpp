/*
 * Draws the mesh of a GoZ file as a square PNG. The output name is checked before the module is
 * opened, so a bad one costs no load. The file then passes through LoadGoZ and RequireMesh into a
 * scene of the session, from which WritePreview draws. The module is closed once the picture is
 * done, and what is reported afterwards comes from the options and the PreviewResult.
 */
#include "host/cli/commands.h"

#include "common/io/counted.h"
#include "host/cli/command_files.h"
#include "host/cli/module_guard.h"
#include "host/cli/module_steps.h"
#include "host/cli/progress_display.h"

#include "host/model/scene.h"
#include "host/preview/mesh_preview.h"

namespace hqhost {

int RunPreview(const CommandOptions& options, CommandStreams& streams) {
    RequireOutputKind(options.output, ".png", "a PNG picture");
    CheckOutputFile(options.output);
    ProgressDisplay progress(streams.err, streams.errIsTerminal && !options.quiet,
                             streams.progressDelay);
    OpenedModule host(options.module, streams.err);
    Scene& scene = host->Session().NewScene();
    const GoZLoad load = LoadGoZ(*host, scene, options.input, progress);
    RequireMesh(*host, scene, load, options.input);
    PreviewOptions preview;
    preview.size = options.size;
    preview.source = options.input;
    // A value other than "shade" or "groups" falls through to Polypaint, so a new colouring needs
    // its own case here.
    preview.colouring = options.color == "shade"    ? PreviewColouring::Shade
                        : options.color == "groups" ? PreviewColouring::Groups
                                                    : PreviewColouring::Polypaint;
    progress.Begin("drawing \"" + options.output + "\"");
    const PreviewResult result = WritePreview(scene, options.output, preview);
    progress.End();
    // Closing comes after the drawing because the scene belongs to the session; do not use scene
    // below this line.
    host.Close();
    if (!result.Ok()) {
        throw CommandError(result.error);
    }
    // An empty colouredBy means the picture was drawn without a colour source. That is worth a
    // warning when groups were asked for, but it does not fail the command.
    if (options.color == "groups" && result.colouredBy.empty()) {
        streams.err << "hqhost: warning: \"" << options.input
                    << "\": the mesh has no polygroups; the picture is shaded in one colour\n";
    }
    if (!options.quiet) {
        streams.out << "\"" << options.output << "\": " << options.size << " x " << options.size
                    << " picture of \"" << options.input << "\" ("
                    << Counted(result.stats.polygons, "polygon", "polygons") << ", "
                    << Counted(result.stats.pixels, "mesh pixel", "mesh pixels")
                    << (result.colouredBy.empty() ? "" : ", coloured by " + result.colouredBy)
                    << (result.stats.wireframe ? ", with wireframe" : "") << ")\n";
    }
    return 0;
}

} // namespace hqhost
