#include "host/goz_exchange/goz_send.h"

#include "host/cli/command_files.h"
#include "host/cli/commands.h"
#include "host/cli/module_host.h"
#include "host/cli/module_steps.h"
#include "host/cli/progress_display.h"
#include "host/cli/progress_monitor.h"
#include "host/cli/stdout_capture.h"
#include "host/goz_exchange/item_shading.h"
#include "host/goz_exchange/log_mark.h"
#include "host/goz_exchange/object_list.h"
#include "host/goz_exchange/receiver_start.h"
#include "host/model/scene.h"
#include "host/module/module_file_io.h"

#include "common/io/quoted.h"
#include "common/io/replacing_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace hqhost {

namespace {

// "GoZMesh_Head" and "Head" both give "Head". A name shorter than the prefix just compares
// unequal, and "GoZMesh_" alone leaves nothing, so it falls back to the identity as an unnamed
// item does.
std::string ObjectNameOf(const Item& item) {
    const std::string& name = item.Name();
    const std::size_t prefix = std::strlen(kGoZMeshPrefix);
    std::string bare = name.compare(0, prefix, kGoZMeshPrefix) == 0 ? name.substr(prefix) : name;
    // An item without a name is saved under its identity, as the saver names it in the file.
    return bare.empty() ? item.Ident() : bare;
}

// Why name cannot be the name of a file in the project folder; empty when it can. A slash would
// put the file into another folder, and Windows refuses the other characters in a file name.
std::string FileNameProblem(const std::string& name) {
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || std::strchr("<>:\"/\\|?*", c) != nullptr) {
            return "it holds " +
                   (byte < 32 ? "the control byte " + std::to_string(int(byte))
                              : Quoted(std::string(1, c))) +
                   ", which a file name cannot";
        }
    }
    if (name == "." || name == "..") {
        return "it names a folder, not a file";
    }
    return std::string();
}

// The names, each quoted, separated by commas.
template <typename Names, typename Name> std::string QuotedNames(const Names& names, Name name) {
    std::string text;
    for (const auto& each : names) {
        text += (text.empty() ? "" : ", ") + Quoted(name(each));
    }
    return text;
}

std::string Listed(const std::vector<SentSubtool>& sent) {
    return QuotedNames(sent, [](const SentSubtool& subtool) { return subtool.name; });
}

// "[3] \"GoZMesh_Head\""
std::string Shown(const SentSubtool& subtool) {
    return "[" + std::to_string(subtool.item) + "] " + Quoted(subtool.itemName);
}

std::string StoppedThere(const std::string& list) {
    return "the send stopped there: " + Quoted(list) + " was not written and is as it was";
}

// The mesh items to send, in scene order or in the order named.
std::vector<int> ChosenItems(const Scene& scene, const std::vector<std::string>& names,
                             std::vector<std::string>& warnings) {
    const int meshType = scene.Types().Find("mesh");
    std::vector<int> meshes;
    for (std::size_t i = 0; i < scene.ItemCount(); ++i) {
        if (scene.IsA(int(i), meshType)) {
            meshes.push_back(int(i));
        }
    }
    if (meshes.empty()) {
        throw CommandError("the scene holds no mesh item to send");
    }
    if (names.empty()) {
        return meshes;
    }
    std::vector<int> chosen;
    for (const std::string& name : names) {
        const auto found = std::find_if(meshes.begin(), meshes.end(), [&](int item) {
            return scene.At(item).Name() == name || ObjectNameOf(scene.At(item)) == name;
        });
        if (found == meshes.end()) {
            throw CommandError("--items: no mesh item is named " + Quoted(name) +
                               "; the scene's mesh items: " + QuotedNames(meshes, [&](int item) {
                                   return scene.At(item).Name();
                               }));
        }
        if (std::find(chosen.begin(), chosen.end(), *found) != chosen.end()) {
            warnings.push_back("--items names " + Quoted(name) + " twice; it is sent once");
        } else {
            chosen.push_back(*found);
        }
    }
    return chosen;
}

