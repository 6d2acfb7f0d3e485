#pragma once

#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace hqhost {

// Copies many values; kept out of line so that the compiler does not hold a caller's short
// array against a length it cannot bound (GCC 12 warns of such overreads that cannot happen).
#if defined(__GNUC__)
__attribute__((noinline))
#endif
inline void
CopyBytes(void* to, const void* from, std::size_t bytes) {
    std::memcpy(to, from, bytes);
}

// Copies count values. A few (a UV pair, a position, a quad's corners) are copied by a bounded
// loop that is unrolled in place, where a call to memmove would cost more than the copy and a
// load makes one per corner.
template <class T> inline void CopyValues(T* to, const T* from, std::size_t count) {
    if (count <= 4) {
        for (std::size_t i = 0; i < count; ++i) {
            to[i] = from[i];
        }
        return;
    }
    CopyBytes(static_cast<void*>(to), static_cast<const void*>(from), count * sizeof(T));
}

// A growable array of plain values for per-element data: realloc moves a large block by
// remapping its pages, where std::vector copies it on each growth, which is most of the cost of
// building a mesh of millions of elements.
template <class T> class FlatArray {
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");

public:
    FlatArray() = default;
    ~FlatArray() { std::free(data_); }
    FlatArray(FlatArray&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](std::size_t i) {
        assert(i < size_);
        return data_[i];
    }
    const T& operator[](std::size_t i) const {
        assert(i < size_);
        return data_[i];
    }

    void push_back(const T& value) {
        if (size_ == capacity_) {
            Grow(size_ + 1);
        }
        data_[size_++] = value;
    }
    void append(const T* values, std::size_t count) {
        if (count == 0) {
            return;
        }
        if (size_ + count > capacity_) {
            Grow(size_ + count);
        }
        CopyValues(data_ + size_, values, count);
        size_ += count;
    }
    // Grows with elements of value fill, or shrinks.
    void resize(std::size_t size, const T& fill = T()) {
        if (size > capacity_) {
            Grow(size);
        }
        for (std::size_t i = size_; i < size; ++i) {
            data_[i] = fill;
        }
        size_ = size;
    }
    // Room for capacity elements without a move, where memory allows: a hint that leaves the
    // array as it was when the room cannot be had. Room never written takes no page.
    void TryReserve(std::size_t capacity) {
        if (capacity > capacity_) {
            (void)Reallocate(capacity); // a hint
        }
    }

private:
    // Doubling keeps a long run of appends linear; throws std::bad_alloc as a vector would.
    void Grow(std::size_t needed) {
        const std::size_t doubled = capacity_ < 16 ? 16 : capacity_ * 2;
        if (!Reallocate(doubled < needed ? needed : doubled)) {
            throw std::bad_alloc();
        }
    }
    [[nodiscard]] bool Reallocate(std::size_t capacity) {
        void* grown = capacity > std::size_t(-1) / sizeof(T)
                          ? nullptr
                          : std::realloc(static_cast<void*>(data_), capacity * sizeof(T));
        if (grown != nullptr) {
            data_ = static_cast<T*>(grown);
            capacity_ = capacity;
        }
        return grown != nullptr;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace hqhost
