#pragma once

#include "host/facade/host_core.h"

#include <cstdint>
#include <string>

namespace hqhost {

// IHqMessage: a result code, or a text of a message table by number.
class MessageFacade : public FacedObject<1> {
public:
    explicit MessageFacade(HostCore& core);

    [[nodiscard]] hqresult SetCode(hqresult value) {
        hasCode = true;
        hasTable = false;
        code = value;
        return ResultOk;
    }
    [[nodiscard]] hqresult SetMessage(const char* tableName, const char* messageName,
                                      std::uint32_t messageNumber) {
        if (!tableName) {
            return ResultFailed;
        }
        hasTable = true;
        hasCode = false;
        table = tableName;
        name = messageName ? messageName : "";
        number = messageNumber;
        Detail(table + ", " + std::to_string(number));
        return ResultOk;
    }

    // The text the message stands for, false when it names none.
    [[nodiscard]] bool Text(std::string& text) const {
        if (hasCode) {
            text = ResultName(code);
            return true;
        }
        // Tables are numbered only; a message named by its name finds no text.
        const std::string* found =
            hasTable && name.empty() ? Core().App().Messages().Find(table, int(number)) : nullptr;
        if (found) {
            text = *found;
        }
        return found != nullptr;
    }

    bool hasCode = false;
    hqresult code = 0;
    bool hasTable = false;
    std::string table;
    std::string name;
    std::uint32_t number = 0;
};

} // namespace hqhost
