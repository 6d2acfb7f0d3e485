/*
 * Adds the goz command to the program's command line and runs its two halves, receive and send.
 * GoZCommand binds the options to its own members while the command line is set up, and after the
 * parse Run hands them to RunGoZReceive or RunGoZSend. Both resolve the public folder first, then
 * open the module and work on one scene in its session. The exchange calls return a record of what
 * happened to each subtool, and the code here turns that record into messages. Partial failures
 * are thrown as CommandError at the end, after the report is out.
 */
#include "host/cli/goz_command.h"

#include "host/cli/command_files.h"
#include "host/cli/module_guard.h"
#include "host/cli/module_steps.h"
#include "host/cli/progress_display.h"
#include "host/cli/scene_output.h"
#include "host/goz_exchange/goz_receive.h"
#include "host/goz_exchange/goz_send.h"
#include "host/goz_exchange/public_folder.h"
#include "host/model/scene.h"

#include "common/io/counted.h"
#include "common/io/quoted.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <system_error>

namespace hqhost {

namespace {

// Shared by receive and send, so the two commands describe --root in the same words.
constexpr const char* kRootHelp =
    "The folder that stands for the GoZ public folder C:\\Users\\Public\\Pixologic: a listed "
    "path below that folder is read below DIR (default on Windows: that folder itself; on "
    "Linux there is none)";

// A given root wins on both platforms. Without one, a Windows build falls back to the fixed folder
// and other builds throw UsageError, so a caller that gets past this call has a folder to work
// with.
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
    std::error_code error;
    // The overload with an error code does not throw, so a missing path, a plain file and a folder
    // that cannot be queried all give false and end in the same message.
    if (!std::filesystem::is_directory(folder.Root(), error)) {
        throw CommandError(Quoted(folder.Root()) +
                           ": the GoZ public folder does not exist; nothing was sent");
    }
}

void AddModuleOption(CLI::App& command, std::string& module) {
    command
        .add_option("--module", module,
                    "The plug-in module to load (default: quillet.hq beside hqhost)")
        ->option_text("M");
}

} // namespace

// CLI11 keeps references to the option members and fills them later, during the parse. The object
// must therefore still be alive when the program parses its command line, and the options hold
// their final values only after that.
GoZCommand::GoZCommand(CLI::App& app) {
    goz_ = app.add_subcommand("goz", "The GoZ exchange with ZBrush, as Tesk's side of it runs: "
                                     "receive the subtools ZBrush sent, send mesh items back");
    // Exactly one of the two subcommands must follow goz. Name and Run depend on this: they test
    // receive_ alone and take the other case to be send.
    goz_->require_subcommand(1);

    receive_ = goz_->add_subcommand(
        "receive", "Load every subtool that ZBrush's object list (GoZBrush\\GoZ_ObjectList.txt) "
                   "names through the module into one scene, one mesh item each; exit status 0 "
                   "only when all arrived");
    receive_->add_option("--root", receiveOptions_.root, kRootHelp)->option_text("DIR");
    receive_
        ->add_option("--json", receiveOptions_.json,
                     "Write the scene file (OUT.json) to OUT, or to standard output with -; "
                     "written also when some subtools did not arrive")
        ->option_text("OUT");
    AddModuleOption(*receive_, receiveOptions_.module);

    send_ = goz_->add_subcommand(
        "send", "Save mesh items of a scene file through the module as "
                "GoZProjects\\Default\\<name>.GoZ, one save each, with a <name>.ztn beside each; "
                "then write the object list and start ZBrush's receiver "
                "(GoZBrush\\GoZBrushFromApp.exe)");
    send_->add_option("SCENE", sendOptions_.scene, "The scene file (.json)")->required();
    send_->add_option("--root", sendOptions_.root, kRootHelp)->option_text("DIR");
    // One argument can carry several names: Head,Body becomes two entries. Without the option the
    // list stays empty, which stands for all mesh items.
    send_
        ->add_option("--items", sendOptions_.items,
                     "The mesh items to send, by name, with or without \"GoZMesh_\" (default: "
                     "every mesh item)")
        ->delimiter(',')
        ->option_text("NAME,...");
    send_->add_flag("--no-start", sendOptions_.noStart, "Do not start ZBrush's receiver");
    AddModuleOption(*send_, sendOptions_.module);
}

bool GoZCommand::Chosen() const {
    return goz_->parsed();
}

// Has a meaning only when Chosen is true; before the parse, or with another command chosen, it
// would answer "goz send".
std::string GoZCommand::Name() const {
    return std::string("goz ") + (receive_->parsed() ? "receive" : "send");
}

int GoZCommand::Run(CommandStreams& streams) const {
    return receive_->parsed() ? RunGoZReceive(receiveOptions_, streams)
                              : RunGoZSend(sendOptions_, streams);
}

