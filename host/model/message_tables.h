#pragma once

#include <map>
#include <string>
#include <string_view>

namespace hqhost {

// Localised texts by table name and message number. A new set holds the table "common" with
// 2401 "load/save error" and 2402 "load/save".
class MessageTables {
public:
    MessageTables();

    void Set(std::string_view table, int number, std::string_view text);
    void RemoveTable(std::string_view table);
    // The text, or null when the table or the number is unknown.
    const std::string* Find(std::string_view table, int number) const;

private:
    std::map<std::string, std::map<int, std::string>, std::less<>> tables_;
};

} // namespace hqhost
