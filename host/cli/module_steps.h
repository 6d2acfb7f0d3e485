#pragma once

#include "host/cli/commands.h"
#include "host/cli/module_host.h"
#include "host/model/application.h"
#include "host/obj/obj_model.h"

#include "common/object/hq_result.h"

#include <ostream>
#include <string>
#include <vector>

namespace hqhost {

class Mesh;
class ProgressDisplay;
class Scene;

// The steps that several commands share. Each throws CommandError naming the file on failure.

// What loading a GoZ file through the module gave.
struct GoZLoad {
    hqresult code = ResultFailed;
    // The failure in words, naming the file; empty on success.
    std::string error;
    // What the module wrote to standard output meanwhile.
    std::string moduleOutput;
    // A loader of the module took the file (its test passed), so the scene shows what it read;
    // false for a file that no loader reads.
    bool read = false;
};
// Loads file into scene with the module's loader; a failure is reported in the result, since
// what the load made before it failed is still worth showing.
[[nodiscard]] GoZLoad LoadGoZ(ModuleHost& host, Scene& scene, const std::string& file,
                              ProgressDisplay& progress);

// The message of a failed load for people: the failure, the module's log entries (where the
// loader names the polygon or point it stopped at) and the result, unless the report printed
// them already, and where to look next.
std::string LoadFailure(ModuleHost& host, const GoZLoad& load, const std::string& file,
                        bool reportShown);

// Throws CommandError when the load failed or built no mesh item: a load of a truncated file,
// or of one without its end block, succeeds with nothing built, and the message then says what
// the file lacks.
void RequireMesh(ModuleHost& host, const Scene& scene, const GoZLoad& load,
                 const std::string& file);

// Builds the scene that a scene file (.json) or a Wavefront OBJ (.obj, with its MTL) describes
// into scene, which must be empty; warnings of the OBJ reader go to err.
void BuildSceneFromFile(const std::string& path, Scene& scene, std::ostream& err,
                        ProgressDisplay& progress);

// Saves scene through the module to file, whose folder the command has checked, with its
// progress shown on a terminal; what the module printed is shown when verbose, and after a save
// the notes of what the file could not hold (FindSaveNotes). On failure it throws CommandError
// with the failure, the module's log entries and the result.
void SaveGoZ(ModuleHost& host, Scene& scene, const std::string& file, CommandStreams& streams,
             bool quiet, bool verbose, ProgressDisplay& progress);

// An OBJ read or write shown as the bar of the command's current phase.
ObjProgress ObjBar(ProgressDisplay& progress);

// Each line after lead ("hqhost: warning: "), one a line.
void PrintLines(std::ostream& err, const std::string& lead, const std::vector<std::string>& lines);

// "result: 0x00000000 ResultOk"
void PrintResult(hqresult code, std::ostream& out);

// "8 points, 6 polygons" of the mesh the saver takes (SavedMesh), or empty when there is none.
std::string SelectedMeshSummary(const Scene& scene);
// "8 points, 6 polygons" of a mesh.
std::string MeshSummary(const Mesh& mesh);

// True when the scene holds at least one mesh item.
bool HasMeshItem(const Scene& scene);

// The texture maps of a loaded GoZ file whose image could not be opened, one sentence each
// ("the diffuse map's image \"skin.png\" cannot be opened ..."): the host makes no image for
// such a name, so the layer comes without one and a save or an OBJ leaves the map out. Empty,
// and the file not read again, when every image layer of the scene has its image. Each name is
// opened where lookup says (as the load's file lookup said), and as it stands without one.
std::vector<std::string> UnopenedTextures(const Scene& scene, const std::string& file,
                                          const Application::FileLookup& lookup = {});

} // namespace hqhost
