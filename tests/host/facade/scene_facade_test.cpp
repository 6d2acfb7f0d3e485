/*
 * Calls the plug-in's scene, item, channel, graph, texture and clip functions through the function
 * tables Vt finds on raw object pointers, and compares the answers with the Scene model behind
 * them. A scene starts with two items, 0 (a render item) and 1 (a texture layer), so what a test
 * creates is numbered from 2. Pointers handed out by the called functions carry a reference that
 * the test gives back with HqRelease, while those from host.SceneObject, host.Service and
 * host.ItemObject are borrowed and are not released. TearDown demands an empty leak report and
 * error list, so a missing release fails the very test that forgot it.
 */
#include "facade_test_support.h"

#include "host/model/four_cc.h"

#include "common/object/hq_channel_interfaces.h"
#include "common/object/hq_scene_interfaces.h"
#include "common/object/hq_service_interfaces.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace hqhost {
namespace {

// A new scene and the plug-in's view of it; every test ends with nothing held and no misuse.
class SceneFacadeTest : public testing::Test {
protected:
    // Both pointers are borrowed from the host, so TearDown has nothing to release for them.
    void SetUp() override {
        sceneObject = host.SceneObject(scene);
        sceneService = host.Service(IID_IHqSceneService);
    }
    // A derived fixture has to call this last, after giving back whatever it holds, because the
    // leak report counts references still out at this moment.
    void TearDown() override {
        EXPECT_EQ(host.LeakReport(), "");
        EXPECT_EQ(host.Errors(), "");
    }

    // The table comes from the object, but each call still needs sceneObject as its first
    // argument.
    const vt_IHqScene& S() { return Vt<vt_IHqScene>(sceneObject); }
    // Returns a value, so it can only use EXPECT: gtest's ASSERT macros need a void function. A
    // failed lookup is therefore reported while the test runs on with the code left by the call.
    std::uint32_t Code(const char* type) {
        std::uint32_t code = 0;
        EXPECT_EQ(Vt<vt_IHqSceneService>(sceneService).LookupType(sceneService, type, &code),
                  ResultOk);
        return code;
    }
    // A new item, the reference taken by the test; Drop releases it.
    void* Create(const char* type) {
        // Starts null so that a creation that writes nothing returns null and not an indeterminate
        // pointer.
        void* item = nullptr;
        EXPECT_EQ(S().CreateItem(sceneObject, Code(type), &item), ResultOk);
        return item;
    }
    // Looks the index up on the item itself and never hard-codes it. The name goes into the
    // failure message because the calls mostly sit inside other calls' argument lists, where the
    // line alone would not tell which lookup failed.
    std::uint32_t Channel(void* item, const char* name) {
        std::uint32_t index = 0;
        EXPECT_EQ(Vt<vt_IHqItem>(item).ChannelLookup(item, name, &index), ResultOk) << name;
        return index;
    }
    void* Writer(const char* action) {
        void* writer = nullptr;
        EXPECT_EQ(S().ChannelWriter(sceneObject, action, 0.0, &writer), ResultOk);
        return writer;
    }
    // A null action is accepted too and gives the evaluating reader; the caller releases either
    // kind.
    void* Reader(const char* action) {
        void* reader = nullptr;
        EXPECT_EQ(S().ChannelReader(sceneObject, action, 0.0, &reader), ResultOk);
        return reader;
    }
    // Turns a plug-in pointer into the model's item number, so results can be compared with Scene;
    // the reference on the item stays with the caller.
    int Index(void* item) { return host.ItemIndex(scene, item); }

