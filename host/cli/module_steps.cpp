/*
 * Carries out the stages that the load, save and preview commands are put together from. LoadGoZ
 * runs the module's loader and records what came of it in a GoZLoad, which RequireMesh then
 * accepts or turns into a CommandError worded by LoadFailure. In the other direction
 * BuildSceneFromFile fills a scene that SaveGoZ hands to the module's saver. Long stages are
 * phases of the caller's ProgressDisplay, and module calls run under a StdoutCapture so that what
 * they print can be shown or held back. Where the scene and the log cannot explain a result, the
 * file's own blocks are inspected.
 */
#include "host/cli/module_steps.h"

#include "common/io/counted.h"
#include "common/io/quoted.h"
#include "host/cli/command_files.h"
#include "host/cli/goz_inspector.h"
#include "host/cli/progress_display.h"
#include "host/cli/progress_monitor.h"
#include "host/cli/save_notes.h"
#include "host/cli/scene_tree.h"
#include "host/cli/stdout_capture.h"
#include "host/model/mesh.h"
#include "host/model/scene.h"
#include "host/module/module_file_io.h"
#include "host/obj/obj_reader.h"
#include "host/obj/obj_scene.h"
#include "host/scene_file/scene_file.h"

#include "extra/quillet/goz_format.h"

#include <cstdio>
#include <sstream>

