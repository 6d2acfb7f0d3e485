/*
 * Stores each distinct tag once and records polygons as indices into names_, because ids can be
 * chosen only when all tags are known: AddText fills the lists, then AssignIds fills ids_ in
 * parallel to names_.
 */
#include "extra/quillet/goz_polygroups.h"

#include <algorithm>

void CGoZPolygroups::AddText(const char* tag) {
    if (tag == nullptr) {
        untaggedLater_ = true;
        texts_.Append(kNoText);
        return;
    }
    if (lastIndex_ == kNoText || last_ != tag) {
        last_ = tag;
        auto found = indices_.find(last_);
        if (found == indices_.end()) {
            found = indices_.emplace(last_, std::uint32_t(names_.size())).first;
            names_.push_back(last_);
        }
        lastIndex_ = found->second;
    }
    texts_.Append(lastIndex_);
}

bool CGoZPolygroups::AssignIds() {
    ids_.assign(names_.size(), 0);
    std::vector<bool> taken(65536, false);
    if (untaggedFirst_ > 0 || untaggedLater_) {
        // Keeps the search below from giving a text the value that marks ungrouped polygons.
        taken[kGoZNoGroup] = true;
    }
    std::vector<std::uint32_t> others;
    for (std::uint32_t i = 0; i < names_.size(); ++i) {
        std::uint16_t id = 0;
        if (GoZGroupId(names_[i].c_str(), id)) {
            ids_[i] = id;
            taken[id] = true;
        } else {
            others.push_back(i);
        }
    }
    std::sort(others.begin(), others.end(),
              [this](std::uint32_t a, std::uint32_t b) { return names_[a] < names_[b]; });
    // Numeric texts have claimed their ids by now, and ids are never freed, so next only moves
    // forward: with tags 0, 2, b and a, a gets 1 and b gets 3.
    std::uint32_t next = 0;
    for (std::uint32_t i : others) {
        while (next < 65536 && taken[next]) {
            ++next;
        }
        if (next == 65536) {
            return false;
        }
        ids_[i] = std::uint16_t(next);
        taken[next] = true;
    }
    return true;
}

void CGoZPolygroups::Clear() {
    untaggedFirst_ = 0;
    texts_.Clear();
    untaggedLater_ = false;
    std::vector<std::string>().swap(names_);
    std::unordered_map<std::string, std::uint32_t>().swap(indices_);
    last_.clear();
    // Without this reset, a first tag equal to the old last_ could reuse an index into the emptied
    // names_.
    lastIndex_ = kNoText;
    std::vector<std::uint16_t>().swap(ids_);
}
