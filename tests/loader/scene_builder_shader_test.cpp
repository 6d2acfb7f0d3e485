// Shader tree building: material groups and image maps with their clips and texture locators,
// and where each placement puts them.
#include "common/loader/scene_builder.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/loader/builder_fixture.h"

namespace {

using hqhost::ChannelValue;
using hqhost::Scene;

// Builds materials and image maps through scripted loads and checks the items, parents, channels
// and links they leave in the host's scene. The scripts run inside Build and hand out builder
// indices, which count the items the builder has registered; the checks afterwards use the scene's
// own item numbers, found by type. The two must not be mixed. The fixture writes one small image
// file for its tests, and the session in the base class has to exist before that file can be
// written. Switches and faults set on the host are reset after each load.
class SceneBuilderShaderTest : public BuilderTest {
protected:
    SceneBuilderShaderTest() : image(session.File("skin.png", {0x89, 'P', 'N', 'G'})) {}

    // The children's types in the order the parent holds them, so a comparison checks placement as
    // well as presence.
    std::vector<std::string> ChildTypes(const Scene& scene, int parent) {
        std::vector<std::string> types;
        for (int child : scene.At(parent).Children()) {
            types.push_back(TypeName(scene, child));
        }
        return types;
    }

    // What the item links to in the shadeLoc graph, in link order. For an image map these are its
    // clip and its texture locator.
    std::vector<int> ShadeLinks(const Scene& scene, int item) {
        return scene.At(item).Links(scene.FindGraph("shadeLoc"));
    }

