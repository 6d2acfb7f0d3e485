/*
 * Exchanges meshes with ZBrush through the GoZ public folder, in either direction. Receiving loads
 * the listed subtools into one scene, reports them one by one and writes the scene file; sending
 * builds a scene from a scene file, saves its mesh items and has the receiver started unless told
 * not to. Both settle the folder before they open the module. A partial failure is thrown only at
 * the end, after the results that did succeed have been written and reported.
 */
#include "host/cli/command_files.h"
#include "host/cli/commands.h"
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

#include <filesystem>
#include <system_error>

namespace hqhost {

namespace {

// A given root wins on every platform. Without one, Windows falls back to its own GoZ root and
// other platforms end with a usage error, status 2.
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
    // With an error code the check does not throw: a folder that cannot be queried counts as
    // missing and gets the same message.
    std::error_code error;
    if (!std::filesystem::is_directory(folder.Root(), error)) {
        throw CommandError(Quoted(folder.Root()) +
                           ": the GoZ public folder does not exist; nothing was sent");
    }
}

} // namespace

int RunGoZReceive(const CommandOptions& options, CommandStreams& streams) {
    // With "-" the scene file itself goes to standard output, so the text report below is left out
    // to keep that output parseable. Warnings and failures still reach the error stream.
    const bool jsonToStdout = options.output == "-";
    // Checked before the folder is looked up and the module opened, so a refused output costs no
    // loading.
    CheckSceneOutput(options.output);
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
            // Only subtools that arrived are looked at. The callback turns a texture name from the
            // file into a path through the public folder's own mapping.
            for (const std::string& unopened :
                 UnopenedTextures(scene, subtool.file, [&folder](const std::string& name) {
                     return folder.LocalPath(name);
                 })) {
                streams.err << "hqhost goz receive: warning: " << Quoted(subtool.file) << ": "
                            << unopened << "\n";
            }
        }
    }
    std::string failed;
    for (const ReceivedSubtool& subtool : receipt.subtools) {
        if (!subtool.arrived) {
            streams.err << "hqhost goz receive: " << Quoted(subtool.name)
                        << " did not arrive: " << subtool.failure << "\n"
                        << subtool.details;
            // Names are joined in the order of the receipt, as in "Head", "Arm"; the report and
            // the final error both use this text.
            failed += (failed.empty() ? "" : ", ") + Quoted(subtool.name);
        }
    }

    // The scene file holds every subtool that arrived, also when others did not.
    WriteSceneOutput(options.output, scene, session.App().Logs(), streams.out, progress);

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
        if (!options.output.empty()) {
            out << "scene file: " << Quoted(options.output) << "\n";
        }
    }
    // Thrown last, so the scene file and the report are complete by then. With 3 of 5 arrived the
    // message begins "2 of 5 subtools did not arrive", and the exit status is 1.
    if (arrived != total) {
        throw CommandError(std::to_string(total - arrived) + " of " +
                           Counted(total, "subtool", "subtools") + " did not arrive: " + failed);
    }
    return 0;
}

int RunGoZSend(const CommandOptions& options, CommandStreams& streams) {
    if (!HasExtension(options.input, ".json")) {
        throw UsageError(Quoted(options.input) + ": the scene to send is a scene file (.json)");
    }
    const GoZPublicFolder folder = PublicFolder(options.root);
    // Must come before the send, which would otherwise create folders below a root that does not
    // exist.
    RequireRootFolder(folder);
    ProgressDisplay progress(streams.err, streams.errIsTerminal, streams.progressDelay);
    OpenedModule host(options.module, streams.err);
    // Made without the defaults, since the scene file supplies the contents.
    Scene& scene = host->Session().NewScene(/*defaults=*/false);
    BuildSceneFromFile(options.input, scene, streams.err, progress);
    const GoZSending sending =
        SendSubtools(*host, scene, folder, options.items, !options.noStart, progress);
    // The report below reads only the sending's own record and the options, so it needs neither
    // the module nor the scene.
    host.Close();

    for (const std::string& warning : sending.warnings) {
        streams.err << "hqhost goz send: warning: " << warning << "\n";
    }
    for (const SentSubtool& subtool : sending.sent) {
        PrintSaveNotes(subtool.notes, subtool.file, streams.err);
    }
    std::ostream& out = streams.out;
    out << Quoted(options.input) << ": " << Counted(sending.sent.size(), "mesh item", "mesh items")
        << " sent\n";
    for (const SentSubtool& subtool : sending.sent) {
        out << "  [" << subtool.item << "] " << Quoted(subtool.itemName) << " as "
            << Quoted(subtool.file) << " (" << subtool.bytes << " bytes, "
            << (subtool.summary.empty() ? std::string("no mesh") : subtool.summary) << ")\n";
    }
    out << "object list: " << Quoted(sending.list) << " names "
        << Counted(sending.sent.size(), "object", "objects") << "\n";
    // When a start was wanted but did not happen, neither line is printed; the problem thrown
    // below tells it instead.
    if (sending.started) {
        out << "receiver: " << Quoted(sending.receiver) << " started\n";
    } else if (options.noStart) {
        out << "receiver: not started (--no-start)\n";
    }
    // Comes after the report because the files and the list exist even when the receiver could not
    // be started; the user still sees what was written.
    if (!sending.receiverProblem.empty()) {
        throw CommandError(sending.receiverProblem +
                           "; the files and the object list are written, but ZBrush was not told "
                           "to take them");
    }
    return 0;
}

} // namespace hqhost
