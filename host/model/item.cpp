/*
 * Finds an item's tags and links by linear search.
 */
#include "host/model/item.h"

namespace hqhost {

const std::string* Item::Tag(std::uint32_t code) const {
    auto tag = FindKey(tags_, code);
    return tag == tags_.end() ? nullptr : &tag->second;
}

const std::vector<int>& Item::Links(int graph) const {
    // Shared by every miss, so the returned reference stays valid.
    static const std::vector<int> none;
    auto links = FindKey(links_, graph);
    return links == links_.end() ? none : links->second;
}

} // namespace hqhost
