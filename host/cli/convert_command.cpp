/*
 * Converts a mesh between GoZ and Wavefront OBJ by passing it through a scene of the opened
 * module. RunConvert picks the direction from the two file extensions, checks the output paths and
 * hands over to one function per direction. Both open the module, make a new scene, fill it from
 * the input, write the output and close the module before they print a summary. Warnings and notes
 * go to the error stream, so the output stream carries the summary alone, or nothing when quiet.
 */
#include "common/io/counted.h"
#include "common/io/quoted.h"
#include "host/cli/command_files.h"
#include "host/cli/commands.h"
#include "host/cli/module_guard.h"
#include "host/cli/module_steps.h"
#include "host/cli/progress_display.h"
#include "host/cli/save_notes.h"

#include "host/model/scene.h"
#include "host/obj/obj_scene.h"
#include "host/obj/obj_writer.h"

#include <filesystem>
#include <string>
#include <vector>

namespace hqhost {

namespace {

int GoZToObj(const CommandOptions& options, CommandStreams& streams, ProgressDisplay& progress) {
    OpenedModule host(options.module, streams.err);
    Scene& scene = host->Session().NewScene();
    const GoZLoad load = LoadGoZ(*host, scene, options.input, progress);
    RequireMesh(*host, scene, load, options.input);
    for (const std::string& unopened : UnopenedTextures(scene, options.input)) {
        streams.err << "hqhost: warning: " << Quoted(options.input) << ": " << unopened << "\n";
    }
    // Declared outside the try block because the notes and the summary after it still read the
    // model.
    ObjModel model;
    progress.Begin("writing " + Quoted(options.output));
    try {
        std::vector<std::string> warnings;
        // The input's folder goes along as the second argument: "in" for "in/head.GoZ", empty for
        // a bare "head.GoZ".
        model = ObjFromScene(
            scene, std::filesystem::path(options.input).parent_path().generic_string(), &warnings);
        // Printed before the write, so the warnings appear even when writing fails.
        for (const std::string& warning : warnings) {
            streams.err << "hqhost: warning: " << Quoted(options.input) << ": " << warning << "\n";
        }
        const ObjProgress elements = ObjBar(progress);
        WriteObjFile(options.output, model, &elements);
    } catch (const ObjError& error) {
        // Only ObjError is translated here, to name both files; other exceptions pass through
        // unchanged.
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
    // Collected before the save but printed after it, so a save that throws prints none of them.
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

int RunConvert(const CommandOptions& options, CommandStreams& streams) {
    const bool gozToObj =
        HasExtension(options.input, ".goz") && HasExtension(options.output, ".obj");
    const bool objToGoz =
        HasExtension(options.input, ".obj") && HasExtension(options.output, ".goz");
    // Both ends must match: a.GoZ to b.GoZ, or a.obj to b.json, meets neither test and is refused
    // before the module is opened.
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
    // Quiet switches the progress display off on a terminal too.
    ProgressDisplay progress(streams.err, streams.errIsTerminal && !options.quiet,
                             streams.progressDelay);
    return gozToObj ? GoZToObj(options, streams, progress) : ObjToGoZ(options, streams, progress);
}

} // namespace hqhost
