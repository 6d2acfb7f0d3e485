// The saver's point index map: what it answers for identifiers entered, replaced, never entered
// and 0, over tables that grow, for identifiers laid out as hosts lay them out, and for entries
// that break the layout part of the way through.
#include "extra/quillet/point_index_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace {

// The map and an unordered map fed the same entries must answer alike for every identifier
// entered, for its neighbours in the layout and for 0.
class Mirror {
public:
    void Set(HqPointId id, std::int32_t index) {
        map.Set(id, index);
        expected[id] = index;
    }
    void ExpectSameAnswers(const std::vector<HqPointId>& probes) const {
        ASSERT_EQ(map.Size(), expected.size());
        for (const auto& [id, index] : expected) {
            ASSERT_EQ(map.Find(id), index) << "entered " << id;
        }
        for (HqPointId id : probes) {
            const auto it = expected.find(id);
            ASSERT_EQ(map.Find(id), it == expected.end() ? 0 : it->second) << "probe " << id;
        }
    }

    CGoZPointIndexMap map;
    std::unordered_map<HqPointId, std::int32_t> expected;
};

struct Layout {
    const char* name;
    HqPointId first;
    HqPointId stride;
};

// Packed numbers with a serial on top, addresses of 8- and 24-byte records, strides of a power
// of two that the table's low bits alone could not tell apart, a stride of 2^63 that comes back
// to its first identifier after two steps, and identifiers handed out downwards.
const Layout kLayouts[] = {{"packed numbers", (HqPointId(7) << 40) | 5, 4},
                           {"8-byte records", 0x7f0000001000u, 8},
                           {"24-byte records", 0x55d000000010u, 24},
                           {"stride of 2^20", 0x100000u, 1u << 20},
                           {"stride of 2^31", 0x80000000u, HqPointId(1) << 31},
                           {"stride of 2^63", 0x10u, HqPointId(1) << 63},
                           {"downwards", 0x7f0000100000u, HqPointId(0) - 12}};

HqPointId At(const Layout& layout, std::int64_t i) {
    return layout.first + HqPointId(i) * layout.stride;
}

// Ways of entering 20000 points of a layout, each a case the map must answer like a map.
struct Entering {
    const char* name;
    std::function<void(Mirror&, const Layout&)> enter;
};

const Entering kEnterings[] = {
    {"in order",
     [](Mirror& m, const Layout& l) {
         for (std::int32_t i = 0; i < 20000; ++i) {
             m.Set(At(l, i), i);
         }
     }},
    // A point entered again in the middle: its new index wins, the others keep theirs.
    {"one point entered again",
     [](Mirror& m, const Layout& l) {
         for (std::int32_t i = 0; i < 10000; ++i) {
             m.Set(At(l, i), i);
         }
         m.Set(At(l, 17), 10000);
         for (std::int32_t i = 10001; i < 20000; ++i) {
             m.Set(At(l, i), i);
         }
     }},
    // The host skips a point: the identifiers after it no longer follow the first ones.
    {"a gap in the identifiers",
     [](Mirror& m, const Layout& l) {
         for (std::int32_t i = 0; i < 20000; ++i) {
             m.Set(At(l, i < 5000 ? i : i + 1), i);
         }
     }},
    // The saver's numbering jumps: indices no longer follow the identifiers.
    {"a gap in the indices",
     [](Mirror& m, const Layout& l) {
         for (std::int32_t i = 0; i < 20000; ++i) {
             m.Set(At(l, i), i < 5000 ? i : i + 3);
         }
     }},
    {"in reverse",
     [](Mirror& m, const Layout& l) {
         for (std::int32_t i = 0; i < 20000; ++i) {
             m.Set(At(l, 19999 - i), i);
         }
     }},
    // Two meshes' worth of points entered one after the other, the second from 0 again.
    {"the sequence starting again",
     [](Mirror& m, const Layout& l) {
         for (std::int32_t i = 0; i < 20000; ++i) {
             m.Set(At(l, i % 10000), i);
         }
     }},
};

TEST(GoZPointIndexMap, AnswersLikeAMapWhateverTheLayoutAndTheOrderOfEntries) {
    for (const Layout& layout : kLayouts) {
        for (const Entering& entering : kEnterings) {
            SCOPED_TRACE(std::string(layout.name) + ", " + entering.name);
            Mirror mirror;
            entering.enter(mirror, layout);
            std::vector<HqPointId> probes = {0,
                                             At(layout, -1),
                                             At(layout, 20000),
                                             At(layout, 20001),
                                             layout.first + 1,
                                             layout.first + layout.stride / 2};
            mirror.ExpectSameAnswers(probes);
        }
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

TEST(GoZPointIndexMap, ASequenceThroughZeroKeepsZeroApart) {
    // Identifiers ..., -8, -4, then 0 (no point), then 4, 8: 0 is set aside, and the points
    // after it are still found.
    Mirror mirror;
    std::int32_t index = 0;
    for (std::int64_t id = -40; id <= 40; id += 4) {
        mirror.Set(HqPointId(id), index++);
    }
    mirror.ExpectSameAnswers({0, HqPointId(44), HqPointId(-44), HqPointId(2)});
}

} // namespace
