// The building step at the end block: the material group, the image maps, the mesh item with its
// polygons, tags and UV map.
#include "extra/quillet/goz_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/object/hq_four_cc.h"
#include "tests/loader/goz_fixture.h"

namespace {

using hqhost::ChannelValue;
using hqhost::CornerValueSource;
using hqhost::Mesh;
using hqhost::Scene;

// Adds two lookups to the shared loader fixture: the types of an item's children in order, and the
// UV a polygon sees at a point. The tests write a GoZ file block by block, load it, then inspect
// the resulting scene.
class GoZLoaderBuildTest : public GoZLoaderTest {
protected:
    // The order of the children is kept, so a comparison with the result also checks the order of
    // the layers.
    std::vector<std::string> ChildTypes(const Scene& scene, int parent) {
        std::vector<std::string> types;
        for (int child : scene.At(parent).Children()) {
            types.push_back(TypeName(scene, child));
        }
        return types;
    }

    // The value polygon gives point in the mesh's UV map "Texture", and where it came from.
    CornerValueSource Uv(const Mesh& mesh, std::size_t polygon, std::size_t point, float* uv) {
        const std::size_t map = mesh.FindMap(kMapTypeUV, "Texture");
        // An EXPECT, because the fatal ASSERT macros can be used only in functions that return
        // void.
        EXPECT_NE(map, Mesh::kNone);
        return mesh.PolygonValue(map, polygon, point, uv);
    }
};

TEST_F(GoZLoaderBuildTest, PointsAndPolygonsGiveAMaterialGroupAndAMeshItem) {
    GoZTestFile file;
    // An index of -1 in the fourth place marks a triangle, which is why the second polygon must
    // come out with three corners.
    file.Header().Points(GridPoints()).Polygons({{0, 1, 2, 3}, {1, 4, 5, -1}}).End();
    Scene* scene = nullptr;
    ASSERT_EQ(Load(file, scene), ResultOk);

    const int render = Item(*scene, "polyRender");
    const int mask = Item(*scene, "mask");
    const int material = Item(*scene, "advancedMaterial");
    const int mesh = Item(*scene, "mesh");
    // The order matters here: the mask has to come before the default shader among the render
    // item's children.
    EXPECT_EQ(ChildTypes(*scene, render), (std::vector<std::string>{"mask", "defaultShader"}));
    EXPECT_EQ(scene->At(mask).Children(), std::vector<int>{material});
    // Without a material name block the mask's tag stays empty, although the polygons below carry
    // the tag "Default".
    EXPECT_EQ(SetupValue(*scene, mask, "ptag"), ChannelValue(std::string()));
    // The material gets this value even though the file has no displacement block.
    EXPECT_EQ(SetupValue(*scene, material, "displace"), ChannelValue(0.5));
    EXPECT_TRUE(ItemsOfType(*scene, "imageMap").empty());
    // The link in the shadeLoc graph ties the material group to this mesh item.
    EXPECT_EQ(scene->At(mask).Links(scene->FindGraph("shadeLoc")), std::vector<int>{mesh});
    EXPECT_EQ(scene->At(mesh).Name(), "");
    // The mesh is a root item, not a child of the render item that holds the materials.
    EXPECT_EQ(scene->At(mesh).Parent(), Scene::kNone);

    const Mesh& built = *scene->At(mesh).GetMesh();
    EXPECT_EQ(built.PointCount(), 6u);
    ASSERT_EQ(built.PolygonCount(), 2u);
    EXPECT_EQ(built.PolygonSize(0), 4u);
    EXPECT_EQ(built.PolygonSize(1), 3u);
    for (std::size_t p = 0; p < 2; ++p) {
        EXPECT_EQ(built.PolygonType(p), kPolygonTypeFace);
        // Fatal, because the next line dereferences the returned pointer.
        ASSERT_NE(built.PolygonTag(p, kPolygonTagMaterial), nullptr);
        EXPECT_EQ(*built.PolygonTag(p, kPolygonTagMaterial), "Default");
    }
    EXPECT_EQ(built.MapCount(), 0u) << "no UVs, no UV map";
}

TEST_F(GoZLoaderBuildTest, HeaderAndEndAloneGiveTheGroupAndAnEmptyMesh) {
    Scene* scene = nullptr;
    // The end block alone sets off the building step, so a file without geometry still yields a
    // mask and a mesh item.
    ASSERT_EQ(Load(HeaderAndEnd(), scene), ResultOk);
    EXPECT_EQ(ItemsOfType(*scene, "mask").size(), 1u);
    const int mesh = Item(*scene, "mesh");
    EXPECT_EQ(scene->At(mesh).GetMesh()->PointCount(), 0u);
    EXPECT_EQ(scene->At(mesh).GetMesh()->MapCount(), 0u);
}

TEST_F(GoZLoaderBuildTest, MaskTakesTheMaterialNameWhilePolygonsAreTaggedDefault) {
    GoZTestFile file;
    // Block 2 carries the material name and block 1 the object name. They are written in
    // descending order, so the load must tell them apart by identifier and not by position.
    file.Header().Text(2, "Skin").Text(1, "Bust").Points(GridPoints());
    file.Polygons({{0, 1, 2, 3}}).End();
    Scene* scene = nullptr;
    ASSERT_EQ(Load(file, scene), ResultOk);
    EXPECT_EQ(SetupValue(*scene, Item(*scene, "mask"), "ptag"), ChannelValue(std::string("Skin")));
    const int mesh = Item(*scene, "mesh");
    EXPECT_EQ(scene->At(mesh).Name(), "Bust");
    // The stored name goes to the mask alone; the polygon tag does not follow it.
    EXPECT_EQ(*scene->At(mesh).GetMesh()->PolygonTag(0, kPolygonTagMaterial), "Default");
}

TEST_F(GoZLoaderBuildTest, TextureBlocksGiveImageMapsAfterTheMaterialInAFixedOrder) {
    const std::string diffuse = session.File("diffuse.png", {1});
    const std::string normal = session.File("normal.png", {2});
    const std::string displace = session.File("displace.png", {3});
    struct Case {
        const char* name;
        // The blocks are listed in an order that can differ from the effects below, because the
        // layers must come out as diffuse, normal, displacement whatever the file does.
        std::vector<std::uint32_t> blocks; // in file order
        std::vector<std::string> effects;  // of the image maps, in child order
    };
    const Case cases[] = {
        {"diffuse and displacement", {45001, 55001}, {"diffColor", "displace"}},
        {"all three, file order reversed",
         {55001, 50001, 45001},
         {"diffColor", "normal", "displace"}},
        {"normal alone", {50001}, {"normal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoZTestFile file;
        file.Header().Points({{1, 1, 1}});
        for (std::uint32_t block : c.blocks) {
            // The strength is set to 2 for the displacement block alone, so the range checked
            // further down can come from no other block.
            file.Text(block,
                      block == 45001   ? diffuse
                      : block == 50001 ? normal
                                       : displace,
                      block == 55001 ? 2.0f : 0.0f);
        }
        file.End();
        Scene* scene = nullptr;
        ASSERT_EQ(Load(file, scene), ResultOk);

        const int mask = Item(*scene, "mask");
        const std::vector<int>& children = scene->At(mask).Children();
        // The material takes the first place and the image maps follow it. The check is fatal
        // because the loop below indexes up to this size.
        ASSERT_EQ(children.size(), 1 + c.effects.size());
        EXPECT_EQ(TypeName(*scene, children[0]), "advancedMaterial");
        for (std::size_t n = 0; n < c.effects.size(); ++n) {
            const int layer = children[n + 1];
            EXPECT_EQ(TypeName(*scene, layer), "imageMap");
            EXPECT_EQ(SetupValue(*scene, layer, "effect"), ChannelValue(c.effects[n]));
            const std::string& expectedFile = c.effects[n] == "diffColor" ? diffuse
                                              : c.effects[n] == "normal"  ? normal
                                                                          : displace;
            const int clip = scene->Image(layer);
            // Fatal, since the clip is used as an item index in the next line.
            ASSERT_NE(clip, Scene::kNone);
            EXPECT_EQ(SetupValue(*scene, clip, "filename"), ChannelValue(expectedFile));
            const std::vector<int>& links = scene->At(layer).Links(scene->FindGraph("shadeLoc"));
            // The layer has two links in this graph, and the texture locator is expected in the
            // second place.
            ASSERT_EQ(links.size(), 2u);
            EXPECT_EQ(TypeName(*scene, links[1]), "txtrLocator");
            // The locator finds the UV map by name, so this text must stay equal to the name the
            // loader gives the mesh's map, which the UV tests below look up.
            EXPECT_EQ(SetupValue(*scene, links[1], "uvMap"), ChannelValue(std::string("Texture")));
            EXPECT_EQ(SetupValue(*scene, links[1], "projType"), ChannelValue(std::int32_t(6)));
            if (c.effects[n] == "displace") {
                // A strength of 2 becomes the range from -2 to 2.
                EXPECT_EQ(SetupValue(*scene, layer, "min"), ChannelValue(-2.0));
                EXPECT_EQ(SetupValue(*scene, layer, "max"), ChannelValue(2.0));
            } else {
                EXPECT_EQ(SetupValue(*scene, layer, "min"), ChannelValue(0.0)) << "untouched";
                EXPECT_EQ(SetupValue(*scene, layer, "max"), ChannelValue(1.0)) << "untouched";
            }
        }
        // The strength of 2 ends up in the layer's range and leaves the material's own value as it
        // was.
        EXPECT_EQ(SetupValue(*scene, children[0], "displace"), ChannelValue(0.5));
    }
}

TEST_F(GoZLoaderBuildTest, DisplacementStrengthGivesASymmetricRange) {
    const std::string displace = session.File("displace.png", {3});
    // Zero collapses the range to a point, and a negative strength reverses it: -1.25 gives a min
    // of 1.25 and a max of -1.25, with no swap or absolute value.
    for (float strength : {0.5f, 0.0f, -1.25f}) {
        SCOPED_TRACE(strength);
        GoZTestFile file;
        file.Header().Text(55001, displace, strength).End();
        Scene* scene = nullptr;
        ASSERT_EQ(Load(file, scene), ResultOk);
        const int layer = Item(*scene, "imageMap");
        EXPECT_EQ(SetupValue(*scene, layer, "min"), ChannelValue(-double(strength)));
        EXPECT_EQ(SetupValue(*scene, layer, "max"), ChannelValue(double(strength)));
    }
}

TEST_F(GoZLoaderBuildTest, TextureFileTheHostCannotOpenLeavesTheLayerWithoutAnImage) {
    GoZTestFile file;
    // The path is composed without creating a file there, unlike the textures of the other tests.
    file.Header().Text(45001, session.files.Path("missing.png")).End();
    Scene* scene = nullptr;
    ASSERT_EQ(Load(file, scene), ResultOk);
    const int layer = Item(*scene, "imageMap");
    EXPECT_EQ(scene->Image(layer), Scene::kNone);
    // The load still succeeds and the layer keeps its locator; the image is the one thing left
    // out.
    EXPECT_EQ(ItemsOfType(*scene, "txtrLocator").size(), 1u);
}

TEST_F(GoZLoaderBuildTest, LastTextureBlockOfAKindWins) {
    const std::string first = session.File("first.png", {1});
    const std::string second = session.File("second.png", {2});
    GoZTestFile file;
    // The two kinds are interleaved, so each must remember its own latest block. A later diffuse
    // block must not disturb the displacement read before it.
    file.Header().Text(45001, first).Text(55001, first, 1.0f).Text(45001, second);
    file.Text(55001, second, 3.0f).End();
    Scene* scene = nullptr;
    ASSERT_EQ(Load(file, scene), ResultOk);
    const std::vector<int> layers = ItemsOfType(*scene, "imageMap");
    // Four texture blocks give two layers: a repeated block replaces the earlier one and adds no
    // layer.
    ASSERT_EQ(layers.size(), 2u);
    for (int layer : layers) {
        EXPECT_EQ(SetupValue(*scene, scene->Image(layer), "filename"), ChannelValue(second));
    }
    // The second layer is the displacement, as diffuse comes first. Its max of 3 shows that the
    // strength is replaced together with the file name.
    EXPECT_EQ(SetupValue(*scene, layers[1], "max"), ChannelValue(3.0));
}

TEST_F(GoZLoaderBuildTest, UvsAreMirroredAndTheFirstValueOfAPointIsShared) {
    // Two quads sharing the edge 1-2: the second quad gives point 1 the same UV as the first and
    // point 2 another one.
    GoZTestFile file;
    // Corners take the pairs in order, four to a polygon. The second quad lists its points as 1,
    // 4, 5, 2, so pair 4 belongs to point 1 and pair 7 to point 2.
    file.Header().Points(GridPoints()).Polygons({{0, 1, 2, 3}, {1, 4, 5, 2}});
    file.Uvs({{0.0f, 0.0f},
              {0.25f, 0.75f},
              {0.5f, 0.5f},
              {0.0f, 1.0f},
              {0.25f, 0.75f},
              {1.0f, 0.0f},
              {1.0f, 1.0f},
              {0.125f, 0.5f}});
    file.End();
    Scene* scene = nullptr;
    ASSERT_EQ(Load(file, scene), ResultOk);
    const Mesh& mesh = *scene->At(Item(*scene, "mesh")).GetMesh();
    ASSERT_EQ(mesh.MapCount(), 1u);
    EXPECT_EQ(mesh.Map(0).Name(), "Texture");
    EXPECT_EQ(mesh.Map(0).Type(), kMapTypeUV);

    float uv[2] = {};
    // The first polygon to reach a point stores its UV on the point itself, where other polygons
    // can share it.
    EXPECT_EQ(Uv(mesh, 0, 1, uv), CornerValueSource::Point);
    EXPECT_EQ(uv[0], 0.25f);
    EXPECT_EQ(uv[1], 0.75f) << "stored 0.25, mirrored back";
    EXPECT_EQ(Uv(mesh, 1, 1, uv), CornerValueSource::Point) << "same UV: no value of its own";
    EXPECT_EQ(Uv(mesh, 0, 2, uv), CornerValueSource::Point);
    EXPECT_EQ(uv[0], 0.5f);
    // Point 2 already holds (0.5, 0.5) from the first quad, so the differing (0.125, 0.5) is kept
    // for this polygon alone and the point's value stays.
    EXPECT_EQ(Uv(mesh, 1, 2, uv), CornerValueSource::Polygon);
    EXPECT_EQ(uv[0], 0.125f);
    EXPECT_EQ(uv[1], 0.5f);
    EXPECT_EQ(Uv(mesh, 1, 5, uv), CornerValueSource::Point);
    EXPECT_EQ(uv[0], 1.0f);
    EXPECT_EQ(uv[1], 1.0f);
}

TEST_F(GoZLoaderBuildTest, TriangleSkipsItsFourthPairAndTheNextPolygonTakesItsOwn) {
    GoZTestFile file;
    // The triangle uses pairs 0 to 2, yet the next polygon starts at pair 4. Advancing by the
    // number of corners would hand it the filler 0.9 first and shift the rest by one.
    file.Header().Points(GridPoints()).Polygons({{0, 1, 3, -1}, {1, 4, 5, 2}});
    file.Uvs({{0.1f, 0.1f},
              {0.2f, 0.2f},
              {0.3f, 0.3f},
              {0.9f, 0.9f}, // filler of the triangle
              {0.4f, 0.4f},
              {0.5f, 0.5f},
              {0.6f, 0.6f},
              {0.7f, 0.7f}});
    file.End();
    Scene* scene = nullptr;
    ASSERT_EQ(Load(file, scene), ResultOk);
    const Mesh& mesh = *scene->At(Item(*scene, "mesh")).GetMesh();
    const std::size_t map = mesh.FindMap(kMapTypeUV, "Texture");
    ASSERT_NE(map, Mesh::kNone);
    struct Corner {
        std::size_t polygon, point;
        float u;
    };
    // Point 1 of the second polygon is missing from this list because its value has another
    // source; it is checked after the loop.
    for (const Corner& c : {Corner{0, 0, 0.1f}, Corner{0, 1, 0.2f}, Corner{0, 3, 0.3f},
                            Corner{1, 4, 0.5f}, Corner{1, 5, 0.6f}, Corner{1, 2, 0.7f}}) {
        SCOPED_TRACE(::testing::Message() << "polygon " << c.polygon << " point " << c.point);
        float uv[2] = {};
        ASSERT_NE(mesh.PolygonValue(map, c.polygon, c.point, uv), CornerValueSource::None);
        // u passes through unchanged, so exact equality holds even for 0.1. v goes through 1 - v
        // on the way out and back, where such a value may pick up a rounding error.
        EXPECT_EQ(uv[0], c.u);
    }
    float uv[2] = {};
    EXPECT_EQ(mesh.PolygonValue(map, 1, 1, uv), CornerValueSource::Polygon)
        << "point 1 took the triangle's 0.2 first";
    EXPECT_EQ(uv[0], 0.4f);
    // Point 2 is not part of the triangle, so its first value comes from the last pair of the
    // second polygon.
    EXPECT_EQ(mesh.Map(map).PointValue(2)[0], 0.7f) << "no point took the filler pair";
}

TEST_F(GoZLoaderBuildTest, PolygonsBeyondTheStoredUvPairsGetNoUvs) {
    GoZTestFile file;
    file.Header().Points(GridPoints()).Polygons({{0, 1, 2, 3}, {1, 4, 5, 2}});
    // Four pairs cover the first quad. The second would need pairs 4 to 7, which the file does not
    // hold.
    file.Uvs({{0.1f, 0.1f}, {0.2f, 0.2f}, {0.3f, 0.3f}, {0.4f, 0.4f}}).End();
    Scene* scene = nullptr;
    ASSERT_EQ(Load(file, scene), ResultOk);
    const Mesh& mesh = *scene->At(Item(*scene, "mesh")).GetMesh();
    // Running out of pairs costs a polygon its UVs but not its place in the mesh.
    ASSERT_EQ(mesh.PolygonCount(), 2u);
    float uv[2] = {};
    EXPECT_EQ(Uv(mesh, 0, 3, uv), CornerValueSource::Point);
    EXPECT_EQ(uv[0], 0.4f);
    // Points 4 and 5 belong to the second quad alone, so no earlier polygon has left them a value
    // to fall back on.
    EXPECT_EQ(Uv(mesh, 1, 4, uv), CornerValueSource::None);
    EXPECT_EQ(Uv(mesh, 1, 5, uv), CornerValueSource::None);
    EXPECT_EQ(Uv(mesh, 1, 1, uv), CornerValueSource::Point) << "the first polygon's value";
}

TEST_F(GoZLoaderBuildTest, UvsBlocksConcatenateLikePointsBlocks) {
    GoZTestFile file;
    file.Header().Points(GridPoints()).Polygons({{0, 1, 2, 3}, {1, 4, 5, 2}});
    file.Uvs({{0.1f, 0.1f}, {0.2f, 0.2f}, {0.3f, 0.3f}, {0.4f, 0.4f}});
    // Polygon 1 finds its pairs in this second block: overall index 4 is the first pair here.
    // Point 5 is its third corner and takes index 6, which is 0.7.
    file.Uvs({{0.2f, 0.2f}, {0.6f, 0.6f}, {0.7f, 0.7f}, {0.3f, 0.3f}}).End();
    Scene* scene = nullptr;
    ASSERT_EQ(Load(file, scene), ResultOk);
    const Mesh& mesh = *scene->At(Item(*scene, "mesh")).GetMesh();
    // Both blocks feed a single map; a second block does not start another one.
    ASSERT_EQ(mesh.MapCount(), 1u);
    float uv[2] = {};
    EXPECT_EQ(Uv(mesh, 1, 5, uv), CornerValueSource::Point);
    EXPECT_EQ(uv[0], 0.7f);
}

} // namespace
