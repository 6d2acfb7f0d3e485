#pragma once

#include "host/model/flat_array.h"

#include <cassert>
#include <cstddef>

namespace hqhost {

// A value per element that costs nothing while every element has the same value (the polygons of
// a load have one type, flag and material tag): it keeps that value and a count, and spreads into
// a flat array only when an element gets another value.
template <class T> class UniformColumn {
public:
    std::size_t size() const { return size_; }
    T operator[](std::size_t i) const {
        assert(i < size_);
        return Spread() ? values_[i] : uniform_;
    }

    void push_back(T value) {
        if (!Spread() && (size_ == 0 || value == uniform_)) {
            uniform_ = value;
        } else {
            SpreadOut();
            values_.push_back(value);
        }
        ++size_;
    }
    void set(std::size_t i, T value) {
        assert(i < size_);
        if (!Spread() && value == uniform_) {
            return;
        }
        SpreadOut();
        values_[i] = value;
    }
    // Grows to size with elements of value fill, or shrinks.
    void resize(std::size_t size, T fill) {
        if (size > size_ && !Spread() && size_ != 0 && fill != uniform_) {
            SpreadOut();
        }
        if (Spread()) {
            values_.resize(size, fill);
        } else if (size_ == 0) {
            uniform_ = fill;
        }
        size_ = size;
    }

private:
    // The column is spread exactly while the flat array holds its elements: it is only spread
    // with at least one element, and one emptied again is uniform with the next value it gets.
    bool Spread() const { return !values_.empty(); }
    void SpreadOut() {
        if (!Spread()) {
            values_.resize(size_, uniform_);
        }
    }

    T uniform_{};
    std::size_t size_ = 0;
    FlatArray<T> values_;
};

} // namespace hqhost
