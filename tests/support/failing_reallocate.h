#pragma once

#include <cstddef>
#include <cstdlib>

// A reallocation for the module's server table that fails on purpose: FailNthReallocation(n)
// makes the nth call from then on answer null (1 is the next one), 0 none.
namespace failing_reallocate {

inline int failAt = 0;
inline int calls = 0;

inline void FailNthReallocation(int nth) {
    calls = 0;
    failAt = nth;
}

inline void* Reallocate(void* block, std::size_t size) {
    if (++calls == failAt) {
        return nullptr;
    }
    return std::realloc(block, size);
}

} // namespace failing_reallocate
