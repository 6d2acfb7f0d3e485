/*
 * Checks that an element identifier decodes to its index only when read with the mesh serial and
 * element kind that made it. Each kind is tried with small, large and limit indices, against the
 * other kinds and both neighbouring serials. Zero and a value below the first element must be
 * refused as well.
 */
#include "host/model/element_id.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace hqhost {
namespace {

TEST(ElementId, DecodesItsOwnKindAndMeshOnly) {
    constexpr std::uint32_t kSerial = 7;
    constexpr ElementKind kKinds[] = {ElementKind::Edge, ElementKind::Point, ElementKind::Polygon,
                                      ElementKind::Map};
    const std::size_t indices[] = {0, 1, 2, 1000003, kElementIndexLimit - 1};
    for (ElementKind kind : kKinds) {
        for (std::size_t index : indices) {
            const std::uintptr_t id = MakeElementId(kSerial, kind, index);
            // Starts at the all-ones value, which the index list does not hold, so a decoder that
            // answers true without writing the index fails the comparison below.
            std::size_t decoded = ~std::size_t(0);
            EXPECT_TRUE(DecodeElementId(id, kSerial, kind, decoded));
            EXPECT_EQ(decoded, index);
            for (ElementKind other : kKinds) {
                if (other != kind) {
                    EXPECT_FALSE(DecodeElementId(id, kSerial, other, decoded))
                        << "kind " << int(kind) << " read as " << int(other);
                }
            }
            EXPECT_FALSE(DecodeElementId(id, kSerial + 1, kind, decoded)) << "a later mesh";
            EXPECT_FALSE(DecodeElementId(id, kSerial - 1, kind, decoded)) << "an earlier mesh";
        }
        std::size_t decoded = 0;
        EXPECT_FALSE(DecodeElementId(0, kSerial, kind, decoded)) << "no element";
        EXPECT_FALSE(DecodeElementId(MakeElementId(kSerial, kind, 0) - 4, kSerial, kind, decoded))
            << "below the first element";
    }
}

} // namespace
} // namespace hqhost
