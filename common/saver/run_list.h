#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// A list of plain values that a saver collects while it visits a mesh and then writes out as a
// block. It grows in runs of about 1 MiB that never move: a list that doubled by copying would
// copy a block of millions of elements again and again and touch fresh memory for the whole of it
// each time, where here every element is stored once. The runs are read back in order, each as
// one array, so that a block goes to the file in a few large writes.
template <class T> class CHqRunList {
    static_assert(std::is_trivially_copyable<T>::value, "the runs are written as their bytes");

public:
    static constexpr std::size_t kRunLength = (std::size_t(1) << 20) / sizeof(T);

    CHqRunList() = default;
    CHqRunList(const CHqRunList&) = delete;
    CHqRunList& operator=(const CHqRunList&) = delete;

    void Append(const T& value) {
        if (next_ == end_) {
            StartRun();
        }
        *next_++ = value;
    }

    std::size_t Size() const {
        return runs_.empty()
                   ? 0
                   : (runs_.size() - 1) * kRunLength + std::size_t(next_ - runs_.back().get());
    }
    [[nodiscard]] bool Empty() const { return Size() == 0; }

    // Calls visit(first, count) for each run in order; together they hold every element.
    template <class Visit> void ForEachRun(Visit&& visit) const {
        for (std::size_t i = 0; i < runs_.size(); ++i) {
            const T* first = runs_[i].get();
            visit(first, i + 1 < runs_.size() ? kRunLength : std::size_t(next_ - first));
        }
    }

    // Empties the list and gives its memory back.
    void Clear() {
        runs_.clear();
        next_ = nullptr;
        end_ = nullptr;
    }

private:
    void StartRun() {
        // Left uninitialised: every element is written before it is read.
        std::unique_ptr<T[]> run(new T[kRunLength]);
        runs_.push_back(std::move(run));
        next_ = runs_.back().get();
        end_ = next_ + kRunLength;
    }

    std::vector<std::unique_ptr<T[]>> runs_;
    T* next_ = nullptr;
    T* end_ = nullptr;
};
