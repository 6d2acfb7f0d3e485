#include "host/cli/module_steps.h"

#include "host/cli/command_files.h"
#include "host/cli/progress_bar.h"
#include "host/cli/stdout_capture.h"
#include "host/model/mesh.h"
#include "host/model/scene.h"
#include "host/module/module_file_io.h"
#include "host/obj/obj_reader.h"
#include "host/obj/obj_scene.h"
#include "host/scene_file.h"

#include <cstdio>
#include <sstream>

namespace hqhost {

namespace {

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

} // namespace

std::unique_ptr<ModuleHost> OpenModule(const std::string& path) {
    std::string error;
    std::unique_ptr<ModuleHost> host =
        ModuleHost::Open(path.empty() ? DefaultModulePath() : path, error);
    if (!host)
        throw CommandError(error);
    return host;
}

GoZLoad LoadGoZ(ModuleHost& host, Scene& scene, const std::string& file) {
    CheckInputFile(file);
    GoZLoad load;
    ModuleLoad outcome;
    {
        StdoutCapture capture;
        load.code = LoadWithModule(host.Module(), host.Session(), scene, file, outcome, load.error);
        load.moduleOutput = capture.Finish();
    }
    if (HqFailed(load.code) && HqFailed(outcome.test) && load.code == outcome.test)
        load.error = Quoted(file) +
                     ": not a GoZ file: the module's loader does not recognise it (" +
                     ResultName(outcome.test) + ")";
    return load;
}

void BuildSceneFromFile(const std::string& path, Scene& scene, std::ostream& err) {
    CheckInputFile(path);
    if (HasExtension(path, ".json")) {
        try {
            // The file's log entries are checked but not added: the log shows this run only.
            ReadSceneFile(path, scene, nullptr);
        } catch (const SceneFileError& error) {
            throw CommandError(error.what());
        }
        return;
    }
    if (!HasExtension(path, ".obj"))
        throw CommandError(Quoted(path) +
                           ": unknown kind of scene file: expected a scene file (.json) or a "
                           "Wavefront OBJ (.obj)");
    std::vector<std::string> warnings;
    ObjModel model;
    try {
        model = ReadObjFile(path, &warnings);
    } catch (const ObjError& error) {
        throw CommandError(error.what());
    }
    for (const std::string& warning : warnings)
        err << "hqhost: warning: " << warning << "\n";
    if (model.splitFaces != 0)
        err << "hqhost: note: " << Quoted(path) << ": " << model.splitFaces
            << (model.splitFaces == 1 ? " face" : " faces")
            << " of more than four corners split into " << model.splitTriangles << " triangles\n";
    BuildSceneFromObj(model, scene);
}

void SaveGoZ(ModuleHost& host, Scene& scene, const std::string& file, CommandStreams& streams,
             bool quiet) {
    CheckOutputFile(file);
    // A scene that selects nothing, such as the dump of a load, is saved as a user would save
    // it: with its first mesh item selected.
    const int meshType = scene.Types().Find("mesh");
    if (scene.GetSelection().items.empty() && scene.CountOfType(meshType) != 0) {
        const int mesh = scene.NthOfType(meshType, 0);
        scene.GetSelection().items.push_back(mesh);
        if (!quiet)
            streams.err << "hqhost: note: the scene selects nothing; saving its first mesh item ["
                        << mesh << "] \"" << scene.At(mesh).Name() << "\"\n";
    }
    if (SelectedMeshSummary(scene).empty())
        streams.err << "hqhost: warning: no mesh item is selected in the scene; " << Quoted(file)
                    << " will hold no mesh\n";
    host.Session().SetCurrentScene(scene);
    ProgressBar bar(streams.err, streams.errIsTerminal && !quiet, "saving");
    std::string error;
    hqresult code;
    {
        StdoutCapture capture;
        code = SaveThroughModule(host, scene, file, bar, error);
        const std::string printed = capture.Finish();
        if (!printed.empty() && !quiet)
            streams.out << "module output:\n" << printed;
    }
    if (HqFailed(code))
        throw CommandError(error);
}

void CloseModule(ModuleHost& host, std::ostream& err) {
    const std::string report = host.Close();
    if (report.empty())
        return;
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty())
            err << "hqhost: warning: the module did not let go properly: " << line << "\n";
}

void PrintResult(hqresult code, std::ostream& out) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
    out << "result: " << hex << " " << ResultName(code) << "\n";
}

std::string SelectedMeshSummary(const Scene& scene) {
    const int meshType = scene.Types().Find("mesh");
    for (int item : scene.GetSelection().items) {
        if (!scene.Valid(item) || !scene.IsA(item, meshType))
            continue;
        const Mesh* mesh = scene.At(item).GetMesh();
        if (mesh == nullptr)
            continue;
        return std::to_string(mesh->PointCount()) + " points, " +
               std::to_string(mesh->PolygonCount()) + " polygons";
    }
    return std::string();
}

} // namespace hqhost