    // Must stay above scene: members are initialised in declaration order, and scene's initialiser
    // already calls host.NewScene().
    HostSession host;
    Scene& scene = host.NewScene();
    void* sceneObject = nullptr;
    void* sceneService = nullptr;
};

// Uses only the two items a new scene has. Asking for "render" finds item 0 although its own type
// is polyRender, which shows that a query by type also matches subtypes.
TEST_F(SceneFacadeTest, ItemsOfATypeIncludeSubtypesInCreationOrder) {
    std::uint32_t count = 0;
    ASSERT_EQ(S().ItemCount(sceneObject, Code("render"), &count), ResultOk);
    EXPECT_EQ(count, 1u) << "the new scene's polyRender is a render item";
    void* render = nullptr;
    ASSERT_EQ(S().ItemOfType(sceneObject, Code("render"), &render), ResultOk);
    EXPECT_EQ(Index(render), 0);
    void* layer = nullptr;
    ASSERT_EQ(S().ItemByIndex(sceneObject, Code("textureLayer"), 0, &layer), ResultOk);
    EXPECT_EQ(Index(layer), 1);
    // Starts as a non-null pointer so that the null check proves the failing call clears its
    // output. The reference stays in layer, which is released below.
    void* none = layer;
    EXPECT_EQ(S().ItemByIndex(sceneObject, Code("textureLayer"), 1, &none), ResultOutOfBounds);
    EXPECT_EQ(none, nullptr);
    // A known type without items and an unknown code both answer ResultNotFound; ResultOutOfBounds
    // is kept for an index past the last match.
    EXPECT_EQ(S().ItemOfType(sceneObject, Code("mesh"), &none), ResultNotFound);
    EXPECT_EQ(S().ItemCount(sceneObject, 0x1234, &count), ResultNotFound) << "unknown code";
    HqRelease(render);
    HqRelease(layer);
}

TEST_F(SceneFacadeTest, AnItemIsTheSamePointerEveryTime) {
    void* mesh = Create("mesh");
    void* again = nullptr;
    // The ident is the type name followed by a three-digit number that starts at 000.
    ASSERT_EQ(S().ItemByIdent(sceneObject, "mesh000", &again), ResultOk);
    EXPECT_EQ(again, mesh);
    // One reference from Create and one from ItemByIdent, both on the same pointer, hence the two
    // releases.
    EXPECT_EQ(host.PluginReferences(mesh), 2);
    HqRelease(again);
    HqRelease(mesh);
}

// A mesh counts as a locator but not as a triSurf, and a mask is a texture but not a locator. The
// type test answers "no" with ResultNoValue, the interface query with ResultNoInterface.
TEST_F(SceneFacadeTest, ItemsAnswerTheirTypeTestIdentityAndOptionalInterfaces) {
    void* mesh = Create("mesh");
    void* mask = Create("mask");
    const auto& item = Vt<vt_IHqItem>(mesh);
    EXPECT_EQ(item.TestType(mesh, Code("locator")), ResultOk);
    EXPECT_EQ(item.TestType(mesh, Code("triSurf")), ResultNoValue);
    const char* ident = nullptr;
    ASSERT_EQ(item.Ident(mesh, &ident), ResultOk);
    EXPECT_STREQ(ident, "mesh000");
    void* face = nullptr;
    // A query that succeeds hands over a reference of its own, so face is released after each
    // success and left alone after each refusal.
    EXPECT_EQ(HqQueryInterface(mesh, IID_IHqLocator, &face), ResultOk);
    HqRelease(face);
    EXPECT_EQ(HqQueryInterface(mesh, IID_IHqTexture, &face), ResultNoInterface);
    EXPECT_EQ(HqQueryInterface(mask, IID_IHqTexture, &face), ResultOk);
    HqRelease(face);
    EXPECT_EQ(HqQueryInterface(mask, IID_IHqLocator, &face), ResultNoInterface);
    HqRelease(mesh);
    HqRelease(mask);
}

// The render item already has child 1 and the new mask is item 2, so position 0 gives {2, 1}.
// Position 1 equals the number of children and gives {1, 2}, as do 7 and kHqAppend.
struct ParentCase {
    const char* name;
    std::uint32_t position;
    std::vector<int> children; // of the render item afterwards; the mask is item 2
};

// gtest finds this by argument-dependent lookup and prints the case's name in failures; without it
// the struct would be shown as raw bytes.
void PrintTo(const ParentCase& c, std::ostream* os) {
    *os << c.name;
}

// Inheriting the fixture keeps its set-up and its leak check for each parameter.
class SetParentTest : public SceneFacadeTest, public testing::WithParamInterface<ParentCase> {};

TEST_P(SetParentTest, InsertsAtThePositionOrAppends) {
    void* render = host.ItemObject(scene, 0);
    void* mask = Create("mask");
    ASSERT_EQ(Vt<vt_IHqItem>(mask).SetParent(mask, render, GetParam().position), ResultOk);
    // Reads the order from the model and not through the plug-in's calls, so a mistake in
    // ChildByIndex could not hide one in SetParent.
    EXPECT_EQ(scene.At(0).Children(), GetParam().children);
    HqRelease(mask);
}

INSTANTIATE_TEST_SUITE_P(Positions, SetParentTest,
                         testing::Values(ParentCase{"First", 0, {2, 1}},
                                         ParentCase{"AtTheEnd", 1, {1, 2}},
                                         ParentCase{"PastTheEndAppends", 7, {1, 2}},
                                         ParentCase{"Append", kHqAppend, {1, 2}}),
                         [](const testing::TestParamInfo<ParentCase>& param) {
                             // gtest makes this part of the test's name, so case names have to be
                             // unique and made of letters and digits, without spaces.
                             return std::string(param.param.name);
                         });

TEST_F(SceneFacadeTest, ChildrenAndParentReadBack) {
    void* render = host.ItemObject(scene, 0);
    const auto& vt = Vt<vt_IHqItem>(render);
    std::uint32_t count = 0;
    ASSERT_EQ(vt.ChildCount(render, &count), ResultOk);
    EXPECT_EQ(count, 1u);
    void* child = nullptr;
    ASSERT_EQ(vt.ChildByIndex(render, 0, &child), ResultOk);
    void* parent = nullptr;
    ASSERT_EQ(vt.Parent(child, &parent), ResultOk);
    // The parent equals the borrowed render pointer but came with its own reference, so parent is
    // released and render is not.
    EXPECT_EQ(parent, render);
    // Non-null at first, so the check after the call shows that asking the root for its parent
    // clears the output.
    void* none = render;
    EXPECT_EQ(vt.Parent(render, &none), ResultNotFound);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(vt.ChildByIndex(render, 1, &none), ResultOutOfBounds);
    HqRelease(parent);
    HqRelease(child);
}

// One value is written through "setup" and read through two kinds of reader; "max" is never
// written, which shows that both fall back to the same default.
TEST_F(SceneFacadeTest, WhatSetupWritesEditReadsAndTheEvaluatingReaderToo) {
    void* map = Create("imageMap");
    void* setup = Writer("setup");
    ASSERT_EQ(Vt<vt_IHqChannelWrite>(setup).Double(setup, map, Channel(map, "min"), -0.25),
              ResultOk);
    // The cast is needed because all elements of a braced list in a range-for must deduce to one
    // type, and a bare nullptr is not a const char*.
    for (const char* action : {"edit", static_cast<const char*>(nullptr)}) {
        void* reader = Reader(action);
        double value = 0;
        ASSERT_EQ(Vt<vt_IHqChannelRead>(reader).Double(reader, map, Channel(map, "min"), &value),
                  ResultOk);
        // An exact comparison is fine here, since -0.25 has an exact binary representation.
        EXPECT_EQ(value, -0.25);
        ASSERT_EQ(Vt<vt_IHqChannelRead>(reader).Double(reader, map, Channel(map, "max"), &value),
                  ResultOk);
        EXPECT_EQ(value, 1.0) << "the default";
        HqRelease(reader);
    }
    HqRelease(setup);
    HqRelease(map);
}

TEST_F(SceneFacadeTest, ChannelAccessOfTheWrongKindOrIndexFails) {
    void* locator = Create("txtrLocator");
    void* setup = Writer("setup");
    const auto& write = Vt<vt_IHqChannelWrite>(setup);
    // An integer channel: the Double and String writes below are refused with ResultFailed, even
    // for the convertible "6", and only the Integer write succeeds.
    std::uint32_t proj = Channel(locator, "projType");
    EXPECT_EQ(write.Double(setup, locator, proj, 6.0), ResultFailed);
    EXPECT_EQ(write.String(setup, locator, proj, "6"), ResultFailed);
    EXPECT_EQ(write.Integer(setup, locator, 99, 6), ResultOutOfBounds);
    // kHqNoChannel is what a failed lookup leaves behind, so passing such a result on without
    // checking it is answered like any other index out of range.
    EXPECT_EQ(write.Integer(setup, locator, kHqNoChannel, 6), ResultOutOfBounds);
    EXPECT_EQ(write.Integer(setup, locator, proj, 6), ResultOk);
    // Starts at 0 so that the check below shows the failed lookup itself stored kHqNoChannel.
    std::uint32_t index = 0;
    EXPECT_EQ(Vt<vt_IHqItem>(locator).ChannelLookup(locator, "nosuch", &index), ResultNotFound);
    EXPECT_EQ(index, kHqNoChannel);
    void* reader = nullptr;
    EXPECT_EQ(S().ChannelReader(sceneObject, "nosuchaction", 0.0, &reader), ResultNotFound);
    HqRelease(setup);
    HqRelease(locator);
}

// The mesh is reached twice: through the writer's ValueObject by the looked-up channel, and
// through the reader's Object by index 0. Each success gives a reference to release.
TEST_F(SceneFacadeTest, TheMeshChannelGivesTheItemsMesh) {
    void* item = Create("mesh");
    void* setup = Writer("setup");
    void* mesh = nullptr;
    ASSERT_EQ(Vt<vt_IHqChannelWrite>(setup).ValueObject(setup, item, Channel(item, "mesh"), &mesh),
              ResultOk);
    void* face = nullptr;
    EXPECT_EQ(HqQueryInterface(mesh, IID_IHqMesh, &face), ResultOk);
    HqRelease(face);
    void* reader = Reader("edit");
    void* none = nullptr;
    EXPECT_EQ(Vt<vt_IHqChannelRead>(reader).Object(reader, item, 0, &none), ResultOk);
    HqRelease(none);
    void* locator = Create("txtrLocator");
    // A channel that holds no object answers ResultFailed. The pointer in none was released just
    // above, so it must not be released again after this call.
    EXPECT_EQ(
        Vt<vt_IHqChannelRead>(reader).Object(reader, locator, Channel(locator, "uvMap"), &none),
        ResultFailed);
    HqRelease(locator);
    HqRelease(reader);
    HqRelease(mesh);
    HqRelease(setup);
    HqRelease(item);
}

TEST_F(SceneFacadeTest, WritesAreRecordedInOrderOnTheirWriter) {
    // Has to come before the writes, as the expectations need them recorded.
    host.RecordCalls(true);
    void* map = Create("imageMap");
    void* setup = Writer("setup");
    Vt<vt_IHqChannelWrite>(setup).String(setup, map, Channel(map, "effect"), "diffColor");
    Vt<vt_IHqChannelWrite>(setup).Double(setup, map, Channel(map, "max"), 0.5);
    // Asking by writer object gives only that writer's calls, in call order. Each line shows the
    // item's ident, the channel's name and the value, with strings in quotes.
    EXPECT_EQ(host.CallsOn(setup),
              (std::vector<std::string>{"ChannelWrite.String(imageMap000.effect = \"diffColor\")",
                                        "ChannelWrite.Double(imageMap000.max = 0.5)"}));
    void* edit = Writer("edit");
    Vt<vt_IHqChannelWrite>(edit).Integer(edit, map, Channel(map, "enable"), 0);
    // The edit writer is released before its calls are looked up, so this also shows that the
    // record outlives the writer. Looking up by action keeps the two setup writes apart from the
    // edit write.
    HqRelease(edit);
    EXPECT_EQ(host.CallsOn("ChannelWrite", "setup").size(), 2u);
    EXPECT_EQ(host.CallsOn("ChannelWrite", "edit"),
              (std::vector<std::string>{"ChannelWrite.Integer(imageMap000.enable = 0)"}));
    HqRelease(setup);
    HqRelease(map);
}

// Adds one link from layer to locator and reads it from both ends: forward from the layer, reverse
// from the locator. Then noShadeLoc is set, and the graph can no longer be looked up.
TEST_F(SceneFacadeTest, ShadeLocLinksAndTheSwitchThatRemovesTheGraph) {
    void* layer = Create("imageMap");
    void* locator = Create("txtrLocator");
    void* graph = nullptr;
    ASSERT_EQ(S().GraphByName(sceneObject, "shadeLoc", &graph), ResultOk);
    void* links = nullptr;
    // Item links are reached through a second interface on the graph, which carries its own
    // reference beside graph's.
    ASSERT_EQ(HqQueryInterface(graph, IID_IHqItemGraph, &links), ResultOk);
    const auto& vt = Vt<vt_IHqItemGraph>(links);
    ASSERT_EQ(vt.AddLink(links, layer, locator), ResultOk);
    std::uint32_t count = 0;
    ASSERT_EQ(vt.ForwardCount(links, layer, &count), ResultOk);
    EXPECT_EQ(count, 1u);
    ASSERT_EQ(vt.ReverseCount(links, locator, &count), ResultOk);
    EXPECT_EQ(count, 1u);
    void* target = nullptr;
    ASSERT_EQ(vt.ForwardByIndex(links, layer, 0, &target), ResultOk);
    EXPECT_EQ(target, locator);
    HqRelease(target);
    ASSERT_EQ(vt.ReverseByIndex(links, locator, 0, &target), ResultOk);
    EXPECT_EQ(target, layer) << "the reverse link leads back to the item that links";
    HqRelease(target);
    ASSERT_EQ(vt.ReverseCount(links, layer, &count), ResultOk);
    EXPECT_EQ(count, 0u) << "nothing links to the layer";
    // Each end has exactly one link, so index 1 is the first past the end in both directions. The
    // target is reset to a non-null pointer each time to prove that the call clears it.
    for (int reverse = 0; reverse < 2; ++reverse) {
        target = layer;
        EXPECT_EQ(reverse ? vt.ReverseByIndex(links, locator, 1, &target)
                          : vt.ForwardByIndex(links, layer, 1, &target),
                  ResultOutOfBounds);
        EXPECT_EQ(target, nullptr) << "past the last link, reverse " << reverse;
    }
    HqRelease(links);
    HqRelease(graph);
    // Set only after links and graph are released. The variable graph still holds its old address,
    // so the null check below shows that the failed lookup overwrote it.
    host.switches.noShadeLoc = true;
    EXPECT_EQ(S().GraphByName(sceneObject, "shadeLoc", &graph), ResultNotFound);
    EXPECT_EQ(graph, nullptr);
    void* texture = nullptr;
    ASSERT_EQ(HqQueryInterface(layer, IID_IHqTexture, &texture), ResultOk);
    // With the switch on, SetImage answers ResultNotFound as well, even when it is given a null
    // image.
    EXPECT_EQ(Vt<vt_IHqTexture>(texture).SetImage(texture, nullptr), ResultNotFound);
    HqRelease(texture);
    HqRelease(layer);
    HqRelease(locator);
}

// The link starts at the channel "max", so "max" counts 1 while "min" of the same item counts 0. A
// link is thus found by item and channel together, not by item alone.
TEST_F(SceneFacadeTest, ChannelLinksAreKeptPerGraphAndChannel) {
    void* from = Create("imageMap");
    void* to = Create("txtrLocator");
    void* graph = nullptr;
    ASSERT_EQ(S().GraphByName(sceneObject, "shadeLoc", &graph), ResultOk);
    void* channels = nullptr;
    ASSERT_EQ(HqQueryInterface(graph, IID_IHqChannelGraph, &channels), ResultOk);
    const auto& vt = Vt<vt_IHqChannelGraph>(channels);
    ASSERT_EQ(vt.AddLink(channels, from, Channel(from, "max"), to, Channel(to, "projType")),
              ResultOk);
    // The channel index is checked when the link is added, so 99 is refused here and leaves no
    // link behind in the counts below.
    EXPECT_EQ(vt.AddLink(channels, from, 99, to, 0), ResultOutOfBounds);
    std::uint32_t count = 0;
    ASSERT_EQ(vt.ForwardCount(channels, from, Channel(from, "max"), &count), ResultOk);
    EXPECT_EQ(count, 1u);
    ASSERT_EQ(vt.ForwardCount(channels, from, Channel(from, "min"), &count), ResultOk);
    EXPECT_EQ(count, 0u);
    void* target = nullptr;
    std::uint32_t channel = 0;
    ASSERT_EQ(vt.ForwardByIndex(channels, from, Channel(from, "max"), 0, &target, &channel),
              ResultOk);
    EXPECT_EQ(target, to);
    EXPECT_EQ(channel, Channel(to, "projType"));
    // The same pointer occurs twice, as target and as to, because ForwardByIndex handed over a
    // second reference to that item.
    for (void* object : {target, channels, graph, from, to}) {
        HqRelease(object);
    }
}

// Adds a real file on disk, since making a clip depends on whether its file can be opened.
class ImageClipTest : public SceneFacadeTest {
protected:
    void SetUp() override {
        SceneFacadeTest::SetUp();
        path = testing::TempDir() + "host_clip_test.png";
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before a test uses it. Its content is plain text, so a clip needs a file that
        // opens, not a valid PNG.
        std::ofstream(path) << "image";
    }
    // Undoes SetUp in reverse: first the file, then the base fixture with its leak check.
    void TearDown() override {
        std::remove(path.c_str());
        SceneFacadeTest::TearDown();
    }
    // Returns the code unchecked because some tests expect a failure.
    hqresult Clip(const char* file, void** clip) {
        return Vt<vt_IHqSceneService>(sceneService)
            .ImageClip(sceneService, sceneObject, file, 0, clip);
    }

