#include "host/cli/commands.h"

#include "common/io/counted.h"
#include "common/io/quoted.h"
#include "host/cli/command_files.h"
#include "host/cli/goz_inspector.h"
#include "host/cli/module_guard.h"
#include "host/cli/module_steps.h"
#include "host/cli/progress_display.h"
#include "host/cli/save_notes.h"
#include "host/cli/scene_output.h"
#include "host/cli/scene_tree.h"

#include "common/object/hq_guid.h"
#include "common/object/hq_interface_ids.h"
#include "host/model/scene.h"
#include "host/obj/obj_scene.h"
#include "host/obj/obj_writer.h"
#include "host/preview/mesh_preview.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace hqhost {

namespace {

std::string ClassName(const HqGuid& id) {
    if (id == IID_IHqLoader) {
        return "loader (IHqLoader)";
    }
    if (id == IID_IHqSaver) {
        return "saver (IHqSaver)";
    }
    return "class " + HqGuidText(id);
}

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

int GoZToObj(const CommandOptions& options, CommandStreams& streams, ProgressDisplay& progress) {
    OpenedModule host(options.module, streams.err);
    Scene& scene = host->Session().NewScene();
    const GoZLoad load = LoadGoZ(*host, scene, options.input, progress);
    RequireMesh(*host, scene, load, options.input);
    for (const std::string& unopened : UnopenedTextures(scene, options.input)) {
        streams.err << "hqhost: warning: " << Quoted(options.input) << ": " << unopened << "\n";
    }
    ObjModel model;
    progress.Begin("writing " + Quoted(options.output));
    try {
        std::vector<std::string> warnings;
        model = ObjFromScene(
            scene, std::filesystem::path(options.input).parent_path().generic_string(), &warnings);
        for (const std::string& warning : warnings) {
            streams.err << "hqhost: warning: " << Quoted(options.input) << ": " << warning << "\n";
        }
        const ObjProgress elements = ObjBar(progress);
        WriteObjFile(options.output, model, &elements);
    } catch (const ObjError& error) {
        throw CommandError(Quoted(options.input) + " to " + Quoted(options.output) + ": " +
                           error.what());
    }
    progress.End();
    host.Close();
    for (const std::string& dropped : model.dropped) {
        streams.err << "hqhost: note: " << Quoted(options.output) << ": left out " << dropped
                    << ": OBJ has no form for it\n";
    }
    if (!options.quiet) {
        streams.out << Quoted(options.input) << " -> " << Quoted(options.output);
        if (!model.materials.empty()) {
            streams.out << " + " << Quoted(MtlPathFor(options.output));
        }
        streams.out << ": " << Counted(model.points.size(), "point", "points") << ", "
                    << Counted(model.faces.size(), "face", "faces") << ", "
                    << Counted(model.uvs.size(), "UV", "UVs") << ", "
                    << Counted(model.materials.size(), "material", "materials") << "\n";
    }
    return 0;
}

int ObjToGoZ(const CommandOptions& options, CommandStreams& streams, ProgressDisplay& progress) {
    OpenedModule host(options.module, streams.err);
    Scene& scene = host->Session().NewScene(/*defaults=*/false);
    BuildSceneFromFile(options.input, scene, streams.err, progress);
    const std::vector<SaveNote> notes = FindSaveNotes(scene);
    SaveGoZ(*host, scene, options.output, streams, options.quiet, false, progress);
    PrintSaveNotes(notes, options.output, streams.err);
    host.Close();
    if (!options.quiet) {
        streams.out << Quoted(options.input) << " -> " << Quoted(options.output) << ": "
                    << SelectedMeshSummary(scene) << ", " << FileSize(options.output) << " bytes\n";
    }
    return 0;
}

} // namespace

int RunInfo(const CommandOptions& options, CommandStreams& streams) {
    OpenedModule host(options.module, streams.err);
    std::ostream& out = streams.out;
    const LoadedModule& module = host->Module();
    out << "module \"" << host->Path()
        << "\": " << Counted(module.Servers().size(), "server", "servers") << "\n";
    for (const ModuleServer& server : module.Servers()) {
        out << "  \"" << server.name << "\"  " << ClassName(server.classId) << "  "
            << HqGuidText(server.classId) << "\n";
        for (const ModuleTag& tag : server.tags) {
            out << "    " << tag.name << " = \"" << tag.value << "\"\n";
        }
    }
    return 0;
}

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

int RunSave(const CommandOptions& options, CommandStreams& streams) {
    RequireOutputKind(options.output, ".GoZ", "a GoZ file");
    CheckOutputFile(options.output);
    ProgressDisplay progress(streams.err, streams.errIsTerminal && !options.quiet,
                             streams.progressDelay);
    OpenedModule host(options.module, streams.err);
    HostSession& session = host->Session();
    Scene& scene = session.NewScene(/*defaults=*/false);
    BuildSceneFromFile(options.input, scene, streams.err, progress);
    const std::vector<SaveNote> notes = FindSaveNotes(scene);
    SaveGoZ(*host, scene, options.output, streams, options.quiet, options.verbose, progress);
    PrintSaveNotes(notes, options.output, streams.err);
    if (!options.quiet) {
        std::ostream& out = streams.out;
        const std::string mesh = SelectedMeshSummary(scene);
        out << "\"" << options.input << "\" saved through \"" << host->Path() << "\" as \""
            << options.output << "\" (" << FileSize(options.output) << " bytes"
            << (mesh.empty() ? std::string(", no mesh") : ", mesh of " + mesh) << ")\n";
        PrintLog(session.App().Logs(), out);
        PrintResult(ResultOk, out);
    }
    host.Close();
    return 0;
}

int RunConvert(const CommandOptions& options, CommandStreams& streams) {
    const bool gozToObj =
        HasExtension(options.input, ".goz") && HasExtension(options.output, ".obj");
    const bool objToGoz =
        HasExtension(options.input, ".obj") && HasExtension(options.output, ".goz");
    if (!gozToObj && !objToGoz) {
        throw UsageError("convert goes from GoZ to OBJ (IN.GoZ OUT.obj) or from OBJ to GoZ (IN.obj "
                         "OUT.GoZ); got " +
                         Quoted(options.input) + " and " + Quoted(options.output));
    }
    CheckOutputFile(options.output);
    if (gozToObj) {
        // A loaded GoZ mesh always carries a material tag, so the MTL is written beside the OBJ.
        CheckOutputFile(MtlPathFor(options.output));
    }
    ProgressDisplay progress(streams.err, streams.errIsTerminal && !options.quiet,
                             streams.progressDelay);
    return gozToObj ? GoZToObj(options, streams, progress) : ObjToGoZ(options, streams, progress);
}

int RunInspect(const CommandOptions& options, CommandStreams& streams) {
    CheckInputFile(options.input);
    GoZInspection inspection;
    {
        ProgressDisplay progress(streams.err, streams.errIsTerminal && !options.quiet,
                                 streams.progressDelay);
        progress.Begin("reading \"" + options.input + "\"");
        inspection = InspectGoZFile(options.input, &progress);
    }
    PrintInspection(options.input, inspection, streams.out);
    return inspection.problems.empty() ? 0 : 1;
}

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
    preview.colouring = options.color == "shade"    ? PreviewColouring::Shade
                        : options.color == "groups" ? PreviewColouring::Groups
                                                    : PreviewColouring::Polypaint;
    progress.Begin("drawing \"" + options.output + "\"");
    const PreviewResult result = WritePreview(scene, options.output, preview);
    progress.End();
    host.Close();
    if (!result.Ok()) {
        throw CommandError(result.error);
    }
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
