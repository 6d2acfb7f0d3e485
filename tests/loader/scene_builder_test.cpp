// The scene builder's items: construction around the render item, registration and the current
// item, special items, parents, names, channels and links.
#include "common/loader/scene_builder.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/loader/builder_fixture.h"

namespace {

using hqhost::Scene;

// A scene without the user's defaults holding one polyRender with children of these types.
int AddRenderWithChildren(Scene& scene, const std::vector<const char*>& children) {
    // Children keep the order of the list, and the position test counts on that: with mask, mask,
    // defaultShader the shader stands at position 2.
    const int render = scene.CreateItem("polyRender");
    for (const char* type : children) {
        // EXPECT is used because an ASSERT can only stand in a function returning void, and this
        // helper has to return the render's id.
        EXPECT_TRUE(scene.SetParent(scene.CreateItem(type), render)) << type;
    }
    return render;
}

// Adds nothing of its own; the scene, load and session helpers the tests use are inherited, and
// the class only gives the tests a suite name.
class SceneBuilderTest : public BuilderTest {};

// The builder keeps a list of its own beside the scene's items. After construction it holds one
// entry, the polyRender already in the scene, which is also the current item.
TEST_F(SceneBuilderTest, ExistingRenderAndPolyRenderItemIsRegisteredAsIndexZero) {
    Scene& scene = NewScene();
    const std::size_t before = scene.ItemCount();
    // 99 is no valid answer here, so a build script that never ran can't pass for one that
    // answered 0.
    std::uint32_t render = 99, count = 99, current = 99;
    EXPECT_EQ(Build(scene,
                    [&](ScriptedLoader& l) {
                        // Count and current index are read before FindSpecialItem, so they show
                        // what construction alone left behind.
                        count = l.Builder()->ItemCount();
                        current = l.Builder()->CurrentIndex();
                        render = l.FindSpecialItem(CHqSceneBuilder::kRenderItem);
                    }),
              ResultOk);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(current, 0u);
    EXPECT_EQ(render, 0u);
    EXPECT_EQ(scene.ItemCount(), before) << "no render item is made";
}

// A plain render item doesn't satisfy the builder, which makes a polyRender beside it. The made
// item also counts as a render, hence two renders when a plain one was there and one when the
// scene was empty.
TEST_F(SceneBuilderTest, SceneWithoutPolyRenderGetsANewPolyRender) {
    struct Case {
        const char* name;
        bool withRender;
    };
    for (const Case& c : {Case{"render item only", true}, Case{"empty scene", false}}) {
        SCOPED_TRACE(c.name);
        Scene& scene = NewScene(false);
        if (c.withRender) {
            scene.CreateItem("render");
        }
        // With no build script the load asks the builder for nothing, so the new polyRender can
        // only come from construction.
        EXPECT_EQ(Build(scene, nullptr), ResultOk);
        const std::vector<int> made = ItemsOfType(scene, "polyRender");
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(ItemsOfType(scene, "render").size(), c.withRender ? 2u : 1u);
    }
}

// The position is the zero-based place among the render's children, and the first of several
// default shaders counts: mask, defaultShader, defaultShader gives 1. Zero has two meanings, a
// shader in front or no shader at all, as the last two cases show.
TEST_F(SceneBuilderTest, DefaultShaderPositionIsWhereTheFirstDefaultShaderStands) {
    struct Case {
        std::vector<const char*> children;
        std::uint32_t position;
    };
    const Case cases[] = {
        {{"mask", "mask", "defaultShader"}, 2},
        {{"defaultShader", "mask"}, 0},
        {{"mask", "defaultShader", "defaultShader"}, 1},
        {{"mask"}, 0},
        {{}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.children.size() << " children, position " << c.position);
        Scene& scene = NewScene(false);
        AddRenderWithChildren(scene, c.children);
        std::uint32_t position = 99;
        // The position has to be read inside the build, since the builder exists only while a load
        // runs.
        EXPECT_EQ(
            Build(scene,
                  [&](ScriptedLoader& l) { position = l.Builder()->DefaultShaderPosition(); }),
            ResultOk);
        EXPECT_EQ(position, c.position);
    }
}

// The first failure sticks to the build. Even though the script swallows the exception, AddMesh
// answers 0 without making an item and the load still ends with the code of the failed SelectItem.
// Index 1 is the smallest bad one, as only the render item is registered, at 0.
TEST_F(SceneBuilderTest, SelectItemPastTheListFailsAndLaterOperationsDoNothing) {
    Scene& scene = NewScene();
    std::uint32_t mesh = 99;
    EXPECT_EQ(Build(scene,
                    [&](ScriptedLoader& l) {
                        // Without the catch the exception would leave the script here and AddMesh
                        // would never be tried after the failure.
                        try {
                            l.SelectItem(1);
                        } catch (const CHqResultException&) {
                        }
                        mesh = l.AddMesh();
                    }),
              ResultOutOfBounds);
    EXPECT_EQ(mesh, 0u);
    EXPECT_TRUE(ItemsOfType(scene, "mesh").empty());
}

// Kind 0 depends on an item made earlier in the load. With only the render item registered there
// is none, and this ends the whole load, whereas an unknown kind merely answers kNoItem.
TEST_F(SceneBuilderTest, GroupBeforeAnyMaskOrEnvironmentFailsWithNotFound) {
    Scene& scene = NewScene();
    EXPECT_EQ(Build(scene, [](ScriptedLoader& l) { l.FindSpecialItem(0); }), ResultNotFound);
}

TEST_F(SceneBuilderTest, UnknownSpecialKindAnswersNoItemAndChangesNothing) {
    Scene& scene = NewScene();
    const std::size_t before = scene.ItemCount();
    // found starts at 0, the render item's index, so the test can tell kNoItem from an answer that
    // was never given.
    std::uint32_t found = 0, count = 0, current = 99;
    EXPECT_EQ(Build(scene,
                    [&](ScriptedLoader& l) {
                        found = l.FindSpecialItem(7);
                        count = l.Builder()->ItemCount();
                        current = l.Builder()->CurrentIndex();
                    }),
              ResultOk);
    EXPECT_EQ(found, CHqSceneBuilder::kNoItem);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(current, 0u);
    EXPECT_EQ(scene.ItemCount(), before);
}

// The render item holds index 0, so the scene item gets index 1 whether it was found or made. The
// second request must answer the same index and not register it again.
TEST_F(SceneBuilderTest, SceneItemIsFoundOrMadeOnceAndTheCurrentItemKept) {
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "scene item exists" : "no scene item");
        Scene& scene = NewScene();
        if (existing) {
            scene.CreateItem("scene");
        }
        std::uint32_t first = 0, second = 0, current = 99;
        EXPECT_EQ(Build(scene,
                        [&](ScriptedLoader& l) {
                            first = l.FindSpecialItem(CHqSceneBuilder::kSceneItem);
                            second = l.FindSpecialItem(CHqSceneBuilder::kSceneItem);
                            // Read after both requests: if either moved the current item, later
                            // names and channel writes would land on the scene item instead of the
                            // render.
                            current = l.Builder()->CurrentIndex();
                        }),
                  ResultOk);
        EXPECT_EQ(first, 1u);
        EXPECT_EQ(second, 1u);
        EXPECT_EQ(current, 0u) << "the render item stays current";
        EXPECT_EQ(ItemsOfType(scene, "scene").size(), 1u);
    }
}

