// The group ids of a saved mesh: how many distinct groups a file can hold, and the ids written
// for polygons before and after the first tagged one.
#include "extra/quillet/goz_polygroups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint16_t> Ids(const CGoZPolygroups& groups) {
    std::vector<std::uint16_t> ids;
    groups.ForEachRun([&](const std::uint16_t* first, std::size_t count) {
        ids.insert(ids.end(), first, first + count);
    });
    return ids;
}

TEST(GoZPolygroupsTest, UntaggedPolygonsBeforeAndAfterTheFirstTagAreInNoGroup) {
    CGoZPolygroups groups;
    groups.Add(nullptr);
    groups.Add(nullptr);
    EXPECT_FALSE(groups.Any());
    groups.Add("Head");
    groups.Add(nullptr);
    groups.Add("Head");
    ASSERT_TRUE(groups.Any());
    ASSERT_TRUE(groups.AssignIds());
    EXPECT_EQ(Ids(groups), (std::vector<std::uint16_t>{65504, 65504, 0, 65504, 0}));
    groups.Clear();
    EXPECT_FALSE(groups.Any());
    EXPECT_EQ(groups.Size(), 0u);
}

// A run of ids longer than the writer's buffer of them, so that the last partial run counts.
TEST(GoZPolygroupsTest, EveryPolygonOfALargeMeshGetsItsId) {
    CGoZPolygroups groups;
    constexpr std::size_t kPolygons = 100003;
    for (std::size_t k = 0; k < kPolygons; ++k) {
        groups.Add(std::to_string(k % 1000).c_str());
    }
    ASSERT_TRUE(groups.AssignIds());
    const std::vector<std::uint16_t> ids = Ids(groups);
    ASSERT_EQ(ids.size(), kPolygons);
    for (std::size_t k = 0; k < kPolygons; ++k) {
        ASSERT_EQ(ids[k], k % 1000) << "polygon " << k;
    }
}

struct LimitCase {
    const char* name;
    std::uint32_t names;
    bool untagged;
    bool fits;
};

class GoZPolygroupLimitTest : public ::testing::TestWithParam<LimitCase> {};

// 65536 ids in all, and a polygon without a tag takes one of them.
TEST_P(GoZPolygroupLimitTest, DistinctGroupsFitSixteenBits) {
    CGoZPolygroups groups;
    for (std::uint32_t n = 0; n < GetParam().names; ++n) {
        groups.Add(("g" + std::to_string(n)).c_str());
    }
    if (GetParam().untagged) {
        groups.Add(nullptr);
    }
    EXPECT_EQ(groups.AssignIds(), GetParam().fits);
}

INSTANTIATE_TEST_SUITE_P(Limits, GoZPolygroupLimitTest,
                         ::testing::Values(LimitCase{"AllIds", 65536, false, true},
                                           LimitCase{"OneMore", 65537, false, false},
                                           LimitCase{"AllIdsAndNoGroup", 65536, true, false},
                                           LimitCase{"AllButOneAndNoGroup", 65535, true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
