#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/object/hq_unknown.h"

// The saver's map from a host point identifier to the point's index in the file. Every point of
// a mesh is entered once and every corner of every polygon looks one up.
//
// Hosts hand out the identifiers of a mesh's points as an arithmetic sequence (addresses of an
// array, packed numbers), and the saver enters them in that order with indices 0, 1, 2, ...; as
// long as entries follow that pattern the map holds only its first identifier, its step and its
// length, and a lookup is a few arithmetic operations. Entries that break the pattern go to an
// open-addressing hash table in one flat array, which is asked first, since an entry there is
// always newer than the sequence. Identifier 0 (no point) is kept aside, since 0 marks an empty
// slot of the table.
class CGoZPointIndexMap {
public:
    // Enters id with index, replacing an index it had.
    void Set(HqPointId id, std::int32_t index);
    // The index of id; 0 for an identifier never entered, as an ordered map's operator[] gives.
    std::int32_t Find(HqPointId id) const;
    void Clear();
    std::size_t Size() const {
        return std::size_t(runLength_) + count_ - replaced_ + (hasNone_ ? 1 : 0);
    }

private:
    struct Slot {
        HqPointId id;
        std::int32_t index;
    };

    static constexpr std::size_t kFirstSize = 1024;

    // Whether id is the k-th identifier of the sequence, and k.
    [[nodiscard]] bool InRun(HqPointId id, std::uint64_t& k) const;
    [[nodiscard]] bool ExtendRun(HqPointId id, std::int32_t index);
    [[nodiscard]] bool FindInTable(HqPointId id, std::int32_t& index) const;
    void SetInTable(HqPointId id, std::int32_t index);
    std::size_t Home(HqPointId id) const;
    void Grow();

    // The sequence: identifier runFirst_ + k * runStep_ has index runIndex_ + k, for k below
    // runLength_. The step is shift_ zero bits below an odd factor whose inverse modulo 2^64 is
    // inverse_, which turns a lookup's division by the step into a shift and a multiplication.
    std::uint64_t runFirst_ = 0;
    std::uint64_t runStep_ = 0;
    std::uint64_t runLength_ = 0;
    std::int32_t runIndex_ = 0;
    int shift_ = 0;
    std::uint64_t inverse_ = 0;

    std::vector<Slot> slots_; // a power of two in size, at most half full
    std::size_t count_ = 0;
    // Entries of the table whose identifier is also one of the sequence (a point entered again).
    std::size_t replaced_ = 0;
    bool hasNone_ = false;
    std::int32_t noneIndex_ = 0;
};

inline bool CGoZPointIndexMap::InRun(HqPointId id, std::uint64_t& k) const {
    if (runLength_ == 0) {
        return false;
    }
    const std::uint64_t offset = std::uint64_t(id) - runFirst_;
    if (runLength_ == 1) {
        k = 0;
        return offset == 0;
    }
    // offset = k * step modulo 2^64 with step = odd << shift_; the candidate is exact for a
    // member of the sequence, and the check below refuses every other identifier.
    k = (offset >> shift_) * inverse_;
    if (shift_ != 0) {
        k &= ~std::uint64_t(0) >> shift_;
    }
    return k < runLength_ && runFirst_ + k * runStep_ == std::uint64_t(id);
}

inline bool CGoZPointIndexMap::ExtendRun(HqPointId id, std::int32_t index) {
    // Once the table holds an entry the sequence stays as it is: the table is asked first, and
    // must hold every entry newer than the sequence.
    if (count_ != 0) {
        return false;
    }
    const std::uint64_t value = std::uint64_t(id);
    if (runLength_ == 0) {
        runFirst_ = value;
        runIndex_ = index;
        runLength_ = 1;
        return true;
    }
    if (std::int64_t(index) != std::int64_t(runIndex_) + std::int64_t(runLength_)) {
        return false;
    }
    if (runLength_ == 1) {
        const std::uint64_t step = value - runFirst_;
        if (step == 0) {
            return false;
        }
        shift_ = 0;
        std::uint64_t odd = step;
        while ((odd & 1) == 0) {
            odd >>= 1;
            ++shift_;
        }
        // Newton's iteration doubles the correct low bits of the inverse each time, from the
        // three that odd * odd = 1 (mod 8) gives.
        std::uint64_t inverse = odd;
        for (int i = 0; i < 5; ++i) {
            inverse *= 2 - odd * inverse;
        }
        runStep_ = step;
        inverse_ = inverse;
        runLength_ = 2;
        return true;
    }
    // A sequence of 2^(64 - shift_) steps comes back to its first identifier.
    if (shift_ != 0 && (runLength_ >> (64 - shift_)) != 0) {
        return false;
    }
    if (value != runFirst_ + runLength_ * runStep_) {
        return false;
    }
    ++runLength_;
    return true;
}

inline std::size_t CGoZPointIndexMap::Home(HqPointId id) const {
    // Identifiers that break the sequence are still mostly near each other: a slot from the
    // identifier's low bits, above the alignment, keeps neighbours next to each other in the
    // table. Higher bits are folded in at two distances, so that identifiers that differ only
    // there (a stride of a large power of two) still spread; a neighbour stays a neighbour.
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
        if (slot.id == 0) {
            continue;
        }
        std::size_t at = Home(slot.id);
        while (slots_[at].id != 0) {
            at = (at + 1) & (slots_.size() - 1);
        }
        slots_[at] = slot;
    }
}

inline void CGoZPointIndexMap::SetInTable(HqPointId id, std::int32_t index) {
    if (2 * (count_ + 1) > slots_.size()) {
        Grow();
    }
    std::size_t at = Home(id);
    while (slots_[at].id != 0 && slots_[at].id != id) {
        at = (at + 1) & (slots_.size() - 1);
    }
    if (slots_[at].id == 0) {
        ++count_;
        std::uint64_t k = 0;
        if (InRun(id, k)) {
            ++replaced_;
        }
    }
    slots_[at] = Slot{id, index};
}

inline bool CGoZPointIndexMap::FindInTable(HqPointId id, std::int32_t& index) const {
    if (count_ == 0) {
        return false;
    }
    for (std::size_t at = Home(id);; at = (at + 1) & (slots_.size() - 1)) {
        if (slots_[at].id == id) {
            index = slots_[at].index;
            return true;
        }
        if (slots_[at].id == 0) {
            return false;
        }
    }
}

inline void CGoZPointIndexMap::Set(HqPointId id, std::int32_t index) {
    if (id == 0) {
        hasNone_ = true;
        noneIndex_ = index;
        return;
    }
    if (!ExtendRun(id, index)) {
        SetInTable(id, index);
    }
}

inline std::int32_t CGoZPointIndexMap::Find(HqPointId id) const {
    if (id == 0) {
        return hasNone_ ? noneIndex_ : 0;
    }
    std::int32_t index = 0;
    if (FindInTable(id, index)) {
        return index;
    }
    std::uint64_t k = 0;
    if (InRun(id, k)) {
        return std::int32_t(std::int64_t(runIndex_) + std::int64_t(k));
    }
    return 0;
}

inline void CGoZPointIndexMap::Clear() {
    runFirst_ = 0;
    runStep_ = 0;
    runLength_ = 0;
    runIndex_ = 0;
    shift_ = 0;
    inverse_ = 0;
    // The memory goes too: a saver does not keep a large mesh's table for a small one.
    std::vector<Slot>().swap(slots_);
    count_ = 0;
    replaced_ = 0;
    hasNone_ = false;
    noneIndex_ = 0;
}