namespace hqhost {

namespace {

// The module's log and the result, as the report of a successful command shows them.
std::string LogAndResult(ModuleHost& host, hqresult code) {
    std::ostringstream text;
    PrintLog(host.Session().App().Logs(), text);
    PrintResult(code, text);
    std::string shown = text.str();
    // PrintResult ends its line with a newline; without this cut, the "\n" that LoadFailure adds
    // next would leave a blank line in the message.
    if (!shown.empty() && shown.back() == '\n') {
        shown.pop_back();
    }
    return shown;
}

// The problems that inspecting the file finds, each after separator.
std::string FileProblems(const std::string& file, const char* separator) {
    // The separator also stands before the first problem. LoadFailure relies on that to start an
    // indented list, while RequireMesh has to cut it off again.
    std::string problems;
    for (const std::string& problem : InspectGoZFile(file).problems) {
        problems += separator + problem;
    }
    return problems;
}

} // namespace

GoZLoad LoadGoZ(ModuleHost& host, Scene& scene, const std::string& file,
                ProgressDisplay& progress) {
    CheckInputFile(file);
    GoZLoad load;
    ModuleLoad outcome;
    {
        // The inner block keeps the capture to the module call: it is gone at the closing brace,
        // also when the call throws.
        progress.Begin("loading " + Quoted(file));
        StdoutCapture capture;
        load.code = LoadWithModule(host.Module(), host.Session(), scene, file, outcome, load.error,
                                   NewProgressMonitor(host.Session(), progress));
        load.moduleOutput = capture.Finish();
        progress.End();
    }
    // Judged by the loader's test and not by load.code: a loader may take the file and fail later,
    // and then the scene still holds what it had read.
    load.read = !HqFailed(outcome.test);
    // The error text is replaced when the code returned is the test's own refusal. With a
    // different code the failure came from elsewhere, and the words LoadWithModule gave for it
    // stay.
    if (!load.read && load.code == outcome.test) {
        load.error = Quoted(file) +
                     ": not a GoZ file: the module's loader does not recognise it (" +
                     ResultName(outcome.test) + ")";
    }
    return load;
}

std::string LoadFailure(ModuleHost& host, const GoZLoad& load, const std::string& file,
                        bool reportShown) {
    // The message grows from the particular to the general: the failure, the log and result unless
    // already printed, the problems found in the bytes, and last the command to run next.
    std::string message = load.error;
    if (!reportShown) {
        message += "\n" + LogAndResult(host, load.code);
    }
    // The loader's log seldom says where a file goes wrong; the bytes do.
    const std::string problems = FileProblems(file, "\n  ");
    if (!problems.empty()) {
        message += "\nwhat the file holds that a reader cannot take:" + problems;
    }
    return message + "\nhqhost inspect " + Quoted(file) +
           " lists the file's blocks and what is wrong with them";
}

void RequireMesh(ModuleHost& host, const Scene& scene, const GoZLoad& load,
                 const std::string& file) {
    // The code is tested before the scene, because a load that fails midway can leave a mesh item
    // behind, and HasMeshItem alone would accept it.
    if (HqFailed(load.code)) {
        throw CommandError(LoadFailure(host, load, file, false));
    }
    if (HasMeshItem(scene)) {
        return;
    }
    // Why a load that succeeded built nothing, from what the file holds.
    const std::string problems = FileProblems(file, "; ");
    // substr(2) drops the leading "; ": problems a and b arrive as "; a; b" and are shown as "a;
    // b". The number must follow the length of the separator passed above.
    throw CommandError(Quoted(file) + ": the load made no mesh item: " +
                       (problems.empty() ? "the file holds no mesh" : problems.substr(2)));
}

void BuildSceneFromFile(const std::string& path, Scene& scene, std::ostream& err,
                        ProgressDisplay& progress) {
    CheckInputFile(path);
    // A scene file is read straight into the scene and is done here; an OBJ takes two phases,
    // reading into a model and then building the scene from it.
    if (HasExtension(path, ".json")) {
        progress.Begin("reading " + Quoted(path));
        try {
            // The file's log entries are checked but not added: the log shows this run only.
            ReadSceneFile(path, scene, nullptr, &progress);
        } catch (const SceneFileError& error) {
            // Commands expect CommandError, so the reader's exception is converted with its text
            // unchanged. End is skipped on this path; the display's destructor closes the open
            // phase.
            throw CommandError(error.what());
        }
        progress.End();
        return;
    }
    if (!HasExtension(path, ".obj")) {
        throw CommandError(Quoted(path) +
                           ": unknown kind of scene file: expected a scene file (.json) or a "
                           "Wavefront OBJ (.obj)");
    }
    std::vector<std::string> warnings;
    ObjModel model;
    progress.Begin("reading " + Quoted(path));
    // ReadObjFile takes this by address, so it is a named local that lives until the read is over.
    const ObjProgress bytes = ObjBar(progress);
    try {
        model = ReadObjFile(path, &warnings, &bytes);
    } catch (const ObjError& error) {
        throw CommandError(error.what());
    }
    // The phase ends before the warnings are printed: the bar may be standing on the same
    // terminal, and they would otherwise run on from its unfinished line.
    progress.End();
    PrintLines(err, "hqhost: warning: ", warnings);
    if (model.splitFaces != 0) {
        err << "hqhost: note: " << Quoted(path) << ": "
            << Counted(model.splitFaces, "face", "faces")
            << " of more than four corners split into " << model.splitTriangles << " triangles\n";
    }
    // No progress is passed to the build, so this phase counts no steps and shows its label and
    // running time without a bar.
    progress.Begin("building the scene");
    BuildSceneFromObj(model, scene);
    progress.End();
}

void SaveGoZ(ModuleHost& host, Scene& scene, const std::string& file, CommandStreams& streams,
             bool quiet, bool verbose, ProgressDisplay& progress) {
    const std::vector<SaveNote> notes = FindSaveNotes(scene);
    // A scene that selects nothing, such as the dump of a load, is saved as a user would save
    // it: with its first mesh item selected.
    const int meshType = scene.Types().Find("mesh");
    // The item pushed here stays selected in the caller's scene after the save, so a later
    // SelectedMeshSummary describes the mesh that was saved.
    if (scene.GetSelection().items.empty() && scene.CountOfType(meshType) != 0) {
        const int mesh = scene.NthOfType(meshType, 0);
        scene.GetSelection().items.push_back(mesh);
        if (!quiet) {
            streams.err << "hqhost: note: the scene selects nothing; saving its first mesh item ["
                        << mesh << "] \"" << scene.At(mesh).Name() << "\"\n";
        }
    }
    // Still possible after the step above: the scene has no mesh item, or its selection names
    // other items only. The save goes ahead all the same.
    if (SavedMesh(scene) == nullptr) {
        streams.err << "hqhost: warning: no mesh item is selected in the scene; " << Quoted(file)
                    << " will hold no mesh\n";
    }
    host.Session().SetCurrentScene(scene);
    std::string error;
    hqresult code;
    {
        progress.Begin("saving");
        StdoutCapture capture;
        code = SaveWithModule(host.Module(), host.Session(), scene, file, error,
                              NewProgressMonitor(host.Session(), progress));
        const std::string printed = capture.Finish();
        progress.End();
        // Printed after End so that it does not run into the progress line, and before the code is
        // tested, so that a failed save shows its output too.
        if (!printed.empty() && verbose && !quiet) {
            streams.out << "module output:\n" << printed;
        }
    }
    if (HqFailed(code)) {
        throw CommandError(error + "\n" + LogAndResult(host, code));
    }
    PrintLines(streams.err, "hqhost: note: " + Quoted(file) + ": ", notes);
}

ObjProgress ObjBar(ProgressDisplay& progress) {
    // Both functions hold progress by reference, so the display must outlive the returned value.
    return {[&progress](std::uint64_t total) { progress.Start(total); },
            [&progress](std::uint64_t count) { progress.Advance(count); }};
}

void PrintLines(std::ostream& err, const std::string& lead, const std::vector<std::string>& lines) {
    // An empty list writes nothing, so callers need not test for one.
    for (const std::string& line : lines) {
        err << lead << line << "\n";
    }
}

void PrintResult(hqresult code, std::ostream& out) {
    // "0x", eight digits and the terminating null take 11 of the 16 bytes. The cast gives %X the
    // unsigned value it requires.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
    out << "result: " << hex << " " << ResultName(code) << "\n";
}

std::string SelectedMeshSummary(const Scene& scene) {
    const Mesh* mesh = SavedMesh(scene);
    return mesh != nullptr ? MeshSummary(*mesh) : std::string();
}

std::string MeshSummary(const Mesh& mesh) {
    return Counted(mesh.PointCount(), "point", "points") + ", " +
           Counted(mesh.PolygonCount(), "polygon", "polygons");
}

bool HasMeshItem(const Scene& scene) {
    // Counts mesh items whether selected or not, unlike SavedMesh, which looks at the selection
    // first.
    return scene.CountOfType(scene.Types().Find("mesh")) != 0;
}

std::vector<std::string> UnopenedTextures(const Scene& scene, const std::string& file,
                                          const Application::FileLookup& lookup) {
    const int layerType = scene.Types().Find("imageMap");
    bool withoutImage = false;
    // Stops at the first image layer that lacks its image, since one is enough to make reading the
    // file worthwhile.
    for (std::size_t item = 0; item < scene.ItemCount() && !withoutImage; ++item) {
        withoutImage = scene.IsA(int(item), layerType) && scene.Image(int(item)) == Scene::kNone;
    }
    std::vector<std::string> unopened;
    if (!withoutImage) {
        return unopened;
    }
    // The scene keeps no name for an image it could not open; the file's map blocks hold them.
    for (const GoZBlockInfo& block : InspectGoZFile(file).blocks) {
        const bool map = block.identifier == kGoZDiffuseMapBlock ||
                         block.identifier == kGoZNormalMapBlock ||
                         block.identifier == kGoZDisplacementMapBlock;
        if (!map || !block.hasText || block.text.empty()) {
            continue;
        }
        // An empty lookup tests false, and the name is then tried as the file gives it.
        const std::string opened = lookup ? lookup(block.text) : block.text;
        // Opening is the whole test; the contents are not looked at, so a file that opens but
        // holds no usable picture is not reported.
        std::FILE* image = std::fopen(opened.c_str(), "rb");
        if (image != nullptr) {
            std::fclose(image);
            continue;
        }
        // The second name is added when lookup changed it: "skin.png" looked up as "maps/skin.png"
        // shows both, while an unchanged name is shown once.
        const std::string where =
            opened == block.text ? std::string() : " (looked for as " + Quoted(opened) + ")";
        unopened.push_back(std::string("the ") + GoZBlockName(block.identifier) + "'s image " +
                           Quoted(block.text) + where +
                           " cannot be opened (a relative name is taken from the current "
                           "folder): the map comes without an image, and a save or an OBJ "
                           "leaves it out");
    }
    return unopened;
}

} // namespace hqhost
