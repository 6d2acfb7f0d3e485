#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/object/hq_unknown.h"

// The saver's map from a host point identifier to the point's index in the file. Every point of
// a mesh is entered once and every corner of every polygon looks one up, so it is an open-
// addressing hash table in one flat array: no allocation per point, one probe on most lookups.
// Identifier 0 (no point) is kept aside, since 0 marks an empty slot.
class CGoZPointIndexMap {
public:
    // Enters id with index, replacing an index it had.
    void Set(HqPointId id, std::int32_t index);
    // The index of id; 0 for an identifier never entered, as an ordered map's operator[] gives.
    std::int32_t Find(HqPointId id) const;
    void Clear();
    std::size_t Size() const { return count_ + (hasNone_ ? 1 : 0); }

private:
    struct Slot {
        HqPointId id;
        std::int32_t index;
    };

    static constexpr std::size_t kFirstSize = 1024;

    std::size_t Home(HqPointId id) const;
    void Grow();

    std::vector<Slot> slots_; // a power of two in size, at most half full
    std::size_t count_ = 0;
    bool hasNone_ = false;
    std::int32_t noneIndex_ = 0;
};

inline std::size_t CGoZPointIndexMap::Home(HqPointId id) const {
    // Hosts hand out identifiers of the points of a mesh in order (addresses of an array,
    // packed numbers), and the points are visited in that order; a slot from the identifier's
    // low bits, above the alignment, keeps neighbours next to each other in the table, so the
    // walk over a mesh of millions of points touches the table in order instead of at random.
    // Higher bits are folded in at two distances, so that identifiers that differ only there
    // (a stride of a large power of two) still spread; a neighbour stays a neighbour.
    std::uint64_t key = std::uint64_t(id) >> 2;
    key ^= key >> 11;
    key ^= key >> 23;
    return std::size_t(key) & (slots_.size() - 1);
}

inline void CGoZPointIndexMap::Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? kFirstSize : old.size() * 2, Slot{0, 0});
    for (const Slot& slot : old) {
        if (slot.id == 0)
            continue;
        std::size_t at = Home(slot.id);
        while (slots_[at].id != 0)
            at = (at + 1) & (slots_.size() - 1);
        slots_[at] = slot;
    }
}

inline void CGoZPointIndexMap::Set(HqPointId id, std::int32_t index) {
    if (id == 0) {
        hasNone_ = true;
        noneIndex_ = index;
        return;
    }
    if (2 * (count_ + 1) > slots_.size())
        Grow();
    std::size_t at = Home(id);
    while (slots_[at].id != 0 && slots_[at].id != id)
        at = (at + 1) & (slots_.size() - 1);
    if (slots_[at].id == 0)
        ++count_;
    slots_[at] = Slot{id, index};
}

inline std::int32_t CGoZPointIndexMap::Find(HqPointId id) const {
    if (id == 0)
        return hasNone_ ? noneIndex_ : 0;
    if (slots_.empty())
        return 0;
    for (std::size_t at = Home(id);; at = (at + 1) & (slots_.size() - 1)) {
        if (slots_[at].id == id)
            return slots_[at].index;
        if (slots_[at].id == 0)
            return 0;
    }
}

inline void CGoZPointIndexMap::Clear() {
    // The memory goes too: a saver does not keep a large mesh's table for a small one.
    std::vector<Slot>().swap(slots_);
    count_ = 0;
    hasNone_ = false;
    noneIndex_ = 0;
}