    std::string image;
};

// The whole sequence of a material with one image map on a new scene, with the clip made and with
// each way the host may decline it.
TEST_F(SceneBuilderShaderTest, MaterialWithAnImageMapOnANewScene) {
    struct Case {
        const char* name;
        hqresult clipFailure;
        bool missingFile;
    };
    // A clip failure of 0 lets the host make the clip. The other three rows stop it in different
    // ways, and the load has to succeed in all of them.
    const Case cases[] = {{"clip made", 0, false},
                          {"file the host cannot open", 0, true},
                          {"host answers not found", ResultNotFound, false},
                          {"host answers image unavailable", ResultImageUnavailable, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.host.switches.imageClipFailure = c.clipFailure;
        const bool clipMade = c.clipFailure == 0 && !c.missingFile;
        // Nothing is written under the name gone.png, so the path is well formed but there is no
        // file for the host to open.
        const std::string file = c.missingFile ? session.files.Path("gone.png") : image;
        Scene& scene = NewScene();
        std::uint32_t mask = 0, layer = 0, current = 0, count = 0;
        EXPECT_EQ(Build(scene,
                        [&](ScriptedLoader& l) {
                            mask = l.AddMaterial("Skin", CHqSceneBuilder::kPlaceUnderRender,
                                                 "advancedMaterial");
                            layer = l.AddImageMap(file.c_str(), "diffColor", "Texture",
                                                  CHqSceneBuilder::kPlaceInGroup);
                            current = l.Builder()->CurrentIndex();
                            count = l.Builder()->ItemCount();
                        }),
                  ResultOk);
        // The switch belongs to the session's host, so it is put back at once and does not reach
        // into the next case.
        session.host.switches.imageClipFailure = 0;
        // AddMaterial answers the mask and not the material inside it. The render item is 0, the
        // mask 1, the material 2 and the layer 3.
        EXPECT_EQ(mask, 1u);
        EXPECT_EQ(layer, 3u);
        EXPECT_EQ(current, 3u) << "the image map is current";
        // With a clip the layer is followed by clip 4 and locator 5, which makes six items;
        // without one the locator moves up to 4 and the count is five. The layer is current again
        // in both cases although other items were made after it.
        EXPECT_EQ(count, clipMade ? 6u : 5u) << "render, mask, material, layer, [clip,] locator";

        const int render = NthItemOfType(scene, "polyRender");
        const int maskItem = NthItemOfType(scene, "mask");
        const int material = NthItemOfType(scene, "advancedMaterial");
        const int layerItem = NthItemOfType(scene, "imageMap");
        const int locator = NthItemOfType(scene, "txtrLocator");
        ASSERT_NE(locator, Scene::kNone);
        // The mask stands before the default shader, not behind it where simply adding a child
        // would put it.
        EXPECT_EQ(ChildTypes(scene, render), (std::vector<std::string>{"mask", "defaultShader"}));
        EXPECT_EQ(scene.At(maskItem).Children(), (std::vector<int>{material, layerItem}));
        EXPECT_EQ(SetupValue(scene, maskItem, "ptag"), ChannelValue(std::string("Skin")));
        EXPECT_EQ(SetupValue(scene, layerItem, "effect"), ChannelValue(std::string("diffColor")));
        EXPECT_EQ(SetupValue(scene, locator, "uvMap"), ChannelValue(std::string("Texture")));
        EXPECT_EQ(SetupValue(scene, locator, "projType"), ChannelValue(std::int32_t(6)));
        const int clip = scene.Image(layerItem);
        if (clipMade) {
            ASSERT_NE(clip, Scene::kNone);
            EXPECT_EQ(SetupValue(scene, clip, "filename"), ChannelValue(file));
            // The clip is linked before the locator, and the comparison depends on that order.
            EXPECT_EQ(ShadeLinks(scene, layerItem), (std::vector<int>{clip, locator}));
        } else {
            // A declined clip costs the layer its image only. The layer, its effect and its
            // locator are still made.
            EXPECT_EQ(clip, Scene::kNone);
            EXPECT_TRUE(ItemsOfType(scene, "videoStill").empty());
            EXPECT_EQ(ShadeLinks(scene, layerItem), std::vector<int>{locator});
        }
    }
}

TEST_F(SceneBuilderShaderTest, EveryLayerUnderTheRenderItemGoesWhereTheDefaultShaderStood) {
    struct Case {
        std::vector<const char*> children;
        std::vector<std::string> expected;
    };
    // The place is found once and then kept. In the second row the default shader stands at 2: A
    // goes to 2 and pushes it to 3, then B goes to 2 as well and pushes A to 3. Looking the shader
    // up again for B would give A, B instead. With no children the place is 0, and B again ends up
    // before A.
    const Case cases[] = {
        {{"defaultShader"}, {"B", "A", "defaultShader"}},
        {{"mask", "mask", "defaultShader"}, {"old", "old", "B", "A", "defaultShader"}},
        {{}, {"B", "A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children.size());
        Scene& scene = NewScene(false);
        // The test makes the render item itself, so that it alone decides which children are there
        // before the load.
        const int render = scene.CreateItem("polyRender");
        for (const char* type : c.children) {
            const int child = scene.CreateItem(type);
            ASSERT_TRUE(scene.SetParent(child, render));
            if (std::string(type) == "mask") {
                // The tag marks the masks that were there before, so the order read below can tell
                // them from A and B.
                ASSERT_TRUE(scene.WriteSetup(child, "ptag", std::string("old")));
            }
        }
        EXPECT_EQ(
            Build(scene,
                  [](ScriptedLoader& l) {
                      l.AddMaterial("A", CHqSceneBuilder::kPlaceUnderRender, "advancedMaterial");
                      l.AddMaterial("B", CHqSceneBuilder::kPlaceUnderRender, "advancedMaterial");
                  }),
            ResultOk);
        std::vector<std::string> order;
        for (int child : scene.At(render).Children()) {
            // All masks share one type, so they are listed by their tag; other children are listed
            // by type.
            order.push_back(TypeName(scene, child) == "mask"
                                ? std::get<std::string>(SetupValue(scene, child, "ptag"))
                                : TypeName(scene, child));
        }
        EXPECT_EQ(order, c.expected);
    }
}

TEST_F(SceneBuilderShaderTest, GroupPlacementBeforeAnyGroupFailsWithNotFound) {
    for (bool material : {true, false}) {
        SCOPED_TRACE(material ? "AddMaterial" : "AddImageMap");
        Scene& scene = NewScene();
        const std::size_t before = scene.ItemCount();
        EXPECT_EQ(Build(scene,
                        [&](ScriptedLoader& l) {
                            if (material) {
                                l.AddMaterial("A", CHqSceneBuilder::kPlaceInGroup,
                                              "advancedMaterial");
                            } else {
                                l.AddImageMap(image.c_str(), "diffColor", "Texture", 1);
                            }
                        }),
                  ResultNotFound);
        // The missing group is noticed before anything is made, so a refused call leaves no stray
        // item behind.
        EXPECT_EQ(scene.ItemCount(), before);
    }
}

TEST_F(SceneBuilderShaderTest, ImageMapWithoutUvMapNameHasNoTextureLocator) {
    Scene& scene = NewScene();
    EXPECT_EQ(Build(scene,
                    [&](ScriptedLoader& l) {
                        l.AddMaterial("A", CHqSceneBuilder::kPlaceUnderRender, "advancedMaterial");
                        l.AddImageMap(image.c_str(), "normal", nullptr,
                                      CHqSceneBuilder::kPlaceInGroup);
                    }),
              ResultOk);
    EXPECT_TRUE(ItemsOfType(scene, "txtrLocator").empty());
    const int layer = NthItemOfType(scene, "imageMap");
    // The clip is the layer's only link; without a UV map name there is nothing for a locator to
    // hold.
    EXPECT_EQ(ShadeLinks(scene, layer), std::vector<int>{scene.Image(layer)});
}

TEST_F(SceneBuilderShaderTest, EnvironmentPlacementMakesTheFolderTheCurrentGroup) {
    Scene& scene = NewScene();
    EXPECT_EQ(Build(scene,
                    [&](ScriptedLoader& l) {
                        l.AddImageMap(image.c_str(), "diffColor", nullptr,
                                      CHqSceneBuilder::kPlaceInEnvironment);
                        // No material was added, so the only group this can land in is the folder
                        // made by the call before.
                        l.AddImageMap(image.c_str(), "normal", nullptr,
                                      CHqSceneBuilder::kPlaceInGroup);
                    }),
              ResultOk);
    const std::vector<int> folders = ItemsOfType(scene, "shaderFolder");
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(ChildTypes(scene, folders[0]), (std::vector<std::string>{"imageMap", "imageMap"}));
    // The second child is the second image map, which shows that it was put after the first.
    EXPECT_EQ(SetupValue(scene, scene.At(folders[0]).Children()[1], "effect"),
              ChannelValue(std::string("normal")));
}

TEST_F(SceneBuilderShaderTest, TextureLocatorLinkedFromTheLayerIsReused) {
    Scene& scene = NewScene();
    // Made directly in the scene, so the builder has no index for it until it comes across the
    // link.
    const int loose = scene.CreateItem("txtrLocator");
    std::uint32_t made = 0, again = 0, linked = 0, notALayer = 0, count = 0;
    EXPECT_EQ(Build(scene,
                    [&](ScriptedLoader& l) {
                        l.AddMaterial("A", CHqSceneBuilder::kPlaceUnderRender, "advancedMaterial");
                        l.AddImageMap(image.c_str(), "diffColor", "Texture", 0);
                        // The locator is the last item AddImageMap makes, so its index is one less
                        // than the count.
                        made = l.Builder()->ItemCount() - 1;
                        again = l.Builder()->FindTextureLocator();
                        // A second layer whose locator the scene links but the builder has not
                        // seen yet.
                        l.SelectItem(l.FindSpecialItem(CHqSceneBuilder::kCurrentGroup));
                        // Without a UV map name the builder makes no locator, which leaves this
                        // layer free for the loose one.
                        l.AddImageMap(image.c_str(), "normal", nullptr, 0);
                        EXPECT_TRUE(scene.AddLink(scene.FindGraph("shadeLoc"),
                                                  NthItemOfType(scene, "imageMap", 1), loose));
                        // Taken before the search: a newly registered item gets the old count as
                        // its index, so equality below shows that exactly this item was added to
                        // the list.
                        count = l.Builder()->ItemCount();
                        // The layer links to its clip too, so the search has to pass over a link
                        // that is not a texture locator.
                        linked = l.Builder()->FindTextureLocator();
                        // Item 0 is the render item. It is not a layer, so the search must answer
                        // kNoItem and must not make a locator for it.
                        l.SelectItem(0);
                        notALayer = l.Builder()->FindTextureLocator();
                    }),
              ResultOk);
    EXPECT_EQ(again, made);
    EXPECT_EQ(linked, count) << "registered, not made";
    EXPECT_EQ(notALayer, CHqSceneBuilder::kNoItem);
    // One locator made for the first layer and the loose one. A third would mean that a search had
    // made a new one.
    EXPECT_EQ(ItemsOfType(scene, "txtrLocator").size(), 2u);
}

TEST_F(SceneBuilderShaderTest, HostRefusalEndsTheLoadWithItsCodeAndKeepsTheItemsMade) {
    const char* const operations[] = {
        "Texture.SetEffect", "Texture.SetImage", "SceneService.ImageClip", "ItemGraph.ForwardCount",
        "ItemGraph.AddLink", "Item.SetParent",   "Scene.CreateItem"};
    for (const char* operation : operations) {
        SCOPED_TRACE(operation);
        Scene& scene = NewScene();
        EXPECT_EQ(Build(scene,
                        [&](ScriptedLoader& l) {
                            l.AddMaterial("A", CHqSceneBuilder::kPlaceUnderRender,
                                          "advancedMaterial");
                            // Set only after the material is done, since creating and parenting
                            // items is needed for the material as well and the load would
                            // otherwise end before the image map.
                            session.host.faults.Fail(operation, std::uint32_t(kInjected));
                            l.AddImageMap(image.c_str(), "diffColor", "Texture", 0);
                        }),
                  kInjected);
        // An injected code from the image clip call ends the load too; only the not-found and
        // image-unavailable answers are taken as a declined clip.
        session.host.faults.ClearAll();
        EXPECT_EQ(ItemsOfType(scene, "advancedMaterial").size(), 1u);
    }
}

TEST_F(SceneBuilderShaderTest, MaterialTypeTheHostDoesNotKnowFailsAfterTheMask) {
    Scene& scene = NewScene();
    EXPECT_EQ(Build(scene,
                    [](ScriptedLoader& l) {
                        l.AddMaterial("A", CHqSceneBuilder::kPlaceUnderRender, "noSuchMaterial");
                    }),
              ResultNotFound);
    // The mask is made before its material, so it is already in the scene when the unknown type is
    // refused, and it is not taken back.
    EXPECT_EQ(ItemsOfType(scene, "mask").size(), 1u);
}

} // namespace
