/*
 * Keeps logs and entries in two vectors and refers to both by index, which stays valid because
 * nothing is removed. An entry starts detached and is then placed once, under a log or a parent
 * entry; both ways test and set the same flag under one mutex.
 */
#include "host/model/log_book.h"

#include <algorithm>
#include <utility>

namespace hqhost {

std::size_t LogBook::AddLog(std::string_view subsystem) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Searching and adding under one lock keeps two threads from creating the same subsystem
    // twice.
    std::size_t existing = FindLogLocked(subsystem);
    if (existing != kNone) {
        return existing;
    }
    logs_.push_back({std::string(subsystem), {}});
    return logs_.size() - 1;
}

std::size_t LogBook::FindLog(std::string_view subsystem) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return FindLogLocked(subsystem);
}

// The caller must already hold mutex_, which is not recursive, so locking here would deadlock.
std::size_t LogBook::FindLogLocked(std::string_view subsystem) const {
    auto found = std::find_if(logs_.begin(), logs_.end(),
                              [&](const Log& log) { return log.subsystem == subsystem; });
    return found == logs_.end() ? kNone : std::size_t(found - logs_.begin());
}

std::size_t LogBook::NewEntry(int type, std::string_view text) {
    Entry entry{type, std::string(text), {}, false, kNone};
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(std::move(entry));
    return entries_.size() - 1;
}

bool LogBook::AddToLog(std::size_t log, std::size_t entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (log >= logs_.size() || entry >= entries_.size() || entries_[entry].attached) {
        return false;
    }
    entries_[entry].attached = true;
    logs_[log].entries.push_back(entry);
    return true;
}

bool LogBook::AddChild(std::size_t parent, std::size_t child) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (parent >= entries_.size() || child >= entries_.size() || entries_[child].attached) {
        return false;
    }
    // child is a root of its own tree; parent must not lie inside it (nor be it).
    for (std::size_t up = parent; up != kNone; up = entries_[up].parent) {
        // With entry 1 under entry 0, AddChild(1, 0) climbs from 1 to 0, meets the child and
        // refuses the cycle.
        if (up == child) {
            return false;
        }
    }
    entries_[child].attached = true;
    entries_[child].parent = parent;
    entries_[parent].children.push_back(child);
    return true;
}

} // namespace hqhost
