/*
 * Checks the registry of item types: the subtype test, the numeric codes and the channels that a
 * type takes over from its base. Most tests read the shared standard registry through indices
 * found by name, while the last one builds a small registry of its own. The subtype cases are a
 * table run through one parameterized test.
 */
#include "host/model/item_types.h"

#include <gtest/gtest.h>

#include <set>

namespace hqhost {
namespace {

struct TypeTestCase {
    const char* type;
    const char* base;
    bool expected;
};

// GoogleTest finds this overload through the argument's namespace and uses it to print the
// parameter; without it a failure would show the struct as raw bytes.
void PrintTo(const TypeTestCase& c, std::ostream* os) {
    *os << c.type << " is a " << c.base;
}

class ItemTypeTest : public testing::TestWithParam<TypeTestCase> {};

TEST_P(ItemTypeTest, TypeTestHoldsForTheTypeAndItsSubtypesOnly) {
    const ItemTypes& types = ItemTypes::Standard();
    const TypeTestCase& c = GetParam();
    EXPECT_EQ(types.IsA(types.Find(c.type), types.Find(c.base)), c.expected)
        << c.type << " is a " << c.base;
}

// The relation runs one way, so a pair such as polyRender and render appears in both directions
// with opposite answers. The last case passes on whatever the lookup gives for an unknown name,
// and the subtype test must then answer false.
INSTANTIATE_TEST_SUITE_P(Standard, ItemTypeTest,
                         testing::Values(TypeTestCase{"polyRender", "render", true},
                                         TypeTestCase{"render", "polyRender", false},
                                         TypeTestCase{"mesh", "locator", true},
                                         TypeTestCase{"meshInst", "mesh", false},
                                         TypeTestCase{"triSurf", "locator", true},
                                         TypeTestCase{"txtrLocator", "locator", true},
                                         TypeTestCase{"mask", "textureLayer", true},
                                         TypeTestCase{"imageMap", "textureLayer", true},
                                         TypeTestCase{"defaultShader", "textureLayer", true},
                                         TypeTestCase{"advancedMaterial", "mask", false},
                                         TypeTestCase{"videoStill", "textureLayer", false},
                                         TypeTestCase{"scene", "scene", true},
                                         TypeTestCase{"shaderFolder", "environment", false},
                                         TypeTestCase{"mesh", "nosuchtype", false}));

TEST(ItemTypes, CodesAreDistinctNonZeroAndFindTheirType) {
    const ItemTypes& types = ItemTypes::Standard();
    std::set<std::uint32_t> codes;
    for (std::size_t i = 0; i < types.Count(); ++i) {
        std::uint32_t code = types.Type(int(i)).code;
        EXPECT_NE(code, 0u);
        EXPECT_NE(code, i) << "a code must not be mistaken for an index";
        // Insertion fails for a code already in the set, which is how duplicates are found.
        EXPECT_TRUE(codes.insert(code).second);
        EXPECT_EQ(types.FindByCode(code), int(i));
        EXPECT_EQ(types.CodeOf(types.Type(int(i)).name), code);
    }
    EXPECT_EQ(types.CodeOf("nosuchtype"), 0u);
    EXPECT_EQ(types.FindByCode(0), -1);
    // Neighbouring numbers must not be taken for codes: one above the first type's code finds
    // nothing.
    EXPECT_EQ(types.FindByCode(types.Type(0).code + 1), -1);
}

TEST(ItemTypes, SubtypesInheritTheirParentsChannelsFirst) {
    const ItemTypes& types = ItemTypes::Standard();
    const ItemType& image = types.Type(types.Find("imageMap"));
    ASSERT_GE(image.channels.size(), 4u);
    EXPECT_EQ(image.channels[0].name, "enable");
    EXPECT_EQ(image.channels[1].name, "effect");
    // Inherited channels hold slots 0 and 1, so the type's own channels can start at 2 at the
    // earliest.
    EXPECT_GE(image.FindChannel("min"), 2);
    EXPECT_GE(image.FindChannel("max"), 2);
    EXPECT_EQ(image.FindChannel("ptag"), -1);
    EXPECT_EQ(std::get<std::int32_t>(image.channels[0].defaultValue), 1);
    const ItemType& mesh = types.Type(types.Find("mesh"));
    EXPECT_EQ(mesh.channels[std::size_t(mesh.FindChannel("mesh"))].kind, ChannelKind::Object);
}

TEST(ItemTypes, AddedTypesJoinTheTree) {
    // This registry starts without the standard types, so the base is added first and the subtype
    // then names it. The subtype adds no channels, which puts the inherited one at index 0.
    ItemTypes types;
    types.Add("layer", "", {{"opacity", ChannelKind::Float, 1.0}});
    int fancy = types.Add("fancy", "layer", {});
    EXPECT_TRUE(types.IsA(fancy, types.Find("layer")));
    EXPECT_EQ(types.Type(fancy).FindChannel("opacity"), 0);
}

} // namespace
} // namespace hqhost
