/*
 * Checks the scene: items created by type name, their parent tree, channel values kept per action,
 * ordered links in named graphs, tags, transforms and geometry. Items are referred to by index,
 * and most operations answer false or Scene::kNone instead of changing anything when an argument
 * does not fit. The tests build small scenes through a shared fixture and compare the lists of
 * children and links in order, since position matters. The last test takes a mark, adds items that
 * hang in the older ones in many ways, and removes them again.
 */
#include "host/model/scene.h"

#include "host/model/four_cc.h"

#include <gtest/gtest.h>

#include <string>

namespace hqhost {
namespace {

class SceneTest : public testing::Test {
protected:
    int Make(const char* type) { return scene.CreateItem(type); }
    // Goes from the item to its type and looks the name up there, because channel indices belong
    // to the type and not to the single item. An unknown name gives -1.
    int Channel(int item, const char* name) {
        return scene.Types().Type(scene.At(item).Type()).FindChannel(name);
    }

    Scene scene;
};

TEST_F(SceneTest, NewSceneHoldsARenderItemWithTheDefaultShaderAsOnlyChild) {
    scene.AddDefaultItems();
    ASSERT_EQ(scene.ItemCount(), 2u);
    const Item& render = scene.At(0);
    EXPECT_EQ(scene.Types().Type(render.Type()).name, "polyRender");
    EXPECT_EQ(render.Ident(), "polyRender000");
    ASSERT_EQ(render.Children().size(), 1u);
    EXPECT_TRUE(scene.IsA(render.Children()[0], scene.Types().Find("defaultShader")));
    EXPECT_EQ(scene.At(1).Parent(), 0);
    EXPECT_NE(scene.FindGraph("shadeLoc"), Scene::kNone);
}

// Each type has its own count, so the mask in between does not use up a mesh number. Renaming the
// first mesh to mesh002 takes the text the next mesh would get, and creation has to move on to
// mesh003.
TEST_F(SceneTest, IdentityTextsCountPerTypeAndStayUnique) {
    int a = Make("mesh"), b = Make("mask"), c = Make("mesh");
    EXPECT_EQ(scene.At(a).Ident(), "mesh000");
    EXPECT_EQ(scene.At(b).Ident(), "mask000");
    EXPECT_EQ(scene.At(c).Ident(), "mesh001");
    EXPECT_EQ(scene.FindIdent("mesh001"), c);
    EXPECT_TRUE(scene.SetIdent(a, "mesh002"));
    EXPECT_FALSE(scene.SetIdent(b, "mesh002"));
    EXPECT_EQ(scene.At(Make("mesh")).Ident(), "mesh003") << "a taken text is skipped";
    EXPECT_EQ(scene.CreateItem("nosuchtype"), Scene::kNone);
}

TEST_F(SceneTest, ChildrenAreInsertedAtTheirPositionOrAppended) {
    int parent = Make("polyRender");
    int a = Make("mask"), b = Make("mask"), c = Make("mask");
    ASSERT_TRUE(scene.SetParent(a, parent));
    // Inserting b at 0 gives b, a; inserting c at 1 then gives b, c, a.
    ASSERT_TRUE(scene.SetParent(b, parent, 0));
    ASSERT_TRUE(scene.SetParent(c, parent, 1));
    EXPECT_EQ(scene.At(parent).Children(), (std::vector<int>{b, c, a}));
    // Three children allow positions 0 to 3, where 3 appends; 4 would leave a gap.
    EXPECT_FALSE(scene.SetParent(Make("mask"), parent, 4)) << "past the end";
    // The position counts after the item has been taken out: b, c, a becomes c, a, and inserting
    // at 2 gives c, a, b.
    ASSERT_TRUE(scene.SetParent(b, parent, 2)) << "move within the same parent";
    EXPECT_EQ(scene.At(parent).Children(), (std::vector<int>{c, a, b}));
}

TEST_F(SceneTest, ReparentingMovesTheItemAndRefusesCycles) {
    int top = Make("mask"), mid = Make("mask"), low = Make("mask");
    ASSERT_TRUE(scene.SetParent(mid, top));
    ASSERT_TRUE(scene.SetParent(low, mid));
    // The item low hangs below mid, which hangs below top, so this would close a loop. The next
    // line tries the shortest loop, an item under itself.
    EXPECT_FALSE(scene.SetParent(top, low));
    EXPECT_FALSE(scene.SetParent(top, top));
    // The item must leave its old parent's list as it joins the new one; otherwise it would be a
    // child in two places.
    ASSERT_TRUE(scene.SetParent(low, top));
    EXPECT_TRUE(scene.At(mid).Children().empty());
    EXPECT_EQ(scene.At(top).Children(), (std::vector<int>{mid, low}));
    // A parent of Scene::kNone moves the item to the top level and counts as a success.
    ASSERT_TRUE(scene.SetParent(low, Scene::kNone));
    EXPECT_EQ(scene.At(low).Parent(), Scene::kNone);
}

struct FallbackCase {
    const char* name;
    const char* written; // action written, or null
    const char* read;
    double expected;
};

void PrintTo(const FallbackCase& c, std::ostream* os) {
    *os << c.name;
}

class ChannelFallbackTest : public testing::TestWithParam<FallbackCase> {};

// The channel's default is 1.0 and each write stores 0.5, so the value read tells which source
// answered. A read falls back from its own action to setup and then to the default, but not from
// setup to edit or from one other action to another.
TEST_P(ChannelFallbackTest, ReadGivesTheActionThenSetupThenTheDefault) {
    Scene scene;
    int map = scene.CreateItem("imageMap");
    int max = scene.Types().Type(scene.At(map).Type()).FindChannel("max");
    const FallbackCase& c = GetParam();
    if (c.written) {
        ASSERT_TRUE(scene.Write(map, scene.Action(c.written), max, 0.5));
    }
    auto value = scene.Read(map, scene.Action(c.read), max);
    EXPECT_EQ(std::get<double>(value), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Actions, ChannelFallbackTest,
                         testing::Values(FallbackCase{"NothingWritten", nullptr, "edit", 1.0},
                                         FallbackCase{"SetupReadThroughEdit", "setup", "edit", 0.5},
                                         FallbackCase{"EditReadThroughEdit", "edit", "edit", 0.5},
                                         FallbackCase{"EditNotSeenInSetup", "edit", "setup", 1.0},
                                         FallbackCase{"OtherActionNotSeen", "anim", "edit", 1.0}),
                         [](const testing::TestParamInfo<FallbackCase>& param) {
                             // GoogleTest puts this text into the test's name, so each case name
                             // must be unique and made of letters, digits or underscores only.
                             return std::string(param.param.name);
                         });

TEST_F(SceneTest, EvaluationPrefersEditOverSetup) {
    int map = Make("imageMap");
    int min = Channel(map, "min");
    // Action 0 is written first and evaluation shows it; the later write to edit must then hide
    // it.
    ASSERT_TRUE(scene.Write(map, 0, min, -0.25));
    EXPECT_EQ(std::get<double>(scene.Evaluate(map, min)), -0.25);
    ASSERT_TRUE(scene.Write(map, scene.Action("edit"), min, -0.5));
    EXPECT_EQ(std::get<double>(scene.Evaluate(map, min)), -0.5);
}

TEST_F(SceneTest, WritesOfTheWrongKindAreRefused) {
    int locator = Make("txtrLocator");
    int proj = Channel(locator, "projType"), uv = Channel(locator, "uvMap");
    // Values are not converted: a whole number given as a double, or as text, is refused for an
    // integer channel. The other refusals are an integer for a channel of another kind, a channel
    // index the type does not have, and an integer for an object channel.
    EXPECT_FALSE(scene.Write(locator, 0, proj, 6.0));
    EXPECT_FALSE(scene.Write(locator, 0, proj, std::string("6")));
    EXPECT_FALSE(scene.Write(locator, 0, uv, std::int32_t(6)));
    EXPECT_FALSE(scene.Write(locator, 0, 99, std::int32_t(6)));
    EXPECT_TRUE(scene.Write(locator, 0, proj, std::int32_t(6)));
    int mesh = Make("mesh");
    EXPECT_FALSE(scene.Write(mesh, 0, Channel(mesh, "mesh"), std::int32_t(0)));
}

TEST_F(SceneTest, SettingAnImageReplacesOnlyTheClipLink) {
    int layer = Make("imageMap"), locator = Make("txtrLocator");
    int first = scene.CreateImageClip("a.png"), second = scene.CreateImageClip("b.png");
    int graph = scene.FindGraph("shadeLoc");
    ASSERT_TRUE(scene.SetImage(layer, first));
    ASSERT_TRUE(scene.AddLink(graph, layer, locator));
    // The second clip takes the place of the first, in front of the locator. Adding it at the end,
    // or clearing the whole list, would break the order or lose the locator.
    ASSERT_TRUE(scene.SetImage(layer, second));
    EXPECT_EQ(scene.At(layer).Links(graph), (std::vector<int>{second, locator}));
    EXPECT_EQ(scene.Image(layer), second);
    int filename = Channel(second, "filename");
    EXPECT_EQ(std::get<std::string>(scene.Read(second, 0, filename)), "b.png");
    ASSERT_TRUE(scene.SetEffect(layer, "diffColor"));
    EXPECT_EQ(
        std::get<std::string>(scene.Read(layer, scene.Action("edit"), Channel(layer, "effect"))),
        "diffColor");
}

TEST_F(SceneTest, LinksAreOrderedAndReadBothWays) {
    int layer = Make("imageMap"), a = Make("txtrLocator"), b = Make("txtrLocator");
    int graph = scene.FindGraph("shadeLoc");
    ASSERT_TRUE(scene.AddLink(graph, layer, a));
    ASSERT_TRUE(scene.AddLink(graph, layer, b));
    ASSERT_TRUE(scene.AddLink(graph, b, a));
    EXPECT_EQ(scene.At(layer).Links(graph), (std::vector<int>{a, b}));
    // Reverse links list the items that point at this one. They are gathered from the same links,
    // so deleting one forward link changes both views.
    EXPECT_EQ(scene.ReverseLinks(graph, a), (std::vector<int>{layer, b}));
    ASSERT_TRUE(scene.DeleteLink(graph, layer, a));
    EXPECT_FALSE(scene.DeleteLink(graph, layer, a));
    EXPECT_EQ(scene.At(layer).Links(graph), (std::vector<int>{b}));
    // The call also creates the graph "other", which the next line looks up; one past its index
    // names no graph. The layer was never linked in it, so its list is empty.
    EXPECT_FALSE(scene.AddLink(scene.AddGraph("other") + 1, layer, a)) << "no such graph";
    EXPECT_TRUE(scene.At(layer).Links(scene.FindGraph("other")).empty());
}

TEST_F(SceneTest, ChannelLinksNeedChannelsTheItemsHave) {
    int from = Make("imageMap"), to = Make("txtrLocator");
    int graph = scene.FindGraph("shadeLoc");
    EXPECT_TRUE(
        scene.AddChannelLink({graph, from, Channel(from, "max"), to, Channel(to, "projType")}));
    // The first refusal is for a source channel that does not exist, the second for a target item
    // that does not exist. Neither may leave a link behind, so the count stays at 1.
    EXPECT_FALSE(scene.AddChannelLink({graph, from, 99, to, 0}));
    EXPECT_FALSE(scene.AddChannelLink({graph, from, 0, 99, 0}));
    EXPECT_EQ(scene.ChannelLinks().size(), 1u);
}

TEST_F(SceneTest, RemovingAnImageOrATagLeavesTheRest) {
    int layer = Make("imageMap"), locator = Make("txtrLocator");
    int graph = scene.FindGraph("shadeLoc");
    ASSERT_TRUE(scene.AddLink(graph, layer, locator));
    ASSERT_TRUE(scene.SetImage(layer, scene.CreateImageClip("a.png")));
    // The clip is linked in the same graph as the locator, so the removal has to pick it out and
    // leave the other link. A second call finds no clip and answers false.
    ASSERT_TRUE(scene.RemoveImage(layer));
    EXPECT_FALSE(scene.RemoveImage(layer));
    EXPECT_EQ(scene.At(layer).Links(graph), (std::vector<int>{locator}));
    scene.SetTag(layer, Code4("MATR"), "a");
    scene.SetTag(layer, Code4("PART"), "b");
    EXPECT_TRUE(scene.RemoveTag(layer, Code4("MATR")));
    EXPECT_FALSE(scene.RemoveTag(layer, Code4("MATR")));
    ASSERT_EQ(scene.At(layer).Tags().size(), 1u);
    EXPECT_EQ(scene.At(layer).Tags()[0].second, "b");
}

TEST(SceneWithoutShadeLoc, HasNoGraphAndTakesNoImage) {
    // The second argument leaves out the shadeLoc graph. Images hang on links in that graph, so
    // without it setting one fails and reading gives none.
    Scene scene(ItemTypes::Standard(), false);
    int layer = scene.CreateItem("imageMap");
    EXPECT_EQ(scene.FindGraph("shadeLoc"), Scene::kNone);
    EXPECT_FALSE(scene.SetImage(layer, scene.CreateImageClip("a.png")));
    EXPECT_EQ(scene.Image(layer), Scene::kNone);
}

TEST_F(SceneTest, TypeQueriesCountSubtypesInCreationOrder) {
    scene.AddDefaultItems();
    int poly = Make("polyRender");
    int render = scene.Types().Find("render");
    // Asking for the base type counts both polyRender items, the default one and the one made
    // here. The single textureLayer found below is the default shader, a subtype.
    EXPECT_EQ(scene.CountOfType(render), 2u);
    EXPECT_EQ(scene.NthOfType(render, 1), poly);
    EXPECT_EQ(scene.NthOfType(render, 2), Scene::kNone);
    EXPECT_EQ(scene.CountOfType(scene.Types().Find("textureLayer")), 1u);
}

TEST_F(SceneTest, TagsAreReplacedByCode) {
    int folder = Make("shaderFolder");
    // Codes are four characters long, so the trailing space is part of this one. The second call
    // replaces the text instead of adding another entry.
    scene.SetTag(folder, Code4("CUE "), "x");
    scene.SetTag(folder, Code4("CUE "), "envShaders");
    ASSERT_NE(scene.At(folder).Tag(Code4("CUE ")), nullptr);
    EXPECT_EQ(*scene.At(folder).Tag(Code4("CUE ")), "envShaders");
    EXPECT_EQ(scene.At(folder).Tags().size(), 1u);
    EXPECT_EQ(scene.At(folder).Tag(Code4("MATR")), nullptr);
}

TEST_F(SceneTest, MeshItemsOwnGeometryAndLocatorsATransform) {
    int mesh = Make("mesh"), surf = Make("triSurf"), mask = Make("mask");
    EXPECT_NE(scene.At(mesh).GetMesh(), nullptr);
    EXPECT_NE(scene.At(surf).Surface(), nullptr);
    EXPECT_EQ(scene.At(mask).GetMesh(), nullptr);
    EXPECT_TRUE(scene.At(mesh).IsLocator());
    EXPECT_FALSE(scene.At(mask).IsLocator());
    Transform moved;
    moved.position = {1, 2, 3};
    // The item has no parent, so its world transform is the one just set.
    scene.SetTransform(mesh, moved);
    EXPECT_EQ(scene.At(mesh).WorldTransform().position[2], 3.0);
}

// Everything that hangs items together, as text, so that two states of a scene compare whole.
std::string Structure(const Scene& scene) {
    // Channel values, tags, transforms and the channel numbers of channel links are left out, so
    // equal texts say nothing about those.
    std::string text;
    for (std::size_t i = 0; i < scene.ItemCount(); ++i) {
        const Item& item = scene.At(int(i));
        text += std::to_string(i) + " " + item.Ident() + " parent " +
                std::to_string(item.Parent()) + " source " + std::to_string(item.Source()) +
                " children";
        for (int child : item.Children()) {
            text += " " + std::to_string(child);
        }
        for (const auto& [graph, targets] : item.AllLinks()) {
            // The graph's name is printed even when its list has no targets, so an empty list left
            // behind after a removal would show as a difference.
            text += " | " + scene.GraphName(graph) + ":";
            for (int target : targets) {
                text += " " + std::to_string(target);
            }
        }
        text += "\n";
    }
    for (const ChannelLink& link : scene.ChannelLinks()) {
        text += "channel link " + std::to_string(link.fromItem) + " -> " +
                std::to_string(link.toItem) + "\n";
    }
    text += "selected";
    // The selection is written in its own order, so the same items in another order compare as
    // different.
    for (int item : scene.GetSelection().items) {
        text += " " + std::to_string(item);
    }
    return text;
}

// A load that failed part-way is taken out again: every way its items hang in the older ones
// (a child placed in front of older children, an older item moved under a new one, links and
// channel links either way, the selection, an instance's source) goes with them, and the next
// items get the identity texts they would have got.
TEST_F(SceneTest, RemovingTheItemsSinceAMarkLeavesTheSceneAsItWasAtTheMark) {
    scene.AddDefaultItems();
    // The render item is the first of the default items, which gives it index 0.
    const int render = 0;
    const int graph = scene.FindGraph("shadeLoc");
    const int other = scene.AddGraph("other");
    const int oldMask = Make("mask"), oldMesh = Make("mesh"), instance = Make("meshInst");
    // Position 0 puts the mask in front of the default shader, so the order of the children is
    // part of what must come back.
    ASSERT_TRUE(scene.SetParent(oldMask, render, 0));
    ASSERT_TRUE(scene.AddLink(graph, oldMask, oldMesh));
    ASSERT_TRUE(scene.AddChannelLink({graph, oldMask, 0, oldMesh, 0}));
    scene.SetSource(instance, oldMesh);
    scene.GetSelection().items = {oldMesh};
    const std::string atMark = Structure(scene);
    // Five items exist here, with indices 0 to 4. The three made next get 5 to 7 and are the ones
    // to go.
    const SceneMark mark = scene.Mark();

    const int newMask = Make("mask"), newMesh = Make("mesh"), folder = Make("shaderFolder");
    ASSERT_TRUE(scene.SetParent(newMask, render, 0));
    ASSERT_TRUE(scene.SetParent(oldMask, folder));
    ASSERT_TRUE(scene.AddLink(graph, newMask, newMesh));
    ASSERT_TRUE(scene.AddLink(graph, oldMask, newMesh));
    // This is the older mesh's first link in the second graph, so the removal has to look through
    // all graphs and not only shadeLoc.
    ASSERT_TRUE(scene.AddLink(other, oldMesh, newMesh));
    ASSERT_TRUE(scene.AddLink(graph, newMask, oldMesh));
    ASSERT_TRUE(scene.AddChannelLink({graph, oldMask, 0, newMesh, 0}));
    ASSERT_TRUE(scene.AddChannelLink({graph, newMask, 0, oldMesh, 0}));
    scene.SetSource(instance, newMesh);
    // Only the older mesh may remain selected, although it stands between two items that are
    // removed.
    scene.GetSelection().items = {newMesh, oldMesh, newMask};

    EXPECT_EQ(scene.RemoveItemsSince(mark), 3u);
    EXPECT_EQ(scene.ItemCount(), mark.items);
    // What was changed in the older items is not undone, only unhooked from what went: the
    // mask moved under the removed folder is left at the top, the instance without a source.
    EXPECT_EQ(scene.At(oldMask).Parent(), Scene::kNone);
    EXPECT_EQ(scene.At(instance).Source(), Scene::kNone);
    // The two changes made to older items are put back by hand, so that the rest of the text can
    // be compared with the one taken at the mark.
    ASSERT_TRUE(scene.SetParent(oldMask, render, 0));
    scene.SetSource(instance, oldMesh);
    EXPECT_EQ(Structure(scene), atMark);
    EXPECT_EQ(scene.FindIdent("mesh001"), Scene::kNone);
    // The removed mesh had this text. Getting it again shows that the per-type count went back
    // too, not only that the text became free.
    EXPECT_EQ(scene.At(Make("mesh")).Ident(), "mesh001");
    EXPECT_EQ(scene.At(Make("shaderFolder")).Ident(), "shaderFolder000");
    // A mark taken just now has no items after it, so nothing is removed.
    EXPECT_EQ(scene.RemoveItemsSince(scene.Mark()), 0u);
}

} // namespace
} // namespace hqhost
