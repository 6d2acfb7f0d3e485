/*
 * Fills the model's selection directly and reads it back the way a plug-in does: a type name
 * becomes a code, the code gives a count, packets and a translation object, and the translation
 * turns a packet into an item or a map's type and name. Packets are not released, whereas
 * translations and the items they give are. TearDown checks that no reference is left over.
 */
#include "facade_test_support.h"

#include "host/model/four_cc.h"

#include "common/object/hq_selection_interfaces.h"

#include <gtest/gtest.h>

namespace hqhost {
namespace {

class SelectionFacadeTest : public testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(host.LeakReport(), "");
        EXPECT_EQ(host.Errors(), "");
    }
    const vt_IHqSelectionService& S() { return Vt<vt_IHqSelectionService>(service); }
    // Must use EXPECT because it returns a value, so a failed lookup is reported and the test goes
    // on.
    std::uint32_t Type(const char* name) {
        std::uint32_t type = 0;
        EXPECT_EQ(S().LookupType(service, name, &type), ResultOk);
        return type;
    }

    HostSession host;
    Scene& scene = host.NewScene();
    void* service = host.Service(IID_IHqSelectionService);
};

TEST_F(SelectionFacadeTest, SelectedItemsTranslateOldestFirst) {
    int mesh = scene.CreateItem("mesh");
    // Item 0 is older than the mesh but is placed second, so the expected order follows the
    // selection and not the order of creation.
    scene.GetSelection().items = {mesh, 0};
    std::uint32_t type = Type("item"), count = 0;
    ASSERT_EQ(S().Count(service, type, &count), ResultOk);
    EXPECT_EQ(count, 2u);
    void* translation = nullptr;
    ASSERT_EQ(S().Translation(service, type, &translation), ResultOk);
    for (std::uint32_t i = 0; i < 2; ++i) {
        void* packet = nullptr;
        ASSERT_EQ(S().ByIndex(service, type, i, &packet), ResultOk);
        void* item = nullptr;
        ASSERT_EQ(Vt<vt_IHqItemPacketTranslation>(translation).Item(translation, packet, &item),
                  ResultOk);
        EXPECT_EQ(host.ItemIndex(scene, item), scene.GetSelection().items[i]);
        HqRelease(item);
    }
    void* packet = nullptr;
    // With two entries, index 2 is the first past the end.
    EXPECT_EQ(S().ByIndex(service, type, 2, &packet), ResultOutOfBounds);
    HqRelease(translation);
}

TEST_F(SelectionFacadeTest, PickedMapsGiveTheirTypeAndName) {
    scene.GetSelection().vmaps = {{Code4("MORF"), "Smile"}, {Code4("TXUV"), "Texture"}};
    std::uint32_t type = Type("vmap");
    void* translation = nullptr;
    ASSERT_EQ(S().Translation(service, type, &translation), ResultOk);
    void* packet = nullptr;
    // Index 1 is the second map, so the answers must be those of TXUV and not of MORF.
    ASSERT_EQ(S().ByIndex(service, type, 1, &packet), ResultOk);
    const auto& vt = Vt<vt_IHqVMapPacketTranslation>(translation);
    std::uint32_t mapType = 0;
    const char* name = nullptr;
    ASSERT_EQ(vt.MapType(translation, packet, &mapType), ResultOk);
    ASSERT_EQ(vt.MapName(translation, packet, &name), ResultOk);
    EXPECT_EQ(mapType, Code4("TXUV"));
    EXPECT_STREQ(name, "Texture");
    // A pointer that is no packet is refused with ResultFailed.
    int notAPacket = 0;
    EXPECT_EQ(vt.MapType(translation, &notAPacket, &mapType), ResultFailed);
    HqRelease(translation);
}

TEST_F(SelectionFacadeTest, UnknownSelectionTypesAreRefused) {
    std::uint32_t type = 1;
    EXPECT_EQ(S().LookupType(service, "polygon", &type), ResultNotFound);
    std::uint32_t count = 0;
    EXPECT_EQ(S().Count(service, 0x1234, &count), ResultNotFound);
}

} // namespace
} // namespace hqhost
