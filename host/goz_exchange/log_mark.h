#pragma once

#include "host/model/log_book.h"

#include "common/object/hq_result.h"

#include <cstddef>
#include <string>
#include <vector>

namespace hqhost {

// A place in the host's logs, so that what the module logged during one subtool's load or save
// can be shown with that subtool alone, while the logs keep every entry of the command.
class LogMark {
public:
    explicit LogMark(const LogBook& logs);

    // "  log:", the entries added since the mark below it in the form of the commands' reports
    // ("    io-status info: GoZ recognized.", children indented under their parent; "    no
    // entries" when there are none), then "  result: ..." of code; each line ends with "\n".
    std::string Report(hqresult code) const;

private:
    const LogBook& logs_;
    std::vector<std::size_t> counts_;
};

} // namespace hqhost
