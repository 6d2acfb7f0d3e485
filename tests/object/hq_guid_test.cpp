/*
 * Checks how identifier text becomes the 16 bytes of an HqGuid and back, and how identifiers are
 * compared by value and through pointers. The cases cover the byte order of the fields, the
 * accepted spellings, and malformed text that must leave the target as it was.
 */
#include "common/object/hq_guid.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/object/hq_interface_ids.h"

namespace {

TEST(Guid, TextFormFillsTheWindowsLayoutInMachineOrder) {
    HqGuid g{};
    ASSERT_TRUE(HqGuidFromText("4DB9C543-B192-4EDD-A65D-DD012FC27416", g));
    EXPECT_EQ(g.data1, 0x4DB9C543u);
    EXPECT_EQ(g.data2, 0xB192u);
    EXPECT_EQ(g.data3, 0x4EDDu);
    // The last two text groups, A65D and DD012FC27416, are kept as single bytes in reading order,
    // so machine byte order does not affect them.
    const std::uint8_t tail[8] = {0xA6, 0x5D, 0xDD, 0x01, 0x2F, 0xC2, 0x74, 0x16};
    EXPECT_EQ(std::memcmp(g.data4, tail, 8), 0);
    // The 16 bytes as they cross the boundary: the first three fields little-endian.
    const std::uint8_t bytes[16] = {0x43, 0xC5, 0xB9, 0x4D, 0x92, 0xB1, 0xDD, 0x4E,
                                    0xA6, 0x5D, 0xDD, 0x01, 0x2F, 0xC2, 0x74, 0x16};
    // Comparing the whole struct also requires that it has no padding: 4 + 2 + 2 + 8 bytes make
    // 16. The field 0xB192 appears in memory as 92 B1.
    EXPECT_EQ(std::memcmp(&g, bytes, 16), 0);
}

TEST(Guid, ParsingAcceptsBracesAndLowerCase) {
    HqGuid plain{}, braced{}, lower{};
    ASSERT_TRUE(HqGuidFromText("0A9D5B42-1DA6-42A4-8FC4-01FCCE939AC4", plain));
    ASSERT_TRUE(HqGuidFromText("{0A9D5B42-1DA6-42A4-8FC4-01FCCE939AC4}", braced));
    ASSERT_TRUE(HqGuidFromText("0a9d5b42-1da6-42a4-8fc4-01fcce939ac4", lower));
    EXPECT_EQ(plain, braced);
    EXPECT_EQ(plain, lower);
    EXPECT_EQ(plain, IID_IHqThreadService);
}

// Each text breaks one rule of the form, so a parser that skips a single check fails on a case
// that names it.
TEST(Guid, MalformedTextIsRefusedAndLeavesTheTargetUntouched) {
    const char* const bad[] = {
        "",
        "0A9D5B42-1DA6-42A4-8FC4-01FCCE939AC",   // one digit short
        "0A9D5B42-1DA6-42A4-8FC4-01FCCE939AC44", // one digit too many
        "0A9D5B42+1DA6-42A4-8FC4-01FCCE939AC4",  // wrong separator
        "0A9D5B42-1DA6-42A4-8FC401-FCCE939AC4",  // separator misplaced
        "0A9D5B42-1DA6-42A4-8FC4-01FCCE939AG4",  // not a hexadecimal digit
        "{0A9D5B42-1DA6-42A4-8FC4-01FCCE939AC4", // unbalanced brace
        "(0A9D5B42-1DA6-42A4-8FC4-01FCCE939AC4)",
    };
    for (const char* text : bad) {
        // The target starts with a known identifier, so a parser that writes fields before finding
        // the mistake is caught.
        HqGuid g = IID_IHqItem;
        EXPECT_FALSE(HqGuidFromText(text, g)) << text;
        EXPECT_EQ(g, IID_IHqItem) << text;
    }
}

TEST(Guid, TextRoundTrips) {
    EXPECT_EQ(HqGuidText(IID_IHqModule), "4DB9C543-B192-4EDD-A65D-DD012FC27416");
    // Leading zeros are written out in full, which keeps the groups at their fixed lengths.
    EXPECT_EQ(HqGuidText(IID_IHqUnknown), "00000000-0000-0000-0000-0000000000C4");
}

TEST(Guid, EqualityLooksAtEveryByte) {
    for (std::size_t byte = 0; byte < sizeof(HqGuid); ++byte) {
        HqGuid changed = IID_IHqObject;
        // Flipping the lowest bit of one byte at a time shows that no part of the 16 bytes is left
        // out of the comparison.
        reinterpret_cast<std::uint8_t*>(&changed)[byte] ^= 0x01;
        EXPECT_NE(changed, IID_IHqObject) << "byte " << byte;
    }
}

TEST(Guid, ComparisonOfPointersTreatsNullApart) {
    HqGuid copy = IID_IHqVisitor;
    EXPECT_TRUE(HqSameGuid(&copy, &IID_IHqVisitor));
    // Two nulls count as equal, while null against an identifier is unequal and must not be read
    // through.
    EXPECT_TRUE(HqSameGuid(nullptr, nullptr));
    EXPECT_FALSE(HqSameGuid(nullptr, &IID_IHqVisitor));
    EXPECT_FALSE(HqSameGuid(&IID_IHqVisitor, &IID_IHqObject));
}

} // namespace
