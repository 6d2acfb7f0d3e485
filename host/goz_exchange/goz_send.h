#pragma once

#include "host/cli/save_notes.h"
#include "host/goz_exchange/public_folder.h"

#include <string>
#include <vector>

namespace hqhost {

class ModuleHost;
class ProgressDisplay;
class Scene;

// The GoZ files of mesh items are named by the item's name without this, so that what came in
// from ZBrush goes back under the name it came with.
constexpr const char* kGoZMeshPrefix = "GoZMesh_";

// One mesh item that a send saved.
struct SentSubtool {
    int item = -1;
    std::string itemName;
    // The object's name: the item's name without its leading "GoZMesh_".
    std::string name;
    // Its GoZ file.
    std::string file;
    // The path the list and the .ztn beside the file name it by: the file without ".GoZ".
    std::string listed;
    long long bytes = 0;
    // "8 points, 6 polygons"
    std::string summary;
    // What the file could not hold of the item, as `hqhost save` notes it.
    std::vector<SaveNote> notes;
};

// What one send did.
struct GoZSending {
    std::vector<SentSubtool> sent;
    // The object list written.
    std::string list;
    // A name asked for twice, and other things that did not stop the send.
    std::vector<std::string> warnings;
    // The receiver's program; started true when it was started, problem why it was not when it
    // was to be (empty when the send was told not to start it).
    std::string receiver;
    bool started = false;
    std::string receiverProblem;
};

// Sends mesh items of scene back to ZBrush through folder: each chosen item (every mesh item in
// scene order when names is empty, else those named, with or without "GoZMesh_") is saved through
// the module's saver on its own (the item alone selected, the material groups of other mesh
// items out of the shader tree meanwhile) as GoZProjects\Default\<name>.GoZ; then a <name>.ztn is
// written beside each, then the object list, and then the receiver is started unless start is
// false. Every file replaces its earlier one only when whole, and the list comes last, so ZBrush
// never reads a list that names a half-written file.
//
// Throws CommandError, naming the item and the file: before anything is written, for a name that
// names no mesh item, an item whose name cannot be a file name, two items that would share a
// file, or a scene with no mesh item; part way, for a save or a write that failed, which leaves
// the earlier list as it was. A receiver that is not installed or cannot be started is no
// exception: the files and the list are written, and receiverProblem says why.
GoZSending SendSubtools(ModuleHost& host, Scene& scene, const GoZPublicFolder& folder,
                        const std::vector<std::string>& names, bool start,
                        ProgressDisplay& progress);

} // namespace hqhost
