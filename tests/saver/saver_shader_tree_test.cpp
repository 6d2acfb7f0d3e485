// The shader-tree scan of the saver: which layers apply to a polygon tag, in which order, and the
// image clip of a texture layer.
#include "tests/saver/saver_test_support.h"

namespace savertest {
namespace {

// A new scene holds the render item (index 0) whose only child is the default shader (1).
class ShaderTreeTest : public SaverTest {
protected:
    static constexpr int kRender = 0;
    static constexpr int kDefaultShader = 1;

    // The parent gets the layer with no position given; the expected lists below rely on children
    // being handed out in the order they were added.
    int AddLayer(int parent, const char* type = "imageMap") {
        int layer = scene.CreateItem(type);
        EXPECT_TRUE(scene.SetParent(layer, parent));
        return layer;
    }
    // The mask serves as parent for further layers. A scan walks through it but does not hand it
    // out, so its index is missing from the expected lists.
    int AddGroup(int parent, const char* tag) {
        int mask = AddLayer(parent, "mask");
        EXPECT_TRUE(scene.WriteSetup(mask, "ptag", std::string(tag)));
        return mask;
    }
    // The owner of the link comes first: a group and then the mesh it is limited to, or a layer
    // and then its locator.
    void Link(int from, int to) {
        EXPECT_TRUE(scene.AddLink(scene.FindGraph("shadeLoc"), from, to));
    }

