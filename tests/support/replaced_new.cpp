/*
 * Replaces the program's global allocation operators so that they end in one Allocate and Free
 * pair; over-aligned types use the std::align_val_t forms and do not pass through here.
 */
#include "tests/support/replaced_new.h"

#include <new>

void* operator new(std::size_t size) {
    if (void* block = replaced_new::Allocate(size)) {
        return block;
    }
    // One null is final: no std::new_handler is called for a second try.
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return replaced_new::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return replaced_new::Allocate(size);
}
void operator delete(void* block) noexcept {
    replaced_new::Free(block);
}
void operator delete[](void* block) noexcept {
    replaced_new::Free(block);
}
// The size is dropped, so Free has only the pointer to go by.
void operator delete(void* block, std::size_t) noexcept {
    replaced_new::Free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    replaced_new::Free(block);
}
// Called when a constructor throws inside a new (std::nothrow) expression.
void operator delete(void* block, const std::nothrow_t&) noexcept {
    replaced_new::Free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    replaced_new::Free(block);
}
