#include "host/model/message_tables.h"

namespace hqhost {

MessageTables::MessageTables() {
    Set("common", 2401, "load/save error");
    Set("common", 2402, "load/save");
}

void MessageTables::Set(std::string_view table, int number, std::string_view text) {
    tables_[std::string(table)][number] = std::string(text);
}

void MessageTables::RemoveTable(std::string_view table) {
    tables_.erase(std::string(table));
}

const std::string* MessageTables::Find(std::string_view table, int number) const {
    auto it = tables_.find(table);
    if (it == tables_.end()) {
        return nullptr;
    }
    auto entry = it->second.find(number);
    // The pointer leads into the map, so it holds until RemoveTable drops the table; a later Set
    // of the same number changes the text behind it.
    return entry == it->second.end() ? nullptr : &entry->second;
}

} // namespace hqhost
