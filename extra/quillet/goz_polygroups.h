#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/saver/run_list.h"
#include "extra/quillet/goz_format.h"

// The polygroups of a mesh being saved: the group tag text of every polygon, in visiting order,
// and the 16-bit id each text gets in the file. A text that is the decimal form of 0..65535 keeps
// that number; every other text gets the lowest id that no number of the mesh takes, in byte order
// of the texts, so that equal texts share an id, different texts never do, and the same scene
// gets the same ids on every save. A polygon without a tag is in no group (kGoZNoGroup), which
// then is no id of any text either.
//
// A mesh without tags costs a counter: nothing is stored until the first tag arrives.
class CGoZPolygroups {
public:
    // The tag of the next polygon; null for a polygon without one.
    void Add(const char* tag) {
        if (tag == nullptr && texts_.Empty()) {
            ++untaggedFirst_;
            return;
        }
        AddText(tag);
    }
    // At least one polygon has a tag: the mesh has a polygroups block.
    [[nodiscard]] bool Any() const { return !texts_.Empty(); }
    // The number of polygons added.
    std::size_t Size() const { return untaggedFirst_ + texts_.Size(); }

    // Gives every text its id; false when the texts need more ids than 16 bits hold.
    [[nodiscard]] bool AssignIds();
    // Calls write(first, count) with the ids of every polygon in order, a run at a time (after
    // AssignIds).
    template <class Write> void ForEachRun(Write&& write) const;

    // Forgets every polygon and text, and gives the memory back.
    void Clear();

private:
    static constexpr std::uint32_t kNoText = 0xFFFFFFFFu;

    void AddText(const char* tag);

    // Polygons without a tag before the first tagged one; they are not stored.
    std::size_t untaggedFirst_ = 0;
    // From the first tagged polygon on: the index in names_ of each polygon's text, or kNoText.
    CHqRunList<std::uint32_t> texts_;
    bool untaggedLater_ = false;
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::uint32_t> indices_;
    // The text of the last tagged polygon and its index: neighbouring polygons mostly share one.
    std::string last_;
    std::uint32_t lastIndex_ = kNoText;
    // The id of each text of names_.
    std::vector<std::uint16_t> ids_;
};

template <class Write> void CGoZPolygroups::ForEachRun(Write&& write) const {
    constexpr std::size_t kBuffer = 32768;
    std::uint16_t buffer[kBuffer];
    std::size_t filled = 0;
    auto put = [&](std::uint16_t id) {
        buffer[filled++] = id;
        if (filled == kBuffer) {
            write(buffer, filled);
            filled = 0;
        }
    };
    for (std::size_t i = 0; i < untaggedFirst_; ++i) {
        put(kGoZNoGroup);
    }
    texts_.ForEachRun([&](const std::uint32_t* first, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            put(first[i] == kNoText ? kGoZNoGroup : ids_[first[i]]);
        }
    });
    if (filled > 0) {
        write(buffer, filled);
    }
}
