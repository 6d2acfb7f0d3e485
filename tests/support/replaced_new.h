#pragma once

#include <cstddef>

// A test program that compiles tests/support/replaced_new.cpp in sends every plain, array,
// nothrow and sized operator new and delete of the program to these two functions, which it
// defines itself: to fail an allocation on purpose, or to count what is live. The operators stand
// in a file of their own, so that the compiler never sees a delete end in free() for a block it
// saw come from new (GCC's -Wmismatched-new-delete).
namespace replaced_new {

// A block of at least size bytes (size may be 0), or null when there is none; the throwing
// forms of operator new turn null into std::bad_alloc.
void* Allocate(std::size_t size);
// Gives back a block that Allocate answered; null is allowed and does nothing.
void Free(void* block);

} // namespace replaced_new