// The subtools of the chosen items with their files, once every file is known to be writable.
std::vector<SentSubtool> PreparedSubtools(const Scene& scene, const std::vector<int>& items,
                                          const GoZPublicFolder& folder, const std::string& list) {
    std::vector<SentSubtool> chosen;
    for (int item : items) {
        SentSubtool subtool;
        subtool.item = item;
        subtool.itemName = scene.At(item).Name();
        subtool.name = ObjectNameOf(scene.At(item));
        const std::string problem = FileNameProblem(subtool.name);
        if (!problem.empty()) {
            throw CommandError("item " + Shown(subtool) + " cannot be sent as " +
                               Quoted(subtool.name + ".GoZ") + ": " + problem);
        }
        for (const SentSubtool& other : chosen) {
            if (FoldedObjectName(other.name) == FoldedObjectName(subtool.name)) {
                throw CommandError("items " + Shown(other) + " and " + Shown(subtool) +
                                   " would both be saved as " + Quoted(subtool.name + ".GoZ"));
            }
        }
        subtool.listed = folder.ObjectPath(subtool.name);
        subtool.file = subtool.listed + ".GoZ";
        chosen.push_back(subtool);
    }
    for (const std::string& made :
         {folder.ProjectFolder(), list.substr(0, list.find_last_of("/\\"))}) {
        std::error_code error;
        std::filesystem::create_directories(made, error);
        if (error || !std::filesystem::is_directory(made)) {
            throw CommandError(Quoted(made) + ": the folder cannot be made (" +
                               (error ? error.message() : "a file of that name is there") + ")");
        }
    }
    // Every file the send writes is checked before the first save, so that a list or a .ztn that
    // cannot be written (a folder of its name) stops the send before it has replaced any file.
    CheckOutputFile(list);
    for (const SentSubtool& subtool : chosen) {
        CheckOutputFile(subtool.file);
        CheckOutputFile(subtool.listed + ".ztn");
    }
    return chosen;
}

void SaveSubtool(ModuleHost& host, Scene& scene, const SentSubtool& subtool,
                 const std::vector<SentSubtool>& before, const std::string& list,
                 ProgressDisplay& progress) {
    host.Session().SetCurrentScene(scene);
    const LogMark mark(host.Session().App().Logs());
    std::string error;
    progress.Begin("saving " + Quoted(subtool.file));
    StdoutCapture capture;
    const hqresult code = SaveWithModule(host.Module(), host.Session(), scene, subtool.file, error,
                                         NewProgressMonitor(host.Session(), progress));
    (void)capture.Finish(); // the saver's own output line is not part of the report
    progress.End();
    if (HqFailed(code)) {
        throw CommandError(
            "item " + Shown(subtool) + " could not be saved as " + Quoted(subtool.file) + ": " +
            error + "\n" + mark.Report(code) + StoppedThere(list) +
            (before.empty() ? std::string() : "; saved before, but not listed: " + Listed(before)));
    }
}

} // namespace

GoZSending SendSubtools(ModuleHost& host, Scene& scene, const GoZPublicFolder& folder,
                        const std::vector<std::string>& names, bool start,
                        ProgressDisplay& progress) {
    GoZSending sending;
    sending.list = folder.ObjectList();
    sending.receiver = folder.Receiver();
    const std::vector<int> items = ChosenItems(scene, names, sending.warnings);
    std::vector<SentSubtool> chosen;
    try {
        chosen = PreparedSubtools(scene, items, folder, sending.list);
    } catch (const CommandError& error) {
        throw CommandError(std::string(error.what()) + "; nothing was sent");
    }

    for (SentSubtool& subtool : chosen) {
        const ItemShading shading(scene, subtool.item);
        // The saver takes the first selected mesh item: this item alone is selected.
        scene.GetSelection().items = {subtool.item};
        subtool.notes = FindSaveNotes(scene);
        subtool.summary = SelectedMeshSummary(scene);
        SaveSubtool(host, scene, subtool, sending.sent, sending.list, progress);
        subtool.bytes = FileSize(subtool.file);
        sending.sent.push_back(subtool);
    }
    // One object path a line, each ended with CR LF as Windows text is.
    std::string listText;
    for (const SentSubtool& subtool : sending.sent) {
        const std::string failed = HqWriteReplacing(
            subtool.listed + ".ztn", [&](std::ostream& out) { out << subtool.listed; });
        if (!failed.empty()) {
            throw CommandError(failed + "\n" + StoppedThere(sending.list) +
                               "; saved, but not listed: " + Listed(sending.sent));
        }
        listText += subtool.listed + "\r\n";
    }
    const std::string failed =
        HqWriteReplacing(sending.list, [&](std::ostream& out) { out << listText; });
    if (!failed.empty()) {
        throw CommandError(failed +
                           "\nthe files are saved, but not listed: " + Listed(sending.sent));
    }
    if (start) {
        sending.receiverProblem = StartReceiver(sending.receiver);
        sending.started = sending.receiverProblem.empty();
    }
    return sending;
}

} // namespace hqhost