    // The layers a scan hands out, as item indices; kNone for a scan that failed.
    std::vector<int> Scan(const char* ptag, const char* itemIdent, void* source = nullptr) {
        CProbeSaver saver;
        // A saver that does not accept subsets ends the save of one with ResultNoState, so the
        // flag has to be set before WriteScene.
        saver.acceptsSubset = source != nullptr;
        std::vector<int> layers;
        // A scan finds layers only while a save is running, so it runs as the script of the write
        // pass and leaves its result in the captured vector.
        saver.script = [&](CProbeSaver& s) {
            if (!s.ScanShaderTree(ptag, itemIdent)) {
                // The marker keeps a failed scan apart from one that found no layer, which gives
                // an empty list.
                layers.push_back(hqhost::Scene::kNone);
                return;
            }
            while (s.NextShaderLayer()) {
                layers.push_back(CurrentItem(s));
            }
        };
        void* target = source != nullptr ? source : host.SceneObject(scene);
        // The null monitor matters: with a monitor a counting pass comes first, the script would
        // run twice and each layer would be listed twice.
        EXPECT_EQ(saver.WriteScene(target, TempPath("scan.bin").c_str(), nullptr), ResultOk);
        return layers;
    }
};

using Layers = std::vector<int>;

TEST_F(ShaderTreeTest, LayersWithoutGroupsApplyToEveryTag) {
    int layer = AddLayer(kRender);
    EXPECT_EQ(Scan("Skin", nullptr), (Layers{kDefaultShader, layer}));
    EXPECT_EQ(Scan(nullptr, nullptr), (Layers{kDefaultShader, layer}));
    // No mesh exists in this scene, yet the layer stays: outside a group there is no tag or link
    // that could rule it out.
    EXPECT_EQ(Scan("Skin", "mesh000"), (Layers{kDefaultShader, layer}));
}

TEST_F(ShaderTreeTest, TaggedGroupAppliesToItsTagOnly) {
    int group = AddGroup(kRender, "Skin");
    int layer = AddLayer(group);
    EXPECT_EQ(Scan("Skin", nullptr), (Layers{kDefaultShader, layer}));
    // Tags are compared with their case, so "skin" misses the "Skin" group.
    EXPECT_EQ(Scan("skin", nullptr), (Layers{kDefaultShader}));
    EXPECT_EQ(Scan("Eyes", nullptr), (Layers{kDefaultShader}));
    // A null tag is no wildcard: it leaves a tagged group out just as a wrong tag does.
    EXPECT_EQ(Scan(nullptr, nullptr), (Layers{kDefaultShader}));
}

TEST_F(ShaderTreeTest, UntaggedGroupAppliesToEveryTag) {
    int group = AddGroup(kRender, "");
    int layer = AddLayer(group);
    EXPECT_EQ(Scan("Skin", nullptr), (Layers{kDefaultShader, layer}));
    EXPECT_EQ(Scan(nullptr, nullptr), (Layers{kDefaultShader, layer}));
}

TEST_F(ShaderTreeTest, GroupLinkedToAnItemAppliesOnlyToThatItem) {
    int mesh = AddQuad();
    int other = AddQuad();
    int group = AddGroup(kRender, "Skin");
    int layer = AddLayer(group);
    // The link ties the tagged group to mesh. All three scans below ask for the right tag, but
    // only the one that names mesh gets the layer.
    Link(group, mesh);
    const std::string ident = scene.At(mesh).Ident();
    const std::string otherIdent = scene.At(other).Ident();
    EXPECT_EQ(Scan("Skin", nullptr), (Layers{kDefaultShader}));
    EXPECT_EQ(Scan("Skin", ident.c_str()), (Layers{kDefaultShader, layer}));
    EXPECT_EQ(Scan("Skin", otherIdent.c_str()), (Layers{kDefaultShader}));
}

TEST_F(ShaderTreeTest, UntaggedGroupLinkedToAnItemStillAppliesWithoutAnItem) {
    int mesh = AddQuad();
    int group = AddGroup(kRender, "");
    int layer = AddLayer(group);
    Link(group, mesh);
    EXPECT_EQ(Scan("Default", nullptr), (Layers{kDefaultShader, layer}));
}

TEST_F(ShaderTreeTest, GroupWithoutLinkIsLeftOutOfAScanForAnItem) {
    int group = AddGroup(kRender, "Skin");
    AddLayer(group);
    // With a null item this group would apply. Once an item is named, a tagged group needs a link
    // to that item.
    EXPECT_EQ(Scan("Skin", "mesh000"), (Layers{kDefaultShader}));
}

TEST_F(ShaderTreeTest, NestedGroupsAreWalkedDepthFirst) {
    int outer = AddGroup(kRender, "");
    int first = AddLayer(outer);
    int inner = AddGroup(outer, "Skin");
    int second = AddLayer(inner);
    int third = AddLayer(inner);
    int fourth = AddLayer(outer);
    int last = AddLayer(kRender);
    // The walk finishes inner before it goes on in outer, so second and third come between first
    // and fourth; last hangs under the render item and closes the list.
    EXPECT_EQ(Scan("Skin", nullptr), (Layers{kDefaultShader, first, second, third, fourth, last}));
    // The wrong tag drops inner with both its layers, but the walk still goes on to fourth.
    EXPECT_EQ(Scan("Eyes", nullptr), (Layers{kDefaultShader, first, fourth, last}));
}

TEST_F(ShaderTreeTest, SubsetKeepsOnlyItsLayers) {
    int group = AddGroup(kRender, "");
    int inSubset = AddLayer(group);
    AddLayer(group);
    int alsoInSubset = AddLayer(kRender);
    // The group itself is not in the subset, yet the walk must go down into it to reach inSubset.
    // The default shader is not listed either and drops out.
    void* subset = host.NewSubset(scene, {inSubset, alsoInSubset});
    EXPECT_EQ(Scan("Skin", nullptr, subset), (Layers{inSubset, alsoInSubset}));
}

TEST_F(ShaderTreeTest, SceneWithoutRenderItemHasNoShaderTree) {
    hqhost::Scene& bare = host.NewScene(false);
    CProbeSaver saver;
    // Both flags start as true, so the checks below fail if the script never ran.
    bool scanned = true;
    bool next = true;
    saver.script = [&](CProbeSaver& s) {
        scanned = s.ScanShaderTree("Skin", nullptr);
        next = s.NextShaderLayer();
    };
    EXPECT_EQ(saver.WriteScene(host.SceneObject(bare), TempPath("bare.bin").c_str(), nullptr),
              ResultOk);
    EXPECT_FALSE(scanned);
    EXPECT_FALSE(next);
}

TEST_F(ShaderTreeTest, NextLayerAfterTheLastKeepsAnsweringFalse) {
    CProbeSaver saver;
    std::vector<bool> answers;
    saver.script = [&](CProbeSaver& s) {
        ASSERT_TRUE(s.ScanShaderTree(nullptr, nullptr));
        // Only the default shader is there: the first call answers true, the next three false. If
        // a finished scan started over, a while loop over the layers would not end.
        for (int i = 0; i < 4; ++i) {
            answers.push_back(s.NextShaderLayer());
        }
    };
    EXPECT_EQ(Save(saver), ResultOk);
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false, false}));
}

