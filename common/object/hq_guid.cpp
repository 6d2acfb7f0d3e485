/*
 * Converts identifiers between registry text and their 16 bytes, leaving the digit and hyphen
 * checks to Parse36, which also serves the constants.
 */
#include "common/object/hq_guid.h"

#include <cstdio>

bool HqGuidFromText(std::string_view text, HqGuid& guid) {
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') {
        text = text.substr(1, 36);
    }
    // Parse36 reads 36 characters without checking a length, so the size is settled first.
    if (text.size() != 36) {
        return false;
    }
    HqGuid parsed{};
    if (!hq_guid_detail::Parse36(text.data(), parsed)) {
        return false;
    }
    guid = parsed;
    return true;
}

std::string HqGuidText(const HqGuid& guid) {
    // 36 characters and the terminator take 37 of these bytes.
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  unsigned(guid.data1), unsigned(guid.data2), unsigned(guid.data3),
                  unsigned(guid.data4[0]), unsigned(guid.data4[1]), unsigned(guid.data4[2]),
                  unsigned(guid.data4[3]), unsigned(guid.data4[4]), unsigned(guid.data4[5]),
                  unsigned(guid.data4[6]), unsigned(guid.data4[7]));
    return text;
}