// Both requests answer index 1, and the scene ends with a single folder. The tag is what lets a
// later load recognise the folder, as the next test shows.
TEST_F(SceneBuilderTest, EnvironmentFolderIsMadeOnceAndTagged) {
    Scene& scene = NewScene();
    std::uint32_t first = 0, second = 0, current = 99;
    EXPECT_EQ(Build(scene,
                    [&](ScriptedLoader& l) {
                        first = l.FindSpecialItem(CHqSceneBuilder::kEnvironmentFolder);
                        second = l.FindSpecialItem(CHqSceneBuilder::kEnvironmentFolder);
                        current = l.Builder()->CurrentIndex();
                    }),
              ResultOk);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 1u);
    EXPECT_EQ(current, 0u);
    // The index from FindSpecialItem belongs to the builder's list, not to the scene, so the
    // folder is looked up again by type.
    const std::vector<int> folders = ItemsOfType(scene, "shaderFolder");
    ASSERT_EQ(folders.size(), 1u);
    // Tag answers a pointer that may be null, so it's asserted before the value is read.
    const std::string* tag = scene.At(folders[0]).Tag(kItemTagEnvironment);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(*tag, "envShaders");
}

// Only the tag's value marks the right folder. One folder with another value and one with no tag
// stand before it, so a search that took the first shaderFolder, or the first with this tag at
// all, would pick the wrong one.
TEST_F(SceneBuilderTest, TaggedEnvironmentFolderOfTheSceneIsReused) {
    Scene& scene = NewScene();
    const int plain = scene.CreateItem("shaderFolder");
    scene.SetTag(plain, kItemTagEnvironment, "otherShaders");
    scene.CreateItem("shaderFolder");
    const int tagged = scene.CreateItem("shaderFolder");
    scene.SetTag(tagged, kItemTagEnvironment, "envShaders");
    const std::size_t before = scene.ItemCount();
    std::uint32_t folder = 0, current = 99;
    EXPECT_EQ(Build(scene,
                    [&](ScriptedLoader& l) {
                        folder = l.FindSpecialItem(CHqSceneBuilder::kEnvironmentFolder);
                        // Has to come before SelectItem, which moves the current item to the
                        // folder and would hide a change made by FindSpecialItem.
                        current = l.Builder()->CurrentIndex();
                        l.SelectItem(folder);
                        // Naming through the builder's index shows which scene item stands behind
                        // it: the name must turn up on the tagged folder.
                        l.NameItem("found");
                    }),
              ResultOk);
    EXPECT_EQ(folder, 1u);
    EXPECT_EQ(current, 0u);
    EXPECT_EQ(scene.ItemCount(), before);
    EXPECT_EQ(scene.At(tagged).Name(), "found");
}