TEST_F(ShaderTreeTest, NextLayerWithoutAScanCollectsWithoutFilters) {
    int tagged = AddGroup(kRender, "Skin");
    AddLayer(tagged);
    int layer = AddLayer(kRender);
    Select({AddQuad()});
    CProbeSaver saver;
    std::vector<int> layers;
    saver.script = [&](CProbeSaver& s) {
        ASSERT_TRUE(s.ScanShaderTree("Skin", nullptr));
        // An item scan ends the hand-out; the next layer starts a scan without filters.
        EXPECT_TRUE(s.NextSelectedMesh());
        while (s.NextShaderLayer()) {
            layers.push_back(CurrentItem(s));
        }
    };
    EXPECT_EQ(Save(saver), ResultOk);
    // The layer in the tagged group is missing, which shows that the "Skin" filter went with the
    // first scan.
    EXPECT_EQ(layers, (Layers{kDefaultShader, layer}));
}

TEST_F(ShaderTreeTest, UnreadableGroupTagFailsTheScanAndTheSave) {
    // The group gives the scan a tag to read; without it the fault below would have no ptag read
    // to hit.
    AddGroup(kRender, "Skin");
    host.faults.Fail("ChannelRead.String", std::uint32_t(ResultOutOfMemory));
    CProbeSaver saver;
    saver.script = [&](CProbeSaver& s) {
        EXPECT_FALSE(s.ScanShaderTree("Skin", nullptr));
        EXPECT_FALSE(s.NextShaderLayer());
    };
    // The script returns normally and passResult stays ResultOk, so the code comes from the status
    // that the failed read recorded.
    EXPECT_EQ(Save(saver), ResultOutOfMemory);
}

TEST_F(ShaderTreeTest, LayerImageIsTheLinkedClip) {
    int layer = AddLayer(kRender);
    int locator = scene.CreateItem("txtrLocator");
    Link(layer, locator);
    ASSERT_TRUE(scene.SetEffect(layer, "diffColor"));
    int clip = scene.CreateImageClip("skin.png");
    ASSERT_TRUE(scene.SetImage(layer, clip));
    CProbeSaver saver;
    std::string effect;
    std::string file;
    int current = hqhost::Scene::kNone;
    saver.script = [&](CProbeSaver& s) {
        ASSERT_TRUE(s.SetItem(host.ItemObject(scene, layer)));
        // The effect is read while the layer is still current. SelectLayerImage then makes the
        // clip current, and the filename comes from the clip.
        const char* text = s.LayerEffect();
        effect = text != nullptr ? text : "(null)";
        ASSERT_TRUE(s.SelectLayerImage());
        current = CurrentItem(s);
        text = s.ReadStringChannel("filename");
        file = text != nullptr ? text : "(null)";
    };
    EXPECT_EQ(Save(saver), ResultOk);
    EXPECT_EQ(effect, "diffColor");
    EXPECT_EQ(current, clip);
    EXPECT_EQ(file, "skin.png");
}

TEST_F(ShaderTreeTest, ImageOfAnItemThatIsNoTextureLayerIsNotFound) {
    int mesh = AddQuad();
    int layer = AddLayer(kRender);
    int clip = scene.CreateImageClip("skin.png");
    // The mesh has a link to a clip, so a link alone must not be enough. The layer is the opposite
    // case: the right type, but no image.
    Link(mesh, clip);
    CProbeSaver saver;
    std::vector<int> current;
    saver.script = [&](CProbeSaver& s) {
        ASSERT_TRUE(s.SetItem(host.ItemObject(scene, mesh)));
        EXPECT_FALSE(s.SelectLayerImage());
        current.push_back(CurrentItem(s));
        ASSERT_TRUE(s.SetItem(host.ItemObject(scene, layer)));
        EXPECT_FALSE(s.SelectLayerImage());
        current.push_back(CurrentItem(s));
    };
    EXPECT_EQ(Save(saver), ResultOk);
    // A failed selection leaves the current item where it was.
    EXPECT_EQ(current, (Layers{mesh, layer}));
}

} // namespace
} // namespace savertest
