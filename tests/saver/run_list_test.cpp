// The saver's run list: what goes in comes out in order, run by run, whatever the number of
// elements relative to a run, and Clear leaves a list that can be filled again.
#include "common/saver/run_list.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using Triple = std::array<float, 3>;

// Every element once, in order, and the runs full except the last.
template <class T> std::vector<T> Collected(const CHqRunList<T>& list) {
    std::vector<T> all;
    std::size_t runs = 0;
    std::size_t lastLength = 0;
    list.ForEachRun([&](const T* first, std::size_t count) {
        EXPECT_EQ(lastLength, runs == 0 ? 0 : CHqRunList<T>::kRunLength)
            << "only the last run may be short";
        EXPECT_GT(count, 0u) << "no empty run";
        all.insert(all.end(), first, first + count);
        lastLength = count;
        ++runs;
    });
    return all;
}

TEST(RunListTest, KeepsEveryElementInOrderAcrossRunBoundaries) {
    constexpr std::size_t kRun = CHqRunList<Triple>::kRunLength;
    const std::size_t lengths[] = {0, 1, kRun - 1, kRun, kRun + 1, 3 * kRun + 7};
    for (std::size_t length : lengths) {
        SCOPED_TRACE(length);
        CHqRunList<Triple> list;
        std::vector<Triple> expected;
        for (std::size_t i = 0; i < length; ++i) {
            const Triple value = {float(i), -float(i), 0.5f};
            list.Append(value);
            expected.push_back(value);
        }
        EXPECT_EQ(list.Size(), length);
        EXPECT_EQ(list.Empty(), length == 0);
        EXPECT_EQ(Collected(list), expected);
    }
}

TEST(RunListTest, ClearEmptiesTheListAndItFillsAgain) {
    CHqRunList<std::int32_t> list;
    for (std::int32_t i = 0; i < 300000; ++i) {
        list.Append(i);
    }
    list.Clear();
    EXPECT_EQ(list.Size(), 0u);
    EXPECT_TRUE(Collected(list).empty());
    list.Append(7);
    list.Append(8);
    EXPECT_EQ(Collected(list), (std::vector<std::int32_t>{7, 8}));
}

} // namespace