    std::string path;
};

TEST_F(ImageClipTest, AClipHoldsItsFileNameAndBecomesTheLayersImage) {
    void* clip = nullptr;
    ASSERT_EQ(Clip(path.c_str(), &clip), ResultOk);
    int clipIndex = Index(clip);
    // std::get throws if the channel holds something other than a string, so the type is checked
    // along with the path.
    EXPECT_EQ(std::get<std::string>(scene.Read(clipIndex, 1, 0)), path);
    void* layer = Create("imageMap");
    void* locator = Create("txtrLocator");
    // This link is made first to show that SetImage leaves links to other items in the same graph
    // alone.
    ASSERT_TRUE(scene.AddLink(scene.FindGraph("shadeLoc"), Index(layer), Index(locator)));
    void* other = nullptr;
    // A second clip of the same path, used to tell replacing the image from adding one.
    ASSERT_EQ(Clip(path.c_str(), &other), ResultOk);
    void* texture = nullptr;
    ASSERT_EQ(HqQueryInterface(layer, IID_IHqTexture, &texture), ResultOk);
    const auto& vt = Vt<vt_IHqTexture>(texture);
    ASSERT_EQ(vt.SetImage(texture, clip), ResultOk);
    ASSERT_EQ(vt.SetImage(texture, other), ResultOk);
    ASSERT_EQ(vt.SetEffect(texture, "diffColor"), ResultOk);
    HqRelease(texture);
    // After both SetImage calls the links are the locator and the second clip; the first clip's
    // link is gone, so setting an image replaces the earlier one.
    EXPECT_EQ(scene.At(Index(layer)).Links(scene.FindGraph("shadeLoc")),
              (std::vector<int>{Index(locator), Index(other)}));
    EXPECT_EQ(scene.Image(Index(layer)), Index(other));
    HqRelease(other);
    HqRelease(locator);
    HqRelease(layer);
    HqRelease(clip);
}

TEST_F(ImageClipTest, AFileThatCannotBeOpenedOrTheSwitchGivesNoClip) {
    void* clip = nullptr;
    EXPECT_EQ(Clip((path + ".missing").c_str(), &clip), ResultNotFound);
    EXPECT_EQ(clip, nullptr);
    // The file exists in this loop, so the code set in the switch alone decides the answer, and it
    // is passed through unchanged.
    for (hqresult code : {ResultNotFound, ResultImageUnavailable}) {
        host.switches.imageClipFailure = code;
        EXPECT_EQ(Clip(path.c_str(), &clip), code);
        EXPECT_EQ(clip, nullptr);
    }
    EXPECT_EQ(scene.ItemCount(), 2u) << "no clip item was made";
}

TEST_F(SceneFacadeTest, InstanceSourceAnswersTheSourceItem) {
    // Items made through the model give the test no references, so only source has to be released.
    int mesh = scene.CreateItem("mesh"), instance = scene.CreateItem("meshInst");
    scene.SetSource(instance, mesh);
    void* source = nullptr;
    const auto& vt = Vt<vt_IHqSceneService>(sceneService);
    ASSERT_EQ(vt.InstanceSource(sceneService, host.ItemObject(scene, instance), &source), ResultOk);
    EXPECT_EQ(Index(source), mesh);
    HqRelease(source);
    // An ordinary mesh has no source and answers ResultNotFound, not success with a null pointer.
    EXPECT_EQ(vt.InstanceSource(sceneService, host.ItemObject(scene, mesh), &source),
              ResultNotFound);
}

TEST_F(SceneFacadeTest, AWorldTransformIsReadThroughAReaderOfTheScene) {
    int mesh = scene.CreateItem("mesh");
    Transform moved;
    moved.position = {1, 2, 3};
    scene.SetTransform(mesh, moved);
    void* locator = nullptr;
    ASSERT_EQ(HqQueryInterface(host.ItemObject(scene, mesh), IID_IHqLocator, &locator), ResultOk);
    void* reader = Reader(nullptr);
    double matrix[9] = {}, position[3] = {};
    ASSERT_EQ(Vt<vt_IHqLocator>(locator).WorldTransform(locator, reader, matrix, position),
              ResultOk);
    // Element 1 of {1, 2, 3} is 2. Only the position was changed, so the matrix stays the
    // identity, and element 4, the middle of its diagonal, is 1 whether rows or columns come
    // first.
    EXPECT_EQ(position[1], 2.0);
    EXPECT_EQ(matrix[4], 1.0);
    EXPECT_EQ(Vt<vt_IHqLocator>(locator).WorldTransform(locator, nullptr, matrix, position),
              ResultNoInterface);
    HqRelease(reader);
    HqRelease(locator);
}

TEST_F(SceneFacadeTest, AnItemPassedFromAnotherSceneIsRefused) {
    Scene& other = host.NewScene();
    // Index 0 exists in both scenes, so the refusal can only come from the item belonging to the
    // other one.
    void* foreign = host.ItemObject(other, 0);
    void* setup = Writer("setup");
    EXPECT_EQ(Vt<vt_IHqChannelWrite>(setup).Integer(setup, foreign, 0, 1), ResultNoInterface);
    // A pointer that is no host object gets the same answer. TearDown still expects an empty error
    // list, so neither refusal counts as misuse.
    int junk = 0;
    EXPECT_EQ(Vt<vt_IHqChannelWrite>(setup).Integer(setup, &junk, 0, 1), ResultNoInterface);
    HqRelease(setup);
}

} // namespace
} // namespace hqhost
