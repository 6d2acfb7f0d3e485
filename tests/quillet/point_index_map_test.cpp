// The saver's point index map: what it answers for identifiers entered, replaced, never entered
// and 0, over tables that grow, and for identifiers laid out as hosts lay them out.
#include "extra/quillet/point_index_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <unordered_map>

namespace {

TEST(GoZPointIndexMap, AnswersLikeAMapWhateverTheLayoutOfTheIdentifiers) {
    struct Case {
        const char* name;
        HqPointId first;
        HqPointId stride;
    };
    // Packed numbers with a serial on top, addresses of 8- and 24-byte records, and strides of
    // a power of two that the table's low bits alone could not tell apart.
    const Case cases[] = {{"packed numbers", (HqPointId(7) << 40) | 5, 4},
                          {"8-byte records", 0x7f0000001000u, 8},
                          {"24-byte records", 0x55d000000010u, 24},
                          {"stride of 2^20", 0x100000u, 1u << 20},
                          {"stride of 2^31", 0x80000000u, HqPointId(1) << 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGoZPointIndexMap map;
        std::unordered_map<HqPointId, std::int32_t> expected;
        constexpr std::int32_t kPoints = 50000;
        for (std::int32_t i = 0; i < kPoints; ++i) {
            map.Set(c.first + HqPointId(i) * c.stride, i);
            expected[c.first + HqPointId(i) * c.stride] = i;
        }
        ASSERT_EQ(map.Size(), expected.size());
        for (const auto& [id, index] : expected)
            ASSERT_EQ(map.Find(id), index) << id;
        EXPECT_EQ(map.Find(c.first + HqPointId(kPoints) * c.stride), 0) << "never entered";
    }
}

TEST(GoZPointIndexMap, ReplacesIndicesKeepsZeroApartAndForgetsEverythingOnClear) {
    CGoZPointIndexMap map;
    EXPECT_EQ(map.Find(0x1234), 0) << "empty map";
    map.Set(0x1234, 3);
    map.Set(0x1234, 9);
    EXPECT_EQ(map.Find(0x1234), 9);
    EXPECT_EQ(map.Size(), 1u);
    EXPECT_EQ(map.Find(0), 0);
    map.Set(0, 5);
    EXPECT_EQ(map.Find(0), 5) << "identifier 0 is a key like any other";
    EXPECT_EQ(map.Size(), 2u);
    map.Clear();
    EXPECT_EQ(map.Size(), 0u);
    EXPECT_EQ(map.Find(0x1234), 0);
    EXPECT_EQ(map.Find(0), 0);
    map.Set(0x1234, 1);
    EXPECT_EQ(map.Find(0x1234), 1) << "usable again after Clear";
}

} // namespace
