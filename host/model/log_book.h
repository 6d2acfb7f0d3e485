#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace hqhost {

// The host's event log: logs by subsystem name, each a list of top-level entries; entries have
// a type (1 information, 2 error, others as given), a text and child entries. Entries are made
// first and then attached once, to a log or to another entry. Plug-ins log from any thread, so
// adding logs and making and attaching entries may happen on several threads at once; reading
// entries is for when those calls are over.
class LogBook {
public:
    static constexpr std::size_t kNone = std::size_t(-1);

    struct Entry {
        int type = 0;
        std::string text;
        std::vector<std::size_t> children;
        bool attached = false;
        std::size_t parent = kNone; // the entry this one is a child of
    };

    struct Log {
        std::string subsystem;
        std::vector<std::size_t> entries;
    };

    // Adds a subsystem's log, or answers the existing one.
    std::size_t AddLog(std::string_view subsystem);
    std::size_t FindLog(std::string_view subsystem) const;
    std::size_t LogCount() const { return logs_.size(); }
    const Log& LogAt(std::size_t log) const { return logs_[log]; }

    std::size_t NewEntry(int type, std::string_view text);
    const Entry& EntryAt(std::size_t entry) const { return entries_[entry]; }
    std::size_t EntryCount() const { return entries_.size(); }

    // Attach an entry that is not attached yet; false otherwise (an entry has one place only,
    // which also keeps the entries a tree).
    bool AddToLog(std::size_t log, std::size_t entry);
    bool AddChild(std::size_t parent, std::size_t child);

private:
    std::size_t FindLogLocked(std::string_view subsystem) const;

    mutable std::mutex mutex_;
    std::vector<Log> logs_;
    std::vector<Entry> entries_;
};

} // namespace hqhost
