#include "host/goz_exchange/goz_receive.h"

#include "host/cli/commands.h"
#include "host/cli/goz_inspector.h"
#include "host/cli/module_host.h"
#include "host/cli/module_steps.h"
#include "host/goz_exchange/log_mark.h"
#include "host/goz_exchange/object_list.h"
#include "host/model/application.h"
#include "host/model/mesh.h"
#include "host/model/scene.h"

#include "common/io/quoted.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace hqhost {

namespace {

// The whole list in one read, so that a list that ZBrush rewrites while the subtools load
// cannot mix its old lines with its new ones.
std::string ReadListText(const std::string& list) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(list, error);
    if (!std::filesystem::exists(status)) {
        throw CommandError(Quoted(list) +
                           ": no object list: no such file (ZBrush writes it when it sends "
                           "subtools)");
    }
    if (std::filesystem::is_directory(status)) {
        throw CommandError(Quoted(list) + ": is a folder, not an object list");
    }
    std::ifstream in(list, std::ios::binary);
    if (!in) {
        throw CommandError(Quoted(list) + ": the object list cannot be opened for reading (" +
                           std::strerror(errno) + ")");
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw CommandError(Quoted(list) + ": reading the object list failed");
    }
    return text;
}

std::string Findings(const std::string& file) {
    std::string text;
    for (const std::string& problem : InspectGoZFile(file).problems) {
        text += "    " + problem + "\n";
    }
    return text.empty() ? text : "  what the file holds that a reader cannot take:\n" + text;
}

// What a failed load made is taken out again, so that the scene (and a send of all its items
// later) holds only subtools that arrived whole.
std::string TakeOutFailedLoad(ModuleHost& host, Scene& scene, const SceneMark& mark) {
    const std::size_t removed = host.Session().RemoveItemsSince(scene, mark);
    if (removed == 0) {
        return "; nothing of it is in the scene";
    }
    return "; nothing of it is in the scene (" +
           (removed == 1 ? std::string("the item its load made is")
                         : "the " + std::to_string(removed) + " items its load made are") +
           " taken out)";
}

// ZBrush names a subtool's image files by their Windows paths, below the root as the subtool is;
// the clips keep those names, so that a send writes them back unchanged.
class FolderFileLookup {
public:
    FolderFileLookup(Application& app, const GoZPublicFolder& folder)
        : app_(app), before_(app.GetFileLookup()) {
        app_.SetFileLookup([folder](const std::string& name) { return folder.LocalPath(name); });
    }
    ~FolderFileLookup() { app_.SetFileLookup(std::move(before_)); }
    FolderFileLookup(const FolderFileLookup&) = delete;
    FolderFileLookup& operator=(const FolderFileLookup&) = delete;

private:
    Application& app_;
    Application::FileLookup before_;
};

void LoadSubtool(ModuleHost& host, Scene& scene, ProgressDisplay& progress,
                 ReceivedSubtool& subtool) {
    const LogMark mark(host.Session().App().Logs());
    const SceneMark before = scene.Mark();
    const int meshType = scene.Types().Find("mesh");
    const std::size_t meshesBefore = scene.CountOfType(meshType);
    GoZLoad load;
    try {
        load = LoadGoZ(host, scene, subtool.file, progress);
    } catch (const CommandError& error) {
        // The file is missing, a folder or unreadable: there is nothing for the module to read.
        subtool.failure = error.what();
        return;
    }
    // The first mesh item the load made, or kNone.
    const int item = scene.NthOfType(meshType, meshesBefore);
    if (HqFailed(load.code) || item < 0) {
        // A truncated file, or one without its end block, loads with nothing built.
        subtool.failure =
            (HqFailed(load.code) ? load.error
                                 : Quoted(subtool.file) + ": the load made no mesh item") +
            TakeOutFailedLoad(host, scene, before);
        subtool.details = mark.Report(load.code) + Findings(subtool.file);
        return;
    }
    const Mesh* mesh = scene.At(item).GetMesh();
    subtool.arrived = true;
    subtool.item = item;
    subtool.summary = mesh == nullptr ? "no mesh" : MeshSummary(*mesh);
}

} // namespace

GoZReceipt ReceiveSubtools(ModuleHost& host, Scene& scene, const GoZPublicFolder& folder,
                           ProgressDisplay& progress,
                           const std::function<void(const ReceivedSubtool&)>& afterEach) {
    GoZReceipt receipt;
    receipt.list = folder.ObjectList();
    const std::vector<ListedObject> listed = ParseObjectList(ReadListText(receipt.list));
    if (listed.empty()) {
        throw CommandError(Quoted(receipt.list) + ": the object list names no subtool");
    }
    const FolderFileLookup lookup(host.Session().App(), folder);
    // The first line of each name, by its folded form.
    std::unordered_map<std::string, std::size_t> firstLine;
    for (const ListedObject& object : listed) {
        ReceivedSubtool subtool;
        subtool.name = ObjectName(object.path);
        const std::string line = Quoted(receipt.list) + ": line " + std::to_string(object.line);
        const auto [seen, isNew] = firstLine.emplace(FoldedObjectName(subtool.name), object.line);
        if (!isNew) {
            receipt.warnings.push_back(line + " lists " + Quoted(subtool.name) + " again (" +
                                       Quoted(object.path) + "); it is loaded once, from line " +
                                       std::to_string(seen->second));
            continue;
        }
        const std::string problem = ListedPathProblem(object.path);
        if (!problem.empty()) {
            // A line of megabytes is named by its start.
            subtool.failure =
                line + " (" +
                Quoted(object.path.size() > 80 ? object.path.substr(0, 60) + "..." : object.path) +
                "): " + problem;
        } else {
            subtool.file = folder.LocalPath(object.path) + ".GoZ";
            LoadSubtool(host, scene, progress, subtool);
        }
        receipt.subtools.push_back(subtool);
        if (afterEach) {
            afterEach(receipt.subtools.back());
        }
    }
    return receipt;
}

} // namespace hqhost
