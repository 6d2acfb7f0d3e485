/*
 * Linear lookups in an item's tags and links.
 */
#include "host/model/item.h"

namespace hqhost {

// The pointer leads into the item's own storage; adding tags may invalidate it.
const std::string* Item::Tag(std::uint32_t code) const {
    for (const auto& tag : tags_) {
        if (tag.first == code) {
            return &tag.second;
        }
    }
    return nullptr;
}

const std::vector<int>& Item::Links(int graph) const {
    // Static, so the returned reference stays valid.
    static const std::vector<int> none;
    for (const auto& links : links_) {
        if (links.first == graph) {
            return links.second;
        }
    }
    return none;
}

} // namespace hqhost
