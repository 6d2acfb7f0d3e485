/*
 * Checks the raw value copy and the growing array built for plain values. The copy is tried for
 * each count from 0 to 9, the array through a long mix of single and block appends, a shrink, a
 * regrowth and a move.
 */
#include "host/model/flat_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace hqhost {
namespace {

// The short counts are copied in place and the long ones by memcpy; both copy exactly count.
TEST(CopyValues, CopiesExactlyCountValues) {
    for (std::size_t count = 0; count <= 9; ++count) {
        // The two extra elements stay at -1 after the copy, so writing even one value too many
        // shows up.
        std::vector<float> from(count + 2), to(count + 2, -1.0f);
        std::iota(from.begin(), from.end(), 1.0f);
        CopyValues(to.data(), from.data(), count);
        for (std::size_t i = 0; i < to.size(); ++i) {
            EXPECT_EQ(to[i], i < count ? from[i] : -1.0f) << "count " << count << ", value " << i;
        }
    }
}

TEST(FlatArray, KeepsEveryValueAcrossGrowthAndZeroesWhatResizeAdds) {
    FlatArray<std::uint32_t> values;
    const std::uint32_t run[3] = {7, 8, 9};
    for (std::uint32_t i = 0; i < 100000; ++i) {
        values.push_back(i);
        if (i % 1000 == 0) {
            values.append(run, 3);
        }
    }
    ASSERT_EQ(values.size(), 100000u + 3 * 100);
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < 100000; ++i) {
        ASSERT_EQ(values[at++], i);
        if (i % 1000 == 0) {
            for (std::uint32_t v : run) {
                ASSERT_EQ(values[at++], v);
            }
        }
    }
    // The array began 0, 7, 8, 9, 1, so slots 2 to 4 held 8, 9 and 1 before the shrink. They must
    // read 0 after regrowth, not their old contents.
    values.resize(2);
    values.resize(5);
    EXPECT_EQ(values[1], 7u);
    EXPECT_EQ(values[2], 0u);
    EXPECT_EQ(values[4], 0u);

    FlatArray<std::uint32_t> moved(std::move(values));
    EXPECT_EQ(moved.size(), 5u);
    EXPECT_EQ(moved[0], 0u);
}

} // namespace
} // namespace hqhost
