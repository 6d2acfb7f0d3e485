/*
 * Sends mesh items out in stages, each finished for all items before the next begins: choose and
 * name the items, make folders and check outputs, save the items through the module, write the
 * .ztn files, write the object list, start the receiver. A failure up to the list is thrown as
 * CommandError, with a message that tells how far the send came; after the list, a problem is only
 * returned in receiverProblem. The saves work through shared scene state, the selection and the
 * shader tree. The tree is put back at the end, while the selection stays on the last item
 * prepared.
 */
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

#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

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
        // The cast matters where char is signed: a byte above 127 would be negative there and pass
        // for a control byte. A NUL is reported as control byte 0.
        if (static_cast<unsigned char>(c) < 32 || std::strchr("<>:\"/\\|?*", c) != nullptr) {
            return "it holds " +
                   (static_cast<unsigned char>(c) < 32
                        ? "the control byte " + std::to_string(int(static_cast<unsigned char>(c)))
                        : "\"" + std::string(1, c) + "\"") +
                   ", which a file name cannot";
        }
    }
    // Both consist of allowed characters, so the loop above lets them through.
    if (name == "." || name == "..") {
        return "it names a folder, not a file";
    }
    return std::string();
}

// Joins the quoted names with commas for the failure messages, in the order they were saved.
std::string Listed(const std::vector<SentSubtool>& sent) {
    std::string names;
    for (const SentSubtool& subtool : sent) {
        names += (names.empty() ? "" : ", ") + Quoted(subtool.name);
    }
    return names;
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
    // A name matches an item's full name or its name without the prefix, and the first match in
    // scene order wins. With "GoZMesh_Head" ahead of "Head" in the scene, asking for "Head"
    // therefore picks "GoZMesh_Head".
    for (const std::string& name : names) {
        int found = -1;
        for (int item : meshes) {
            if (scene.At(item).Name() == name || ObjectNameOf(scene.At(item)) == name) {
                found = item;
                break;
            }
        }
        if (found < 0) {
            std::string known;
            for (int item : meshes) {
                known += (known.empty() ? "" : ", ") + Quoted(scene.At(item).Name());
            }
            throw CommandError("--items: no mesh item is named " + Quoted(name) +
                               "; the scene's mesh items: " + known);
        }
        // Compares the items found, not the names given, so "Head" and "GoZMesh_Head" naming one
        // item count as a repeat.
        bool again = false;
        for (int item : chosen) {
            again = again || item == found;
        }
        if (again) {
            warnings.push_back("--items names " + Quoted(name) + " twice; it is sent once");
            continue;
        }
        chosen.push_back(found);
    }
    return chosen;
}

void MakeFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The second test covers a path that exists without being a folder, in case no error was
    // reported for it. The message can say that nothing was sent because both calls come before
    // the first save.
    if (error || !std::filesystem::is_directory(folder)) {
        throw CommandError(Quoted(folder) + ": the folder cannot be made (" +
                           (error ? error.message() : "a file of that name is there") +
                           "); nothing was sent");
    }
}

// Saves one item and returns only on success. The parameters before and list serve the failure
// message alone, which tells the user which files are already replaced although the list does not
// name them.
void SaveSubtool(ModuleHost& host, Scene& scene, const SentSubtool& subtool,
                 const std::vector<SentSubtool>& before, const std::string& list,
                 ProgressDisplay& progress) {
    // The saver takes the first selected mesh item: this item alone is selected.
    scene.GetSelection().items = {subtool.item};
    host.Session().SetCurrentScene(scene);
    const LogBook& logs = host.Session().App().Logs();
    // Taken before the save, so that a failure shows this save's log entries and not those of
    // earlier subtools.
    const LogMark mark(logs);
    std::string error;
    hqresult code;
    {
        progress.Begin("saving " + Quoted(subtool.file));
        // The capture starts after Begin and is finished before End, so it spans the module's save
        // but not the display's opening and closing steps.
        StdoutCapture capture;
        code = SaveWithModule(host.Module(), host.Session(), scene, subtool.file, error,
                              NewProgressMonitor(host.Session(), progress));
        (void)capture.Finish(); // the saver's own output line is not part of the report
        progress.End();
    }
    if (!HqFailed(code)) {
        return;
    }
    std::ostringstream result;
    PrintResult(code, result);
    throw CommandError(
        "item [" + std::to_string(subtool.item) + "] " + Quoted(subtool.itemName) +
        " could not be saved as " + Quoted(subtool.file) + ": " + error + "\n  log:\n" +
        mark.EntriesSince(logs, "    ") + "  " + result.str() +
        "the send stopped there: " + Quoted(list) + " was not written and is as it was" +
        (before.empty() ? std::string() : "; saved before, but not listed: " + Listed(before)));
}

} // namespace