int RunGoZReceive(const GoZReceiveOptions& options, CommandStreams& streams) {
    // With "-" the scene file itself goes to standard output, so the listing further down is left
    // out and does not end up inside the JSON.
    const bool jsonToStdout = options.json == "-";
    // Checked before the module is opened, so an unusable output path is found before the subtools
    // are loaded.
    CheckSceneOutput(options.json);
    const GoZPublicFolder folder = PublicFolder(options.root);
    ProgressDisplay progress(streams.err, streams.errIsTerminal, streams.progressDelay);
    OpenedModule host(options.module, streams.err);
    HostSession& session = host->Session();
    Scene& scene = session.NewScene();
    const GoZReceipt receipt = ReceiveSubtools(*host, scene, folder, progress);

    for (const std::string& warning : receipt.warnings) {
        streams.err << "hqhost goz receive: warning: " << warning << "\n";
    }
    for (const ReceivedSubtool& subtool : receipt.subtools) {
        if (subtool.arrived) {
            // Subtools that did not arrive are skipped, since their failure is reported on its
            // own. Texture names can be paths below the Windows public folder, so the check is
            // given the folder's mapping to local paths.
            for (const std::string& unopened :
                 UnopenedTextures(scene, subtool.file, [&folder](const std::string& name) {
                     return folder.LocalPath(name);
                 })) {
                streams.err << "hqhost goz receive: warning: " << Quoted(subtool.file) << ": "
                            << unopened << "\n";
            }
        }
    }
    // Joins the names of the missing subtools with commas, for use both in the listing and in the
    // final error.
    std::string failed;
    for (const ReceivedSubtool& subtool : receipt.subtools) {
        if (!subtool.arrived) {
            streams.err << "hqhost goz receive: " << Quoted(subtool.name)
                        << " did not arrive: " << subtool.failure << "\n"
                        << subtool.details;
            failed += (failed.empty() ? "" : ", ") + Quoted(subtool.name);
        }
    }

    // The scene file holds every subtool that arrived, also when others did not.
    WriteSceneOutput(options.json, scene, session.App().Logs(), streams.out, progress);

    // The total includes failures: three listed subtools with one failure give "2 of 3 subtools
    // arrived" and then an error for 1 of 3.
    const std::size_t arrived = receipt.Arrived();
    const std::size_t total = receipt.subtools.size();
    if (!jsonToStdout) {
        std::ostream& out = streams.out;
        out << Quoted(receipt.list) << " lists " << Counted(total, "subtool", "subtools") << "\n";
        for (const ReceivedSubtool& subtool : receipt.subtools) {
            out << "  " << Quoted(subtool.name);
            if (subtool.arrived) {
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
        if (!options.json.empty()) {
            out << "scene file: " << Quoted(options.json) << "\n";
        }
    }
    // Thrown last, when the scene file and the listing are already out, so a partial arrival ends
    // in an error without losing what did arrive.
    if (arrived != total) {
        throw CommandError(std::to_string(total - arrived) + " of " +
                           Counted(total, "subtool", "subtools") + " did not arrive: " + failed);
    }
    return 0;
}

int RunGoZSend(const GoZSendOptions& options, CommandStreams& streams) {
    if (!HasExtension(options.scene, ".json")) {
        throw UsageError(Quoted(options.scene) + ": the scene to send is a scene file (.json)");
    }
    const GoZPublicFolder folder = PublicFolder(options.root);
    // Done before the module is opened, so a wrong root stops the command before the scene is
    // built.
    RequireRootFolder(folder);
    ProgressDisplay progress(streams.err, streams.errIsTerminal, streams.progressDelay);
    OpenedModule host(options.module, streams.err);
    Scene& scene = host->Session().NewScene(/*defaults=*/false);
    BuildSceneFromFile(options.scene, scene, streams.err, progress);
    // The flag is turned round here: the option says not to start the receiver, while the argument
    // says whether to start it.
    const GoZSending sending =
        SendSubtools(*host, scene, folder, options.items, !options.noStart, progress);
    // The module can be closed before the report because everything printed below comes from the
    // returned record and the options, not from the scene.
    host.Close();

    for (const std::string& warning : sending.warnings) {
        streams.err << "hqhost goz send: warning: " << warning << "\n";
    }
    for (const SentSubtool& subtool : sending.sent) {
        PrintSaveNotes(subtool.notes, subtool.file, streams.err);
    }
    std::ostream& out = streams.out;
    out << Quoted(options.scene) << ": " << Counted(sending.sent.size(), "mesh item", "mesh items")
        << " sent\n";
    for (const SentSubtool& subtool : sending.sent) {
        out << "  [" << subtool.item << "] " << Quoted(subtool.itemName) << " as "
            << Quoted(subtool.file) << " (" << subtool.bytes << " bytes, "
            << (subtool.summary.empty() ? std::string("no mesh") : subtool.summary) << ")\n";
    }
    out << "object list: " << Quoted(sending.list) << " names "
        << Counted(sending.sent.size(), "object", "objects") << "\n";
    // When neither branch applies, no receiver line is printed, and a problem with the receiver is
    // told by the error below.
    if (sending.started) {
        out << "receiver: " << Quoted(sending.receiver) << " started\n";
    } else if (options.noStart) {
        out << "receiver: not started (--no-start)\n";
    }
    // The list of sent files above stays valid in this case: a receiver problem does not undo the
    // saves.
    if (!sending.receiverProblem.empty()) {
        throw CommandError(sending.receiverProblem +
                           "; the files and the object list are written, but ZBrush was not told "
                           "to take them");
    }
    return 0;
}

} // namespace hqhost
