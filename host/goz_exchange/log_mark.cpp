/*
 * Cuts one step's log output out of logs that keep growing: the constructor notes how many entries
 * each log holds, and Report prints the entries past those counts, then the result code.
 */
#include "host/goz_exchange/log_mark.h"

#include "host/cli/module_steps.h"

#include <sstream>

namespace hqhost {

namespace {

void AppendEntry(const LogBook& logs, std::size_t index, const std::string& indent,
                 std::string& text) {
    const LogBook::Entry& entry = logs.EntryAt(index);
    text += entry.type == 1 ? "info" : entry.type == 2 ? "error" : std::to_string(entry.type);
    text += ": " + entry.text + "\n";
    // The caller has already written the indent of the entry's own line, so only children get one
    // here: below a top entry, at 4 blanks, a child starts at 6.
    for (std::size_t child : entry.children) {
        text += indent + "  ";
        AppendEntry(logs, child, indent + "  ", text);
    }
}

} // namespace

LogMark::LogMark(const LogBook& logs) : logs_(logs) {
    for (std::size_t l = 0; l < logs.LogCount(); ++l) {
        counts_.push_back(logs.LogAt(l).entries.size());
    }
}

std::string LogMark::Report(hqresult code) const {
    std::string text;
    for (std::size_t l = 0; l < logs_.LogCount(); ++l) {
        const LogBook::Log& log = logs_.LogAt(l);
        // A log added after the mark has no count and is shown from its first entry.
        for (std::size_t e = l < counts_.size() ? counts_[l] : 0; e < log.entries.size(); ++e) {
            text += "    " + log.subsystem + " ";
            AppendEntry(logs_, log.entries[e], "    ", text);
        }
    }
    std::ostringstream result;
    PrintResult(code, result);
    return "  log:\n" + (text.empty() ? "    no entries\n" : text) + "  " + result.str();
}

} // namespace hqhost
