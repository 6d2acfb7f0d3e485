#pragma once

#include "host/model/log_book.h"

#include <cstddef>
#include <string>
#include <vector>

namespace hqhost {

// A place in the host's logs, so that what the module logged during one subtool's load or save
// can be shown with that subtool alone, while the logs keep every entry of the command.
class LogMark {
public:
    explicit LogMark(const LogBook& logs);

    // The entries added since the mark, one per line in the form of the commands' reports
    // ("io-status info: GoZ recognized."), children indented under their parent, each line
    // started with indent; "no entries" when there are none.
    std::string EntriesSince(const LogBook& logs, const std::string& indent) const;

private:
    std::vector<std::size_t> counts_;
};

} // namespace hqhost
