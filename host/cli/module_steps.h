#pragma once

#include "host/cli/commands.h"
#include "host/cli/module_host.h"

#include "common/object/hq_result.h"

#include <memory>
#include <ostream>
#include <string>

namespace hqhost {

class Scene;

// The steps that several commands share. Each throws CommandError naming the file on failure.

// Opens the module at path (the default module when path is empty).
std::unique_ptr<ModuleHost> OpenModule(const std::string& path);

// What loading a GoZ file through the module gave.
struct GoZLoad {
    hqresult code = ResultFailed;
    // The failure in words, naming the file; empty on success.
    std::string error;
    // What the module wrote to standard output meanwhile.
    std::string moduleOutput;
};
// Loads file into scene with the module's loader; a failure is reported in the result, since
// what the load made before it failed is still worth showing.
GoZLoad LoadGoZ(ModuleHost& host, Scene& scene, const std::string& file);

// Builds the scene that a scene file (.json) or a Wavefront OBJ (.obj, with its MTL) describes
// into scene, which must be empty; warnings of the OBJ reader go to err.
void BuildSceneFromFile(const std::string& path, Scene& scene, std::ostream& err);

// Saves scene through the module to file, with a progress bar on a terminal; throws on failure.
void SaveGoZ(ModuleHost& host, Scene& scene, const std::string& file, CommandStreams& streams,
             bool quiet);

// Releases the module and warns on err about anything it kept or misused.
void CloseModule(ModuleHost& host, std::ostream& err);

// "result: 0x00000000 ResultOk"
void PrintResult(hqresult code, std::ostream& out);

// "8 points, 6 polygons" of the mesh item the saver takes (the first selected mesh item), or
// empty when no mesh item is selected.
std::string SelectedMeshSummary(const Scene& scene);

} // namespace hqhost
