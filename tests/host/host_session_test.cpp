/*
 * Checks what a HostSession itself provides: reference counts as the plug-in sees them, the
 * current scene behind the selection service, scene subsets and the text of the log. Each test
 * builds its own session, so no state passes from one to the next, and the leak check is called by
 * hand where it matters.
 */
#include "host/host_session.h"
#include "tests/host/facade/facade_test_support.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_log_interfaces.h"
#include "common/object/hq_scene_interfaces.h"
#include "common/object/hq_selection_interfaces.h"

#include <gtest/gtest.h>

namespace hqhost {
namespace {

TEST(HostSession, BorrowedPointersCarryNoReferenceOfTheCaller) {
    HostSession host;
    Scene& scene = host.NewScene();
    // Zero means a host object on which the plug-in holds no reference; -1, further down, means
    // the pointer is no host object at all.
    EXPECT_EQ(host.PluginReferences(host.Context()), 0);
    EXPECT_EQ(host.PluginReferences(host.Service(IID_IHqSceneService)), 0);
    EXPECT_EQ(host.PluginReferences(host.SceneObject(scene)), 0);
    EXPECT_EQ(host.PluginReferences(host.ItemObject(scene, 0)), 0);
    int notAHostObject = 0;
    EXPECT_EQ(host.PluginReferences(&notAHostObject), -1);
    EXPECT_EQ(host.LeakReport(), "");
}

TEST(HostSession, TheSelectionServiceAnswersForTheCurrentScene) {
    HostSession host;
    Scene& first = host.NewScene();
    first.GetSelection().items = {0, 1};
    Scene& second = host.NewScene();
    // Fetched once and kept: after SetCurrentScene the same pointer answers for the other scene.
    void* service = host.Service(IID_IHqSelectionService);
    std::uint32_t type = 0, count = 0;
    Vt<vt_IHqSelectionService>(service).LookupType(service, "item", &type);
    Vt<vt_IHqSelectionService>(service).Count(service, type, &count);
    EXPECT_EQ(count, 0u) << "the newest scene is current";
    host.SetCurrentScene(first);
    Vt<vt_IHqSelectionService>(service).Count(service, type, &count);
    EXPECT_EQ(count, 2u);
    EXPECT_NE(&first, &second);
}

TEST(HostSession, ASubsetListsItsItemsAndItsScene) {
    HostSession host;
    Scene& scene = host.NewScene();
    int mesh = scene.CreateItem("mesh");
    void* subset = host.NewSubset(scene, {mesh});
    void* items = nullptr;
    ASSERT_EQ(Vt<vt_IHqSceneSubset>(subset).Items(subset, &items), ResultOk);
    const auto& vt = Vt<vt_IHqItemCollection>(items);
    EXPECT_EQ(vt.Contains(items, host.ItemObject(scene, mesh)), ResultOk);
    // An item outside the subset is answered with ResultNoValue, not with an error.
    EXPECT_EQ(vt.Contains(items, host.ItemObject(scene, 0)), ResultNoValue);
    void* owner = nullptr;
    ASSERT_EQ(Vt<vt_IHqSceneSubset>(subset).Scene(subset, &owner), ResultOk);
    EXPECT_EQ(owner, host.SceneObject(scene));
    // Owner equals the borrowed scene pointer but carries a reference. The subset is not released,
    // and the report is still empty, so NewSubset lends its pointer.
    HqRelease(owner);
    HqRelease(items);
    EXPECT_EQ(host.LeakReport(), "");
}

TEST(HostSession, LogTextShowsEntriesWithTheirChildrenIndented) {
    HostSession host;
    LogBook& book = host.App().Logs();
    std::size_t log = book.FindLog("io-status");
    // The number is the entry's level: 2 is printed as "error" and 1 as "info".
    std::size_t error = book.NewEntry(2, "tesk ZBrush: load/save error");
    book.AddChild(error, book.NewEntry(1, "Saver failed with unknown error."));
    // Only the parent is added to the log; the child is printed through it, indented by two
    // spaces.
    book.AddToLog(log, error);
    EXPECT_EQ(host.LogText(),
              "error: tesk ZBrush: load/save error\n  info: Saver failed with unknown error.\n");
    // An unknown log name gives empty text.
    EXPECT_EQ(host.LogText("nosuch"), "");
}

} // namespace
} // namespace hqhost