// AddMaterial makes the new material current, so the three writes need no SelectItem. One channel
// of each kind is written.
TEST_F(SceneBuilderTest, ChannelWritesGoToTheSetupActionOfTheCurrentItem) {
    Scene& scene = NewScene();
    EXPECT_EQ(Build(scene,
                    [](ScriptedLoader& l) {
                        l.AddMaterial("Skin", CHqSceneBuilder::kPlaceUnderRender,
                                      "advancedMaterial");
                        l.SetFloatChannel("displace", 0.25);
                        l.SetIntChannel("enable", 0);
                        l.SetStringChannel("effect", "bump");
                    }),
              ResultOk);
    const int material = NthItemOfType(scene, "advancedMaterial");
    // 0.25 is exact in binary, so the comparison holds without a tolerance. The integer and string
    // are built with explicit types to compare the kind of value as well.
    EXPECT_EQ(SetupValue(scene, material, "displace"), hqhost::ChannelValue(0.25));
    EXPECT_EQ(SetupValue(scene, material, "enable"), hqhost::ChannelValue(std::int32_t(0)));
    EXPECT_EQ(SetupValue(scene, material, "effect"), hqhost::ChannelValue(std::string("bump")));
}

// Failures reach the load in different ways. A missing channel gives ResultNotFound and a refused
// lookup passes the host's code on, but a refused write becomes ResultFailed whatever code the
// host gave. An integer isn't converted for a float channel; it's refused like a string.
TEST_F(SceneBuilderTest, ChannelWriteFailures) {
    struct Case {
        const char* name;
        const char* fault; // a host operation made to fail with kInjected, or null
        std::function<void(ScriptedLoader&)> write;
        hqresult expected;
    };
    const Case cases[] = {
        {"channel the item lacks", nullptr,
         [](ScriptedLoader& l) { l.SetFloatChannel("nothing", 1.0); }, ResultNotFound},
        {"value of the wrong kind", nullptr,
         [](ScriptedLoader& l) { l.SetStringChannel("displace", "high"); }, ResultFailed},
        {"integer into a float channel", nullptr,
         [](ScriptedLoader& l) { l.SetIntChannel("displace", 1); }, ResultFailed},
        {"lookup refused", "Item.ChannelLookup",
         [](ScriptedLoader& l) { l.SetFloatChannel("displace", 1.0); }, kInjected},
        {"write refused with any code", "ChannelWrite.Double",
         [](ScriptedLoader& l) { l.SetFloatChannel("displace", 1.0); }, ResultFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene& scene = NewScene();
        EXPECT_EQ(Build(scene,
                        [&](ScriptedLoader& l) {
                            l.AddMaterial("Skin", CHqSceneBuilder::kPlaceUnderRender,
                                          "advancedMaterial");
                            // The fault is set only after AddMaterial, so making the material
                            // can't use it up or fail on it, and the write under test is what
                            // meets it.
                            if (c.fault != nullptr) {
                                session.host.faults.Fail(c.fault, std::uint32_t(kInjected));
                            }
                            c.write(l);
                        }),
                  c.expected);
        session.host.faults.ClearAll();
        // The index counts from zero, so 1 asks for a second material; the failed write must not
        // have led to one.
        EXPECT_EQ(NthItemOfType(scene, "advancedMaterial", 1), Scene::kNone);
    }
}

TEST_F(SceneBuilderTest, NameItemNamesTheCurrentItem) {
    Scene& scene = NewScene();
    EXPECT_EQ(Build(scene,
                    [](ScriptedLoader& l) {
                        // AddMesh leaves the mesh current, which is why NameItem reaches it
                        // without a selection.
                        l.AddMesh();
                        l.NameItem("Bust");
                    }),
              ResultOk);
    EXPECT_EQ(scene.At(NthItemOfType(scene, "mesh")).Name(), "Bust");
}

// ParentItem takes the parent's index and a position, and moves the current item. The render
// starts with its defaultShader; inserting at 0 gives first, defaultShader, and appending then
// gives first, defaultShader, second.
TEST_F(SceneBuilderTest, ParentItemInsertsAtAPositionOrAppends) {
    Scene& scene = NewScene();
    EXPECT_EQ(Build(scene,
                    [](ScriptedLoader& l) {
                        const std::uint32_t first = l.AddMesh();
                        l.ParentItem(0, 0);
                        const std::uint32_t second = l.AddMesh();
                        l.ParentItem(0, kHqAppend);
                        // The meshes are named only after both are placed, so this also shows that
                        // their indices still select the same items after the parenting.
                        l.SelectItem(first);
                        l.NameItem("first");
                        l.SelectItem(second);
                        l.NameItem("second");
                    }),
              ResultOk);
    const int render = NthItemOfType(scene, "polyRender");
    const std::vector<int>& children = scene.At(render).Children();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(scene.At(children[0]).Name(), "first");
    EXPECT_EQ(TypeName(scene, children[1]), "defaultShader");
    EXPECT_EQ(scene.At(children[2]).Name(), "second");
}

// Only index 0 exists at this point, so 1 is the first parent index past the list.
TEST_F(SceneBuilderTest, ParentItemOutsideTheListFailsWithOutOfBounds) {
    Scene& scene = NewScene();
    EXPECT_EQ(Build(scene, [](ScriptedLoader& l) { l.ParentItem(1, kHqAppend); }),
              ResultOutOfBounds);
}

TEST_F(SceneBuilderTest, LinkToItemLinksTheCurrentItemInTheNamedGraph) {
    Scene& scene = NewScene();
    EXPECT_EQ(Build(scene,
                    [](ScriptedLoader& l) {
                        const std::uint32_t mesh = l.AddMesh();
                        // AddMesh made the mesh current. Without going back to the render, the
                        // mesh would be linked to itself.
                        l.SelectItem(0);
                        l.LinkToItem("shadeLoc", mesh);
                    }),
              ResultOk);
    const int render = NthItemOfType(scene, "polyRender");
    EXPECT_EQ(scene.At(render).Links(scene.FindGraph("shadeLoc")),
              std::vector<int>{NthItemOfType(scene, "mesh")});
}

// In the first two cases the target is the registered render item, so the graph alone is at fault.
// In the third the graph exists and index 1 is just past the list.
TEST_F(SceneBuilderTest, LinkFailures) {
    struct Case {
        const char* name;
        const char* graph;
        std::uint32_t target;
        bool noShadeLoc;
        hqresult expected;
    };
    const Case cases[] = {
        {"scene without the graph", "shadeLoc", 0, true, ResultFailed},
        {"unknown graph", "noSuchGraph", 0, false, ResultFailed},
        {"target past the list", "shadeLoc", 1, false, ResultOutOfBounds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before NewScene, so that the switch already applies when the scene is made.
        session.host.switches.noShadeLoc = c.noShadeLoc;
        Scene& scene = NewScene();
        EXPECT_EQ(Build(scene, [&](ScriptedLoader& l) { l.LinkToItem(c.graph, c.target); }),
                  c.expected);
        // The session serves all cases, so the switch must go back or the later cases would fail
        // for lack of the graph.
        session.host.switches.noShadeLoc = false;
    }
}

// A host call that fails while the builder is constructed ends the load. Failures to get the
// scene's interfaces are all reported as ResultNotBound, while those of the later scene and item
// calls keep the host's own code. nth picks which call of an operation fails, so the second
// ChannelWriter request is covered too.
TEST_F(SceneBuilderTest, ConstructionFailures) {
    struct Case {
        const char* fault;
        std::uint32_t code;
        unsigned nth;
        hqresult expected;
    };
    const Case cases[] = {
        {"Scene.ChannelWriter", std::uint32_t(kInjected), 1, ResultNotBound},
        {"Scene.ChannelWriter", std::uint32_t(kInjected), 2, ResultNotBound},
        {"Scene.QueryInterface", std::uint32_t(kInjected), 1, ResultNotBound},
        {"Scene.ItemOfType", std::uint32_t(kInjected), 1, kInjected},
        {"Scene.CreateItem", std::uint32_t(kInjected), 1, kInjected},
        {"Item.ChildCount", std::uint32_t(kInjected), 1, kInjected},
        {"Item.ChildByIndex", std::uint32_t(kInjected), 1, kInjected},
        {"Item.TestType", std::uint32_t(kInjected), 1, kInjected},
        {"SceneService.LookupType", std::uint32_t(kInjected), 2, kInjected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fault << " #" << c.nth);
        // CreateItem is only called when there's no polyRender to reuse, so that case needs a
        // scene without the defaults; otherwise its fault would never be met. std::string makes
        // this a comparison of text, not of pointers.
        Scene& scene = NewScene(c.fault != std::string("Scene.CreateItem"));
        ASSERT_EQ(loader->TestFile(path, session.host.NewLoaderInfo()), ResultOk);
        // Set after TestFile, so the nth call is counted from the start of LoadScene.
        session.host.faults.Fail(c.fault, c.code, c.nth);
        EXPECT_EQ(loader->LoadScene(nullptr, session.host.SceneObject(scene)), c.expected);
        // A construction that fails halfway must not leave a builder behind for later operations
        // to use.
        EXPECT_FALSE(loader->Object().HasBuilder());
        loader->ReleaseLoad();
        session.host.faults.ClearAll();
    }
}

TEST_F(SceneBuilderTest, TypeTheHostDoesNotKnowLeavesItsCodeZero) {
    // "scene" is the first name looked up; the load needs no scene item, so it goes on.
    Scene& scene = NewScene();
    ASSERT_EQ(loader->TestFile(path, session.host.NewLoaderInfo()), ResultOk);
    // ResultNotFound is the one code tolerated here; the construction cases show that another
    // failing code from a type lookup ends the load.
    session.host.faults.Fail("SceneService.LookupType", std::uint32_t(ResultNotFound), 1);
    loader->Object().build = [](ScriptedLoader& l) { l.AddMesh(); };
    // This test drives the loader directly instead of through Build, so it sets the script and its
    // step count itself.
    loader->Object().steps = 0;
    EXPECT_EQ(loader->LoadScene(nullptr, session.host.SceneObject(scene)), ResultOk);
    loader->ReleaseLoad();
    EXPECT_EQ(ItemsOfType(scene, "mesh").size(), 1u);
}

} // namespace