GoZSending SendSubtools(ModuleHost& host, Scene& scene, const GoZPublicFolder& folder,
                        const std::vector<std::string>& names, bool start,
                        ProgressDisplay& progress) {
    GoZSending sending;
    sending.list = folder.ObjectList();
    sending.receiver = folder.Receiver();
    // Holds the whole plan before anything is written; sending.sent later grows by one as each
    // save completes, so it tells at any failure what is on disk.
    std::vector<SentSubtool> chosen;
    for (int item : ChosenItems(scene, names, sending.warnings)) {
        SentSubtool subtool;
        subtool.item = item;
        subtool.itemName = scene.At(item).Name();
        subtool.name = ObjectNameOf(scene.At(item));
        const std::string problem = FileNameProblem(subtool.name);
        if (!problem.empty()) {
            throw CommandError("item [" + std::to_string(item) + "] " + Quoted(subtool.itemName) +
                               " cannot be sent as " + Quoted(subtool.name + ".GoZ") + ": " +
                               problem + "; nothing was sent");
        }
        // Names are compared as file names: "Head" and "head" would be one file on Windows, and
        // the second save would replace the first.
        for (const SentSubtool& other : chosen) {
            if (SameObjectName(other.name, subtool.name)) {
                throw CommandError("items [" + std::to_string(other.item) + "] " +
                                   Quoted(other.itemName) + " and [" + std::to_string(item) + "] " +
                                   Quoted(subtool.itemName) + " would both be saved as " +
                                   Quoted(subtool.name + ".GoZ") + "; nothing was sent");
            }
        }
        // For "Head" the three paths end in Head, Head.GoZ and Head.ztn, all in the project
        // folder.
        subtool.listed = folder.ObjectPath(subtool.name);
        subtool.file = subtool.listed + ".GoZ";
        subtool.ztn = subtool.listed + ".ztn";
        chosen.push_back(subtool);
    }
    MakeFolder(folder.ProjectFolder());
    // The list's folder is its path up to the last slash. There is one to find, since the list
    // path is built with a folder in front of the file name.
    MakeFolder(sending.list.substr(0, sending.list.find_last_of("/\\")));
    // Every file the send writes is checked before the first save, so that a list or a .ztn that
    // cannot be written (a folder of its name) stops the send before it has replaced any file.
    std::vector<std::string> outputs = {sending.list};
    for (const SentSubtool& subtool : chosen) {
        outputs.push_back(subtool.file);
        outputs.push_back(subtool.ztn);
    }
    for (const std::string& output : outputs) {
        // Caught only to add that nothing was sent, which holds here because no save has run yet.
        try {
            CheckOutputFile(output);
        } catch (const CommandError& error) {
            throw CommandError(std::string(error.what()) + "; nothing was sent");
        }
    }

    // One object serves all the saves. Its destructor puts the shader tree back when this function
    // returns and also when a save throws.
    ItemShading shading(scene);
    for (SentSubtool& subtool : chosen) {
        // Isolation and selection come before the notes and the summary, because those two calls
        // are given only the scene and must see the item as the saver will.
        shading.Isolate(subtool.item);
        scene.GetSelection().items = {subtool.item};
        subtool.notes = FindSaveNotes(scene);
        subtool.summary = SelectedMeshSummary(scene);
        SaveSubtool(host, scene, subtool, sending.sent, sending.list, progress);
        subtool.bytes = FileSize(subtool.file);
        // Added only after the save returned, so a failing item is not among those reported as
        // saved.
        sending.sent.push_back(subtool);
    }
    for (const SentSubtool& subtool : sending.sent) {
        // The .ztn holds the listed path alone, with no extension and no line end. An empty result
        // means the write succeeded.
        const std::string failed =
            HqWriteReplacing(subtool.ztn, [&](std::ostream& out) { out << subtool.listed; });
        if (!failed.empty()) {
            throw CommandError(failed + "\nthe send stopped there: " + Quoted(sending.list) +
                               " was not written and is as it was; saved, but not listed: " +
                               Listed(sending.sent));
        }
    }
    std::vector<std::string> paths;
    for (const SentSubtool& subtool : sending.sent) {
        paths.push_back(subtool.listed);
    }
    // Built from the saved items in the order they were sent, so the list has the order of the
    // names asked for, or of the scene.
    const std::string text = ObjectListText(paths);
    const std::string failed =
        HqWriteReplacing(sending.list, [&](std::ostream& out) { out << text; });
    // By now the .GoZ and .ztn files are all in place and stay there; only the list is lacking.
    if (!failed.empty()) {
        throw CommandError(failed +
                           "\nthe files are saved, but not listed: " + Listed(sending.sent));
    }

    if (!start) {
        return sending;
    }
    std::error_code error;
    // With the error code passed, a path that cannot be queried counts as no regular file instead
    // of throwing.
    if (!std::filesystem::is_regular_file(sending.receiver, error)) {
        sending.receiverProblem =
            Quoted(sending.receiver) + ": ZBrush's receiver is not installed (no such file)";
        return sending;
    }
#ifndef _WIN32
    // A regular file may still lack permission to run here, so that is reported before a start is
    // tried.
    if (access(sending.receiver.c_str(), X_OK) != 0) {
        sending.receiverProblem =
            Quoted(sending.receiver) + ": ZBrush's receiver is not installed (not executable)";
        return sending;
    }
#endif
    // An empty text means the start succeeded, and started is derived from it so the two cannot
    // disagree.
    sending.receiverProblem = StartReceiver(sending.receiver);
    sending.started = sending.receiverProblem.empty();
    return sending;
}

} // namespace hqhost
