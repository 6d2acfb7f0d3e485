/*
 * Carries out the commands of the program, with one entry function for each, and reports what came
 * of them. The commands that need the plug-in module open it, make a scene in its session, fill
 * that scene from a GoZ file or a scene file, and then save, draw or describe it; inspect reads
 * its file without the module, and info makes no scene. Output names are checked before the module
 * is opened. Results go to streams.out, while warnings, notes and progress go to streams.err. A
 * failure leaves as UsageError or CommandError, which the caller turns into exit status 2 or 1.
 */
#include "host/cli/commands.h"

#include "common/io/counted.h"
#include "common/io/quoted.h"
#include "host/cli/command_files.h"
#include "host/cli/goz_inspector.h"
#include "host/cli/module_host.h"
#include "host/cli/module_steps.h"
#include "host/cli/progress_display.h"
#include "host/cli/scene_tree.h"
#include "host/cli/stdout_capture.h"
#include "host/goz_exchange/goz_receive.h"
#include "host/goz_exchange/goz_send.h"
#include "host/goz_exchange/public_folder.h"

#include "common/object/hq_guid.h"
#include "common/object/hq_interface_ids.h"
#include "host/model/scene.h"
#include "host/obj/obj_scene.h"
#include "host/obj/obj_writer.h"
#include "host/preview/mesh_preview.h"
#include "host/scene_file/scene_file.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace hqhost {

