#include "host/cli/command_files.h"
#include "host/cli/commands.h"
#include "host/cli/module_steps.h"

#include "host/model/scene.h"
#include "host/obj/obj_scene.h"
#include "host/obj/obj_writer.h"

namespace hqhost {

namespace {

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

int GoZToObj(const ConvertOptions& options, CommandStreams& streams) {
    CheckOutputFile(options.output);
    std::unique_ptr<ModuleHost> host = OpenModule(options.module);
    Scene& scene = host->Session().NewScene();
    const GoZLoad load = LoadGoZ(*host, scene, options.input);
    if (HqFailed(load.code)) {
        CloseModule(*host, streams.err);
        throw CommandError(load.error + "; nothing written");
    }
    ObjModel model;
    try {
        model = ObjFromScene(scene);
        WriteObjFile(options.output, model);
    } catch (const ObjError& error) {
        CloseModule(*host, streams.err);
        throw CommandError(Quoted(options.input) + " to " + Quoted(options.output) + ": " +
                           error.what());
    }
    CloseModule(*host, streams.err);
    for (const std::string& dropped : model.dropped)
        streams.err << "hqhost: note: " << Quoted(options.output) << ": " << dropped
                    << " was left out\n";
    if (!options.quiet) {
        streams.out << Quoted(options.input) << " -> " << Quoted(options.output);
        if (!model.materials.empty())
            streams.out << " + " << Quoted(MtlPathFor(options.output));
        streams.out << ": " << model.points.size() << " points, " << model.faces.size()
                    << " faces, " << model.uvs.size() << " UVs, " << model.materials.size()
                    << (model.materials.size() == 1 ? " material" : " materials") << "\n";
    }
    return 0;
}

int ObjToGoZ(const ConvertOptions& options, CommandStreams& streams) {
    std::unique_ptr<ModuleHost> host = OpenModule(options.module);
    Scene& scene = host->Session().NewScene(/*defaults=*/false);
    try {
        BuildSceneFromFile(options.input, scene, streams.err);
        SaveGoZ(*host, scene, options.output, streams, options.quiet);
    } catch (const CommandError&) {
        CloseModule(*host, streams.err);
        throw;
    }
    CloseModule(*host, streams.err);
    if (!options.quiet)
        streams.out << Quoted(options.input) << " -> " << Quoted(options.output) << ": "
                    << SelectedMeshSummary(scene) << ", " << FileSize(options.output) << " bytes\n";
    return 0;
}

} // namespace

int RunConvert(const ConvertOptions& options, CommandStreams& streams) {
    if (HasExtension(options.input, ".goz") && HasExtension(options.output, ".obj"))
        return GoZToObj(options, streams);
    if (HasExtension(options.input, ".obj") && HasExtension(options.output, ".goz"))
        return ObjToGoZ(options, streams);
    throw CommandError("convert goes from GoZ to OBJ (IN.GoZ OUT.obj) or from OBJ to GoZ (IN.obj "
                       "OUT.GoZ); got " +
                       Quoted(options.input) + " and " + Quoted(options.output));
}

} // namespace hqhost
