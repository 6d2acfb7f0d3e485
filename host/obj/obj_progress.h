#pragma once

#include <cstdint>
#include <functional>

namespace hqhost {

// Where a long read or write of an OBJ file is, for a command to show: start is called once with
// the steps to come (the bytes of the file read, the elements written), then advance with each
// run of steps done. Either may be empty.
struct ObjProgress {
    std::function<void(std::uint64_t total)> start;
    std::function<void(std::uint64_t steps)> advance;

    void Start(std::uint64_t total) const {
        if (start) {
            start(total);
        }
    }
    void Advance(std::uint64_t steps) const {
        if (advance) {
            advance(steps);
        }
    }
};

} // namespace hqhost