namespace {

// Drawn on a terminal unless the command is quiet.
ProgressDisplay Progress(const CommandStreams& streams, bool quiet) {
    // Progress goes to the error stream, so it never mixes with a report or with the scene text
    // that "--json -" puts on standard output.
    return ProgressDisplay(streams.err, streams.errIsTerminal && !quiet, streams.progressDelay);
}

// Gives a readable name to the two class ids the host knows. Any other id falls back to its text,
// so RunInfo, which prints the id again after this name, shows such an id twice.
std::string ClassName(const HqGuid& id) {
    if (id == IID_IHqLoader) {
        return "loader (IHqLoader)";
    }
    if (id == IID_IHqSaver) {
        return "saver (IHqSaver)";
    }
    return "class " + HqGuidText(id);
}

// Indents what the module printed so that it stands apart from the host's own report. Splitting at
// line ends means a final newline adds no empty line: "a\nb\n" gives two lines, and an empty line
// in the middle is kept as the indent alone.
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

// The GoZ to OBJ half of convert: loads through the module, insists on a mesh, turns the scene
// into an OBJ model and writes that. The success line comes last, after the host is closed, so an
// exception on the way leaves no report of success.
int GoZToObj(const CommandOptions& options, CommandStreams& streams, ProgressDisplay& progress) {
    OpenedModule host(options.module, streams.err);
    Scene& scene = host->Session().NewScene();
    const GoZLoad load = LoadGoZ(*host, scene, options.input, progress);
    RequireMesh(*host, scene, load, options.input);
    const std::string warning = "hqhost: warning: " + Quoted(options.input) + ": ";
    PrintLines(streams.err, warning, UnopenedTextures(scene, options.input));
    // Declared outside the try block because the notes and the summary below still read its
    // dropped parts and its counts.
    ObjModel model;
    progress.Begin("writing " + Quoted(options.output));
    try {
        std::vector<std::string> warnings;
        // The second argument is the folder of the input file: "work/a.GoZ" gives "work", and a
        // bare "a.GoZ" gives an empty string.
        model = ObjFromScene(
            scene, std::filesystem::path(options.input).parent_path().generic_string(), &warnings);
        // Printed before the write begins, so the warnings are seen also when WriteObjFile throws.
        PrintLines(streams.err, warning, warnings);
        const ObjProgress elements = ObjBar(progress);
        WriteObjFile(options.output, model, &elements);
    } catch (const ObjError& error) {
        // An ObjError can come from building the model or from writing it, so the message names
        // both the input and the output.
        throw CommandError(Quoted(options.input) + " to " + Quoted(options.output) + ": " +
                           error.what());
    }
    progress.End();
    host.Close();
    // What OBJ cannot hold is a note and not a failure: it is printed even with --quiet, and the
    // exit status stays 0.
    for (const std::string& dropped : model.dropped) {
        streams.err << "hqhost: note: " << Quoted(options.output) << ": left out " << dropped
                    << ": OBJ has no form for it\n";
    }
    if (!options.quiet) {
        streams.out << Quoted(options.input) << " -> " << Quoted(options.output);
        // The MTL file is named only when the model has materials, although RunConvert checked its
        // place in every case.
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

// The OBJ to GoZ half of convert. The scene starts with its defaults turned off and
// BuildSceneFromFile fills it. The fixed false given to SaveGoZ stands where RunSave passes
// options.verbose, since convert has no --verbose option.
int ObjToGoZ(const CommandOptions& options, CommandStreams& streams, ProgressDisplay& progress) {
    OpenedModule host(options.module, streams.err);
    Scene& scene = host->Session().NewScene(/*defaults=*/false);
    BuildSceneFromFile(options.input, scene, streams.err, progress);
    SaveGoZ(*host, scene, options.output, streams, options.quiet, false, progress);
    host.Close();
    if (!options.quiet) {
        streams.out << Quoted(options.input) << " -> " << Quoted(options.output) << ": "
                    << SelectedMeshSummary(scene) << ", " << FileSize(options.output) << " bytes\n";
    }
    return 0;
}

// The --json option of load and goz receive (empty for no scene file, "-" for standard output),
// checked before the command reads anything.
void CheckSceneOutput(const std::string& json) {
    // Neither an empty value nor "-" names a file, so there is no extension or folder to check.
    if (json.empty() || json == "-") {
        return;
    }
    // A wrong extension is a mistake on the command line and ends with status 2, as "scene.txt"
    // does. A good name in a missing folder, such as "missing/scene.json", gets past this test and
    // fails in CheckOutputFile with status 1.
    if (!HasExtension(json, ".json")) {
        throw UsageError("--json: " + Quoted(json) +
                         ": a scene file is written as .json (or give - for standard output)");
    }
    CheckOutputFile(json);
}

// The scene where --json says: to out as it is made (a large mesh's text is several times its
// file), or to the file with the command's progress bar.
void WriteSceneOutput(const std::string& json, const Scene& scene, const LogBook& logs,
                      std::ostream& out, ProgressDisplay& progress) {
    if (json == "-") {
        // Writing to a stream reports failure by its return value, so it has to be tested here;
        // otherwise a scene text cut short would end with status 0. The file branch below learns
        // of a failure by an exception instead.
        if (!WriteSceneText(out, scene, &logs)) {
            throw CommandError(StandardOutputFailure());
        }
    } else if (!json.empty()) {
        progress.Begin("writing " + Quoted(json));
        try {
            WriteSceneFile(json, scene, &logs, &progress);
        } catch (const SceneFileError& error) {
            throw CommandError(error.what());
        }
        progress.End();
    }
}

// A given --root wins on every platform. Only an empty one falls back to the Windows folder, and
// where there is none the command ends as a usage error.
GoZPublicFolder PublicFolder(const std::string& root) {
    if (!root.empty()) {
        return GoZPublicFolder::StandIn(root);
    }
#ifdef _WIN32
    return GoZPublicFolder::WindowsRoot();
#else
    throw UsageError("--root DIR is needed: on Linux there is no GoZ public folder, so give the "
                     "folder that stands for " +
                     std::string(kWindowsGoZRoot));
#endif
}

// A send makes the project folder and the list's folder when they are missing, but never the root:
// a mistyped --root would get a new tree that ZBrush never looks at, reported as sent.
void RequireRootFolder(const GoZPublicFolder& folder) {
    // The error_code form returns false instead of throwing when the path cannot be examined, so
    // that case ends in the same CommandError as a missing folder.
    std::error_code error;
    if (!std::filesystem::is_directory(folder.Root(), error)) {
        throw CommandError(Quoted(folder.Root()) +
                           ": the GoZ public folder does not exist; nothing was sent");
    }
}

} // namespace

// Lists each server with its class and its tags. The module is opened for this, but no scene is
// made in its session.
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

// A failed load does not end this command at once. The scene file is written and the report
// printed first, and only then is the failure thrown, so the user gets both what was made and exit
// status 1.
int RunLoad(const CommandOptions& options, CommandStreams& streams) {
    CheckSceneOutput(options.output);
    ProgressDisplay progress = Progress(streams, options.quiet);
    OpenedModule host(options.module, streams.err);
    HostSession& session = host->Session();
    Scene& scene = session.NewScene();
    const GoZLoad load = LoadGoZ(*host, scene, options.input, progress);
    if (load.read) {
        PrintLines(streams.err, "hqhost: warning: " + Quoted(options.input) + ": ",
                   UnopenedTextures(scene, options.input));
    }

    // The scene file is written also after a failed load: it holds what the load made before.
    WriteSceneOutput(options.output, scene, session.App().Logs(), streams.out, progress);

    // A file that no loader took was not loaded: there is no scene to show.
    const bool report = !options.quiet && options.output != "-" && load.read;
    // With "-" standard output already holds the scene text, and report lines after it would spoil
    // it for a program that reads it as JSON.
    if (report) {
        std::ostream& out = streams.out;
        // The first line says how the load ended, so that a report of a failed one never reads
        // as a file loaded.
        out << "\"" << options.input << "\" ";
        // The failure code is tested first, because a failed load may also have left mesh items. A
        // load that did not fail but made no mesh item gets its own wording, so that it does not
        // read as a success.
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
    // The failure text is told whether the report above was printed. RequireMesh follows for the
    // load that did not fail, as a good result code alone does not prove there is a mesh.
    if (HqFailed(load.code)) {
        throw CommandError(LoadFailure(*host, load, options.input, report));
    }
    RequireMesh(*host, scene, load, options.input);
    return 0;
}

// Saves a scene built from a scene file or an OBJ file. The name is tested before the file system
// is touched, so a wrong extension is a usage error even when the folder is missing too.
int RunSave(const CommandOptions& options, CommandStreams& streams) {
    RequireOutputKind(options.output, ".GoZ", "a GoZ file");
    CheckOutputFile(options.output);
    ProgressDisplay progress = Progress(streams, options.quiet);
    OpenedModule host(options.module, streams.err);
    HostSession& session = host->Session();
    Scene& scene = session.NewScene(/*defaults=*/false);
    BuildSceneFromFile(options.input, scene, streams.err, progress);
    SaveGoZ(*host, scene, options.output, streams, options.quiet, options.verbose, progress);
    if (!options.quiet) {
        std::ostream& out = streams.out;
        // An empty summary means that no mesh is selected. The report then says "no mesh", and the
        // command still ends with status 0.
        const std::string mesh = SelectedMeshSummary(scene);
        out << "\"" << options.input << "\" saved through \"" << host->Path() << "\" as \""
            << options.output << "\" (" << FileSize(options.output) << " bytes"
            << (mesh.empty() ? std::string(", no mesh") : ", mesh of " + mesh) << ")\n";
        PrintLog(session.App().Logs(), out);
        // SaveGoZ hands back no code here; getting this far without an exception is what makes the
        // result ResultOk.
        PrintResult(ResultOk, out);
    }
    host.Close();
    return 0;
}

// Chooses the direction from both extensions together, in any case of letters, so "A.GOZ" to
// "b.OBJ" is accepted while GoZ to GoZ and OBJ to OBJ are refused. No name ends in both
// extensions, so at most one of the two flags is true and the choice at the end needs to test only
// one.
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
    // The MTL is a second output that the user does not name, so its place is checked as well
    // before the slow work of loading begins.
    if (gozToObj) {
        // A loaded GoZ mesh always carries a material tag, so the MTL is written beside the OBJ.
        CheckOutputFile(MtlPathFor(options.output));
    }
    ProgressDisplay progress = Progress(streams, options.quiet);
    return gozToObj ? GoZToObj(options, streams, progress) : ObjToGoZ(options, streams, progress);
}

// Problems found in the file are the answer and not an exception: they are listed with the blocks,
// and the status is 1 when there is at least one. --quiet hides only the progress here, since the
// listing is what was asked for.
int RunInspect(const CommandOptions& options, CommandStreams& streams) {
    CheckInputFile(options.input);
    GoZInspection inspection;
    {
        // The inner block ends the life of the display before the first line of the listing is
        // printed.
        ProgressDisplay progress = Progress(streams, options.quiet);
        progress.Begin("reading \"" + options.input + "\"");
        inspection = InspectGoZFile(options.input, &progress);
    }
    PrintInspection(options.input, inspection, streams.out);
    return inspection.problems.empty() ? 0 : 1;
}

// Loads as RunLoad does but stops at once when there is no mesh, as there would be nothing to
// draw. The size and the colour word were already checked against their allowed values when the
// command line was parsed.
int RunPreview(const CommandOptions& options, CommandStreams& streams) {
    RequireOutputKind(options.output, ".png", "a PNG picture");
    CheckOutputFile(options.output);
    ProgressDisplay progress = Progress(streams, options.quiet);
    OpenedModule host(options.module, streams.err);
    Scene& scene = host->Session().NewScene();
    const GoZLoad load = LoadGoZ(*host, scene, options.input, progress);
    RequireMesh(*host, scene, load, options.input);
    PreviewOptions preview;
    preview.size = options.size;
    preview.source = options.input;
    // The parser lets through only "auto", "shade" and "groups", so the last branch stands for
    // "auto".
    preview.colouring = options.color == "shade"    ? PreviewColouring::Shade
                        : options.color == "groups" ? PreviewColouring::Groups
                                                    : PreviewColouring::Polypaint;
    progress.Begin("drawing \"" + options.output + "\"");
    const PreviewResult result = WritePreview(scene, options.output, preview);
    progress.End();
    host.Close();
    // WritePreview reports failure in its result, so the progress and the host are ended first and
    // the error is thrown afterwards.
    if (!result.Ok()) {
        throw CommandError(result.error);
    }
    // An empty colouredBy after asking for groups means that none were found. The picture has been
    // written all the same, so this is a warning and the status stays 0.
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

// Receives all listed subtools into one scene. One that fails is recorded in the receipt and does
// not hide the others: the failures are printed, the scene file is written, the summary follows,
// and only the last step turns a shortfall into an error.
int RunGoZReceive(const CommandOptions& options, CommandStreams& streams) {
    CheckSceneOutput(options.output);
    const GoZPublicFolder folder = PublicFolder(options.root);
    // The command has no --quiet option, so only the terminal test decides whether progress is
    // drawn.
    ProgressDisplay progress = Progress(streams, false);
    OpenedModule host(options.module, streams.err);
    HostSession& session = host->Session();
    Scene& scene = session.NewScene();
    const GoZReceipt receipt = ReceiveSubtools(*host, scene, folder, progress);

    PrintLines(streams.err, "hqhost goz receive: warning: ", receipt.warnings);
    for (const ReceivedSubtool& subtool : receipt.subtools) {
        if (subtool.arrived) {
            // Texture names pass through folder.LocalPath, the same folder mapping the command was
            // given by --root, instead of being looked up only as they stand in the file.
            PrintLines(streams.err, "hqhost goz receive: warning: " + Quoted(subtool.file) + ": ",
                       UnopenedTextures(scene, subtool.file, [&folder](const std::string& name) {
                           return folder.LocalPath(name);
                       }));
        }
    }
    std::string failed;
    for (const ReceivedSubtool& subtool : receipt.subtools) {
        if (!subtool.arrived) {
            // The details follow the line end exactly as they are, so they must bring their own
            // line breaks.
            streams.err << "hqhost goz receive: " << Quoted(subtool.name)
                        << " did not arrive: " << subtool.failure << "\n"
                        << subtool.details;
            failed += (failed.empty() ? "" : ", ") + Quoted(subtool.name);
        }
    }

    // The scene file holds every subtool that arrived, also when others did not.
    WriteSceneOutput(options.output, scene, session.App().Logs(), streams.out, progress);

    const std::size_t arrived = receipt.Arrived();
    const std::size_t total = receipt.subtools.size();
    if (options.output != "-") {
        std::ostream& out = streams.out;
        out << Quoted(receipt.list) << " lists " << Counted(total, "subtool", "subtools") << "\n";
        for (const ReceivedSubtool& subtool : receipt.subtools) {
            out << "  " << Quoted(subtool.name);
            if (subtool.arrived) {
                // The item index is used only for a subtool that arrived; the other branch does
                // not look into the scene.
                out << ": [" << subtool.item << "] mesh " << Quoted(scene.At(subtool.item).Name())
                    << ", " << subtool.summary << ", from " << Quoted(subtool.file) << "\n";
            } else {
                out << ": did not arrive\n";
            }
        }
        out << arrived << " of " << Counted(total, "subtool", "subtools") << " arrived";
        if (!failed.empty()) {
            out << "; did not arrive: " << failed;
        }
        out << "\n";
        if (!options.output.empty()) {
            out << "scene file: " << Quoted(options.output) << "\n";
        }
    }
    // With three subtools listed and two arrived, the report says 2 of 3 arrived, and this throws
    // with 3 - 2 = 1 missing, which gives status 1 although the scene file has been written.
    if (arrived != total) {
        throw CommandError(std::to_string(total - arrived) + " of " +
                           Counted(total, "subtool", "subtools") + " did not arrive: " + failed);
    }
    return 0;
}

// Sends mesh items of a scene file to the exchange folder. The extension and the root folder are
// checked before the module is opened, so a mistake in either leaves nothing written.
int RunGoZSend(const CommandOptions& options, CommandStreams& streams) {
    if (!HasExtension(options.input, ".json")) {
        throw UsageError(Quoted(options.input) + ": the scene to send is a scene file (.json)");
    }
    const GoZPublicFolder folder = PublicFolder(options.root);
    RequireRootFolder(folder);
    ProgressDisplay progress = Progress(streams, false);
    OpenedModule host(options.module, streams.err);
    Scene& scene = host->Session().NewScene(/*defaults=*/false);
    BuildSceneFromFile(options.input, scene, streams.err, progress);
    // The option says not to start and the parameter says to start, hence the negation.
    const GoZSending sending =
        SendSubtools(*host, scene, folder, options.items, !options.noStart, progress);
    host.Close();

    PrintLines(streams.err, "hqhost goz send: warning: ", sending.warnings);
    for (const SentSubtool& subtool : sending.sent) {
        PrintLines(streams.err, "hqhost: note: " + Quoted(subtool.file) + ": ", subtool.notes);
    }
    std::ostream& out = streams.out;
    out << Quoted(options.input) << ": " << Counted(sending.sent.size(), "mesh item", "mesh items")
        << " sent\n";
    for (const SentSubtool& subtool : sending.sent) {
        out << "  [" << subtool.item << "] " << Quoted(subtool.itemName) << " as "
            << Quoted(subtool.file) << " (" << subtool.bytes << " bytes, "
            << (subtool.summary.empty() ? std::string("no mesh") : subtool.summary) << ")\n";
    }
    out << "object list: " << Quoted(sending.list) << " names "
        << Counted(sending.sent.size(), "object", "objects") << "\n";
    // When the receiver was neither started nor held back by --no-start, nothing is printed here;
    // receiverProblem below tells the reason.
    if (sending.started) {
        out << "receiver: " << Quoted(sending.receiver) << " started\n";
    } else if (options.noStart) {
        out << "receiver: not started (--no-start)\n";
    }
    // Thrown only after the full report, because the saved files and the list stay in place and
    // the user needs to know their names even though the status is 1.
    if (!sending.receiverProblem.empty()) {
        throw CommandError(sending.receiverProblem +
                           "; the files and the object list are written, but ZBrush was not told "
                           "to take them");
    }
    return 0;
}

} // namespace hqhost
