#pragma once

#include "host/goz_exchange/public_folder.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace hqhost {

class ModuleHost;
class ProgressDisplay;
class Scene;

// What became of one listed subtool.
struct ReceivedSubtool {
    // Its name: the listed path's last part.
    std::string name;
    // The GoZ file read; empty when the line could not name one.
    std::string file;
    bool arrived = false;
    // The mesh item its load made, or -1.
    int item = -1;
    // "8 points, 6 polygons" of that mesh.
    std::string summary;
    // Why it did not arrive, naming the file, in one line.
    std::string failure;
    // For a subtool that did not arrive: the module's log of its load, the result, and what the
    // file holds that a reader cannot take, each line indented by two blanks.
    std::string details;
};

// What one receive did.
struct GoZReceipt {
    // The object list read.
    std::string list;
    // One per name, in the order of the list.
    std::vector<ReceivedSubtool> subtools;
    // A name listed twice, and other things that did not stop any subtool.
    std::vector<std::string> warnings;

    std::size_t Arrived() const {
        return std::size_t(std::count_if(subtools.begin(), subtools.end(),
                                         [](const ReceivedSubtool& each) { return each.arrived; }));
    }
};

// Reads the object list of folder once, whole, and loads every subtool it lists through the
// module's loader into scene, one mesh item each, in list order. A subtool that cannot be read or
// loaded is recorded with why, and what its load made is taken out of the scene again; the next
// is loaded all the same. A name listed again (compared as Windows compares file names) is loaded
// once, from its first line, with a warning. Meanwhile the host opens the image files that the
// subtools name below the Windows root below folder, as it does the subtools. afterEach, when
// given, is called when a subtool is done. Throws CommandError, with nothing loaded, when the
// list is missing, cannot be read or lists nothing.
GoZReceipt ReceiveSubtools(ModuleHost& host, Scene& scene, const GoZPublicFolder& folder,
                           ProgressDisplay& progress,
                           const std::function<void(const ReceivedSubtool&)>& afterEach = {});

} // namespace hqhost
