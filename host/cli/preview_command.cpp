#include "host/cli/commands.h"

#ifdef HQ_HAVE_PREVIEW

#include "host/cli/command_files.h"
#include "host/cli/module_steps.h"

#include "host/model/scene.h"
#include "host/preview/mesh_preview.h"

namespace hqhost {

int RunPreview(const PreviewCommandOptions& options, CommandStreams& streams) {
    CheckOutputFile(options.output);
    std::unique_ptr<ModuleHost> host = OpenModule(options.module);
    Scene& scene = host->Session().NewScene();
    const GoZLoad load = LoadGoZ(*host, scene, options.file);
    if (HqFailed(load.code)) {
        CloseModule(*host, streams.err);
        throw CommandError(load.error + "; no picture written");
    }
    PreviewOptions preview;
    preview.size = options.size;
    preview.source = options.file;
    const PreviewResult result = WritePreview(scene, options.output, preview);
    CloseModule(*host, streams.err);
    if (!result.Ok())
        throw CommandError(result.error);
    if (!options.quiet)
        streams.out << "\"" << options.output << "\": " << options.size << " x " << options.size
                    << " picture of \"" << options.file << "\" (" << result.stats.polygons
                    << " polygons, " << result.stats.pixels << " mesh pixels"
                    << (result.stats.wireframe ? ", with wireframe" : "") << ")\n";
    return 0;
}

} // namespace hqhost

#endif
