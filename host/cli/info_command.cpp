/*
 * Opens the module, lists its servers with their class ids and tags, and returns 0; the module is
 * closed as host goes out of scope, so its warnings come after the listing.
 */
#include "common/io/counted.h"
#include "host/cli/commands.h"
#include "host/cli/module_guard.h"

#include "common/object/hq_guid.h"
#include "common/object/hq_interface_ids.h"

namespace hqhost {

namespace {

// Two ids get a readable name; any other id falls back to its GUID text, so RunInfo prints the
// GUID twice on that server's line.
std::string ClassName(const HqGuid& id) {
    if (id == IID_IHqLoader) {
        return "loader (IHqLoader)";
    }
    if (id == IID_IHqSaver) {
        return "saver (IHqSaver)";
    }
    return "class " + HqGuidText(id);
}

} // namespace

int RunInfo(const CommandOptions& options, CommandStreams& streams) {
    OpenedModule host(options.module, streams.err);
    std::ostream& out = streams.out;
    const LoadedModule& module = host->Module();
    out << "module \"" << host->Path()
        << "\": " << Counted(module.Servers().size(), "server", "servers") << "\n";
    for (const ModuleServer& server : module.Servers()) {
        out << "  \"" << server.name << "\"  " << ClassName(server.classId) << "  "
            << HqGuidText(server.classId) << "\n";
        for (const ModuleTag& tag : server.tags) {
            out << "    " << tag.name << " = \"" << tag.value << "\"\n";
        }
    }
    return 0;
}

} // namespace hqhost
