/*
 * Guards the list of interface identifiers against copying mistakes: duplicates, a changed total,
 * and constants that differ from their text form. It also checks the lookup from identifier to
 * name and the packing of four-character codes.
 */
#include "common/object/hq_interface_ids.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/object/hq_four_cc.h"

namespace {

TEST(InterfaceIds, EveryIdentifierIsDistinct) {
    std::set<HqGuid> seen;
    for (int i = 0; i < kHqInterfaceIdCount; ++i) {
        // Inserting into a set reports false for a value already present, so a duplicate fails
        // here with the name of the later entry.
        EXPECT_TRUE(seen.insert(*kHqInterfaceIds[i].id).second) << kHqInterfaceIds[i].name;
    }
    // The unknown one, 30 wrapped host interfaces, the module's and servers' five, the
    // identifier and thread services, and the four services with identifiers of our own.
    EXPECT_EQ(kHqInterfaceIdCount, 1 + 30 + 5 + 2 + 4);
}

TEST(InterfaceIds, ConstantsMatchTheirTextForms) {
    const struct {
        const HqGuid* id;
        const char* text;
    } cases[] = {
        {&IID_IHqItem, "7FF2D6D5-5E28-4650-93ED-89FF257F9629"},
        {&IID_IHqVMapPacketTranslation, "BBCB6B90-9586-11D9-A3B8-000A956C2E10"},
        {&IID_IHqObject, "222986AB-FA71-4188-BFB3-EEB3D503AE6F"},
        {&IID_IHqTagDescription, "5582E0EE-D682-47BC-BF3D-FB14D59948C1"},
        {&IID_IHqSaver, "75AD8F36-5B69-413B-A77B-5A78D39AEF51"},
        {&IID_IHqIdentifierService, "B11826F1-A6BC-48B4-909B-5F6D01938327"},
    };
    // The text goes through the same parser that other code uses, so a digit mistyped in a
    // constant shows up as a mismatch.
    for (const auto& c : cases) {
        HqGuid parsed{};
        ASSERT_TRUE(HqGuidFromText(c.text, parsed)) << c.text;
        EXPECT_EQ(*c.id, parsed) << c.text;
    }
    HqGuid thread{};
    // The thread service is also looked up by text, so its text and its constant have to name the
    // same identifier.
    ASSERT_TRUE(HqGuidFromText(kThreadServiceIdText, thread));
    EXPECT_EQ(thread, IID_IHqThreadService);
}

TEST(InterfaceIds, NamesAreFoundByIdentifier) {
    EXPECT_STREQ(HqInterfaceName(IID_IHqMeshMap), "IHqMeshMap");
    EXPECT_STREQ(HqInterfaceName(IID_IHqUnknown), "IHqUnknown");
    HqGuid other = IID_IHqMeshMap;
    // One changed bit is enough to make the identifier unknown, and an unknown one gives null
    // rather than a placeholder name.
    other.data1 ^= 1;
    EXPECT_EQ(HqInterfaceName(other), nullptr);
}

// For "FACE" the characters are 0x46, 0x41, 0x43 and 0x45, read from the top byte down. The value
// is the same whatever the machine's byte order.
TEST(FourCC, FirstCharacterGoesToTheMostSignificantByte) {
    EXPECT_EQ(HqFourCC("FACE"), 0x46414345u);
    EXPECT_EQ(HqFourCC("MATR"), 0x4D415452u);
    EXPECT_EQ(HqFourCC("TXUV"), 0x54585556u);
    EXPECT_EQ(HqFourCC("MORF"), 0x4D4F5246u);
    EXPECT_EQ(HqFourCC("OPOS"), 0x4F504F53u);
    // A three-letter code is filled up with a space, 0x20, in the lowest byte.
    EXPECT_EQ(HqFourCC("CUE "), 0x43554520u);
}

} // namespace
