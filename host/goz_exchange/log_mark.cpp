/*
 * Remembers how many entries each log held and later prints those beyond that count. With 3
 * entries at the mark and 5 now, entries 3 and 4 are shown. This relies on logs only growing at
 * their ends in between.
 */
#include "host/goz_exchange/log_mark.h"

namespace hqhost {

namespace {

// Continues a line whose start the caller has written, then calls itself for the children, each
// two blanks deeper.
void AppendEntry(const LogBook& logs, std::size_t index, const std::string& indent,
                 std::string& text) {
    const LogBook::Entry& entry = logs.EntryAt(index);
    text += entry.type == 1 ? "info" : entry.type == 2 ? "error" : std::to_string(entry.type);
    text += ": " + entry.text + "\n";
    for (std::size_t child : entry.children) {
        text += indent + "  ";
        AppendEntry(logs, child, indent + "  ", text);
    }
}

} // namespace

LogMark::LogMark(const LogBook& logs) {
    for (std::size_t l = 0; l < logs.LogCount(); ++l) {
        counts_.push_back(logs.LogAt(l).entries.size());
    }
}

std::string LogMark::EntriesSince(const LogBook& logs, const std::string& indent) const {
    std::string text;
    for (std::size_t l = 0; l < logs.LogCount(); ++l) {
        const LogBook::Log& log = logs.LogAt(l);
        // A log created after the mark has no count, so it is shown from its first entry.
        const std::size_t seen = l < counts_.size() ? counts_[l] : 0;
        for (std::size_t e = seen; e < log.entries.size(); ++e) {
            text += indent + log.subsystem + " ";
            AppendEntry(logs, log.entries[e], indent, text);
        }
    }
    return text.empty() ? indent + "no entries\n" : text;
}

} // namespace hqhost
