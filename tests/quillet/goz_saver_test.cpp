// The GoZ saver, driven through IHqSaver as the host drives it: the bytes of the files it writes
// and what it reports.
#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/object/polymorph.h"
#include "common/saver/saver_impl.h"
#include "extra/quillet/goz_saver.h"
#include "tests/io/file_size_limit.h"
#include "tests/saver/saver_test_support.h"

namespace {

using savertest::SaverTest;

// Expected file contents, written value by value in the file's little-endian layout.
class GoZBytes {
public:
    // Shifting the value and pushing the low byte first gives little-endian bytes whatever the
    // byte order of the machine running the tests: 10001 is 0x2711 and becomes 11 27 00 00. Like
    // the other appending methods it returns the object itself, so calls can be chained in file
    // order.
    GoZBytes& U32(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(std::uint8_t(value >> (8 * i)));
        }
        return *this;
    }
    // The conversion to unsigned wraps modulo 2^32, so the -1 that marks an unused corner becomes
    // four FF bytes.
    GoZBytes& I32(std::int32_t value) { return U32(std::uint32_t(value)); }
    // Copies the bit pattern instead of converting the number, so the sign of zero is kept. That
    // matters because Point negates y and z: a coordinate of 0 is expected as -0.0, bytes 00 00 00
    // 80, and a saver that wrote plain 0.0 there would fail the byte comparison.
    GoZBytes& F32(float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return U32(bits);
    }
    // The terminating zero is part of the stored text, so any block length around it has to count
    // one byte more than the string's size.
    GoZBytes& Text(const std::string& text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return *this;
    }
    // The text has 31 characters, so with its terminating zero the header takes 32 bytes.
    GoZBytes& Header() { return Text("GoZb 1.0 ZBrush GoZ Binary tesk"); }
    // The start of every file that holds a mesh: the header and the object name block of the
    // mesh item, named after its identity when it has no name of its own.
    GoZBytes& MeshStart(const std::string& itemName = "mesh000") {
        // The prefix is put in front unconditionally, so a test whose item name already starts
        // with it has to build its name block with TextBlock instead.
        return Header().TextBlock(1, "GoZMesh_" + itemName, 0);
    }
    // The 16 bytes that open each block after the header. The length includes these 16 bytes and
    // is taken as given, not computed from what is appended afterwards: four points of 12 bytes
    // need 16 + 48 = 64.
    GoZBytes& Block(std::uint32_t id, std::uint32_t length, std::uint32_t count, float value) {
        return U32(id).U32(length).U32(count).F32(value);
    }
    // A point in file axes: (x, -y, -z) of the host point.
    GoZBytes& Point(float x, float y, float z) { return F32(x).F32(-y).F32(-z); }
    // Four indices, 16 bytes, for a triangle too: its fourth index is passed as -1.
    GoZBytes& Polygon(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
        return I32(a).I32(b).I32(c).I32(d);
    }
    // A UV pair of the host value (u, v), stored as (u, 1 - v).
    GoZBytes& Uv(float u, float v) { return F32(u).F32(1.0f - v); }
    // The 17 is the 16 bytes of the block head plus the terminating zero of the text, so
    // "skin.png" with 8 characters gives a length of 25. The value goes into the head, which is
    // where a displacement strength is expected.
    GoZBytes& TextBlock(std::uint32_t id, const std::string& file, float value) {
        return Block(id, std::uint32_t(file.size() + 17), 1, value).Text(file);
    }
    // A block head with nothing after it, hence the length 16. It must be the last call of a
    // chain, since the files are compared as a whole.
    GoZBytes& End() { return Block(0, 16, 1, 0.0f); }
    // Low byte first, as in U32, and without padding, so an odd number of masks or groups leaves
    // the next block at an address that is not a multiple of four.
    GoZBytes& U16(std::uint16_t value) {
        bytes.push_back(std::uint8_t(value));
        bytes.push_back(std::uint8_t(value >> 8));
        return *this;
    }
    // The polypaint block of colours given as (red, green, blue), stored blue first.
    GoZBytes& Colours(const std::vector<std::array<std::uint8_t, 3>>& rgb) {
        // Four bytes are counted for each colour although only three are given, so the four
        // colours of a quad make a block of 32 bytes.
        Block(35001, std::uint32_t(16 + 4 * rgb.size()), std::uint32_t(rgb.size()), 0);
        for (const auto& c : rgb) {
            // The fourth byte is fixed at 0, whatever alpha the host's map holds. The colour (128,
            // 1, 255) ends up as 255, 1, 128, 0.
            bytes.insert(bytes.end(), {c[2], c[1], c[0], 0});
        }
        return *this;
    }
    // One 16-bit value per point: four points give a length of 16 + 8 = 24. The values are the
    // stored ones, already inverted, so 65535 stands for an unmasked point.
    GoZBytes& Masks(const std::vector<std::uint16_t>& masks) {
        Block(30002, std::uint32_t(16 + 2 * masks.size()), std::uint32_t(masks.size()), 0);
        for (std::uint16_t m : masks) {
            U16(m);
        }
        return *this;
    }
    // One 16-bit id per polygon, not per point: the single polygon of the quad gives a length of
    // 18.
    GoZBytes& Groups(const std::vector<std::uint16_t>& groups) {
        Block(40001, std::uint32_t(16 + 2 * groups.size()), std::uint32_t(groups.size()), 0);
        for (std::uint16_t g : groups) {
            U16(g);
        }
        return *this;
    }

    // Chained calls return a reference, so on a temporary such as UvQuadMeshBlocks() this vector
    // has to be copied or compared within the same statement. A reference kept to it would dangle.
    std::vector<std::uint8_t> bytes;
};

// Adds to the general saver fixture a factory for the GoZ saver and the path of the latest save.
// The usual order in a test is to build the scene, select items, save, and then compare Written()
// and the host's log with what is expected.
class GoZSaverTest : public SaverTest {
protected:
    // The interface has to be registered before the first Spawn, because the tests ask the factory
    // for a saver by its interface id.
    GoZSaverTest() { HqAddSaverInterface<CGoZSaver>(factory); }

    // One save through a new saver object, as the host makes one per request.
    hqresult SaveScene(const std::string& name, void* monitor = nullptr) {
        // The object lives for this one save, so nothing it remembers can reach a later call. A
        // test about state carried between saves spawns its own object and calls SaveWith twice.
        void* saver = factory.Spawn(&IID_IHqSaver);
        hqresult result = SaveWith(saver, name, monitor);
        HqRelease(saver);
        return result;
    }
    // Runs one save on a saver that the caller owns and must release. The result comes back
    // unchecked, so that failing saves can be tested as well.
    hqresult SaveWith(void* saver, const std::string& name, void* monitor = nullptr) {
        // The object begins with a pointer to its function table, so a pointer to the object can
        // be read as a pointer to that table pointer. The functions take the object itself as
        // their first argument.
        auto** table = static_cast<vt_IHqSaver**>(saver);
        // Set before the call and kept even if the save fails, so that Written() and the expected
        // log texts then refer to the failed save's file and not to the one before.
        path = TempPath(name);
        return (*table)->WriteScene(saver, host.SceneObject(scene), path.c_str(), monitor);
    }
    // Reads the file of the latest SaveWith only. The bytes of an earlier save have to be fetched
    // before the next one starts.
    std::vector<std::uint8_t> Written() const { return ReadFile(path); }

    // The unit quad with per-point UVs (0,0) (1,0) (1,1) (0,1), all polygons tagged tag.
    int AddUvQuad(const char* tag = "Default") {
        // The item is neither selected nor given a material here. Both are left to the test, which
        // is what lets the same quad serve for an empty selection and for a tag without a
        // material.
        int item = AddQuad();
        hqhost::Mesh& mesh = *scene.At(item).GetMesh();
        std::size_t map = mesh.AddMap(HqFourCC("TXUV"), "Texture", 2);
        const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (std::size_t p = 0; p < 4; ++p) {
            // The values belong to points, not to corners of the polygon, so a test can override a
            // single corner afterwards or clear one point.
            mesh.Map(map).SetPointValue(p, uvs[p]);
        }
        // This tag is the material name that ties the polygon to AddMaterial: an image is expected
        // in the file only if its material carries the same name.
        mesh.SetPolygonTag(0, HqFourCC("MATR"), tag);
        return item;
    }

    // The blocks the UV quad must produce up to and including its UVs. The end block is left out
    // on purpose, because colours, masks, groups and textures go between the UVs and the end;
    // callers append those and then call End().
    static GoZBytes UvQuadMeshBlocks(const std::string& itemName = "mesh000") {
        GoZBytes b;
        b.MeshStart(itemName);
        // 16 + 4 * 12 = 64 bytes for the points; the next two lengths are 16 + 16 = 32 for one
        // polygon and 16 + 4 * 8 = 48 for its four UV pairs.
        b.Block(10001, 64, 4, 0).Point(0, 0, 0).Point(1, 0, 0).Point(1, 1, 0).Point(0, 1, 0);
        b.Block(20001, 32, 1, 0).Polygon(0, 1, 2, 3);
        b.Block(25001, 48, 1, 0).Uv(0, 0).Uv(1, 0).Uv(1, 1).Uv(0, 1);
        return b;
    }

    // Makes the saver objects for the tests. Each pointer it spawns has to be given back with
    // HqRelease.
    CHqPolymorph<CGoZSaver> factory;
    std::string path;
};

// The quad of the first example of the format: header, name, points, polygons, UVs and end block;
// 192 bytes and the name block of "GoZMesh_mesh000".
TEST_F(GoZSaverTest, QuadWithUvsAndAMaterialWithoutImagesIs192BytesAndItsName) {
    Select({AddUvQuad()});
    AddMaterial("Default");
    ASSERT_EQ(SaveScene("quad.GoZ"), ResultOk);
    std::vector<std::uint8_t> expected = UvQuadMeshBlocks().End().bytes;
    // Checks the hand-built expectation before it is used: 32 bytes of header, 64 of points, 32 of
    // polygons, 48 of UVs and 16 of end block make 192. The name block adds its 16-byte head and
    // 16 bytes of text, as sizeof counts the terminating zero.
    ASSERT_EQ(expected.size(), 192u + 16 + sizeof "GoZMesh_mesh000");
    EXPECT_EQ(Written(), expected);
    // The whole log is compared, not searched, so an additional warning about the material without
    // images would fail the test.
    EXPECT_EQ(host.LogText(), "info: tesk ZBrush: load/save\n"
                              "  info: Scene saved successfully.\n");
}

TEST_F(GoZSaverTest, CountingPassChangesNothingInTheFile) {
    Select({AddUvQuad()});
    hqhost::MonitorState* monitor = nullptr;
    // Passing a monitor is what makes the saver count first. The state behind it is filled in
    // through the pointer and read after the save.
    ASSERT_EQ(SaveScene("monitored.GoZ", host.NewMonitor(&monitor)), ResultOk);
    EXPECT_EQ(Written(), UvQuadMeshBlocks().End().bytes);
    // Four points and the polygon visited twice (corners, then UVs).
    EXPECT_EQ(monitor->starts, (std::vector<std::uint32_t>{6}));
    // The total announced by the counting pass and the steps taken by the write pass have to
    // agree; a visit made in only one of them would show here as a difference.
    EXPECT_EQ(monitor->stepsAccepted, 6u);
}

// The scene does hold a quad, but nothing selects it. The saver goes by the selection, so not even
// an object name block is expected, and the save still counts as a success.
TEST_F(GoZSaverTest, NoSelectedMeshGivesHeaderAndEndBlock) {
    AddUvQuad();
    ASSERT_EQ(SaveScene("empty.GoZ"), ResultOk);
    EXPECT_EQ(Written(), GoZBytes().Header().End().bytes);
    EXPECT_NE(host.LogText().find("Scene saved successfully."), std::string::npos);
}

// The object name block right after the header, whatever the item is called.
struct ObjectNameCase {
    // Used as the suffix of the test's name, so it has to be unique and made of characters that
    // are valid there. The item name is kept apart because it may contain spaces or be empty.
    const char* name;
    const char* itemName;
    // The full text expected in the block, prefix included and without the terminating zero, which
    // TextBlock adds.
    const char* stored;
};

class GoZObjectNameTest : public GoZSaverTest,
                          public ::testing::WithParamInterface<ObjectNameCase> {};

// The quad of this test has no UV map, so the file goes straight from the polygons to the end
// block. The length of the name block follows from the stored text: "GoZMesh_Bust" has 12
// characters and gives 29.
TEST_P(GoZObjectNameTest, NameBlockComesRightAfterTheHeader) {
    int mesh = AddQuad();
    scene.SetName(mesh, GetParam().itemName);
    Select({mesh});
    ASSERT_EQ(SaveScene("named.GoZ"), ResultOk);
    GoZBytes b;
    b.Header().TextBlock(1, GetParam().stored, 0);
    b.Block(10001, 64, 4, 0).Point(0, 0, 0).Point(1, 0, 0).Point(1, 1, 0).Point(0, 1, 0);
    b.Block(20001, 32, 1, 0).Polygon(0, 1, 2, 3).End();
    EXPECT_EQ(Written(), b.bytes);
}

// The prefix is recognised only at the very start and in exactly this case. Anything else counts
// as part of the name and gets the prefix in front, even if that repeats it.
INSTANTIATE_TEST_SUITE_P(
    Names, GoZObjectNameTest,
    ::testing::Values(ObjectNameCase{"Plain", "Bust", "GoZMesh_Bust"},
                      // A name that came from a GoZ file keeps its prefix once.
                      ObjectNameCase{"AlreadyPrefixed", "GoZMesh_Bust", "GoZMesh_Bust"},
                      ObjectNameCase{"PrefixOnly", "GoZMesh_", "GoZMesh_"},
                      ObjectNameCase{"PrefixNotAtTheStart", "My GoZMesh_Bust",
                                     "GoZMesh_My GoZMesh_Bust"},
                      ObjectNameCase{"PrefixOfOtherCase", "gozmesh_bust", "GoZMesh_gozmesh_bust"},
                      ObjectNameCase{"Unnamed", "", "GoZMesh_mesh000"}),
    [](const auto& param) { return std::string(param.param.name); });

// An item without a name is stored under its identity, but a name that could not be read must not
// be treated like an empty one: the host's own code has to come back and no success may be logged.
TEST_F(GoZSaverTest, NameTheHostCannotGiveFailsTheSave) {
    Select({AddQuad()});
    host.faults.Fail("Item.Name", std::uint32_t(ResultOutOfMemory));
    EXPECT_EQ(SaveScene("nameless.GoZ"), ResultOutOfMemory);
    EXPECT_EQ(host.LogText().find("Scene saved successfully."), std::string::npos);
}

struct TransformCase {
    const char* name;
    // Set on the item, while the points of the mesh itself stay those of the unit quad.
    hqhost::Transform transform;
    std::vector<std::array<float, 3>> world; // the quad's points in world space
};

class GoZTransformTest : public GoZSaverTest,
                         public ::testing::WithParamInterface<TransformCase> {};

// The expected points are given in host axes; Point turns them into file axes. A world point (1,
// 2, 3) is therefore looked for as (1, -2, -3).
TEST_P(GoZTransformTest, PointsAreStoredInWorldSpace) {
    int mesh = AddQuad();
    scene.SetTransform(mesh, GetParam().transform);
    Select({mesh});
    ASSERT_EQ(SaveScene("moved.GoZ"), ResultOk);
    GoZBytes b;
    b.MeshStart().Block(10001, 64, 4, 0);
    for (const auto& p : GetParam().world) {
        b.Point(p[0], p[1], p[2]);
    }
    b.Block(20001, 32, 1, 0).Polygon(0, 1, 2, 3);
    // No UV map: no UVs block.
    b.End();
    EXPECT_EQ(Written(), b.bytes);
}

// The matrix is listed row by row. With the rows (0, -1, 0), (1, 0, 0), (0, 0, 1) the point (1, 0,
// 0) becomes (0, 1, 0); listed by columns it would turn the other way.
hqhost::Transform Moved(std::array<double, 9> matrix, std::array<double, 3> position) {
    hqhost::Transform t;
    t.matrix = matrix;
    t.position = position;
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Transforms, GoZTransformTest,
    ::testing::Values(TransformCase{"moved",
                                    Moved({1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 2, 3}),
                                    {{1, 2, 3}, {2, 2, 3}, {2, 3, 3}, {1, 3, 3}}},
                      // A quarter turn about z, row by row: x' = -y, y' = x.
                      TransformCase{"turned",
                                    Moved({0, -1, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0}),
                                    {{0, 0, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}}},
                      // 0.1 + 0.2 in doubles, narrowed once: float(0.30000000000000004) is 0.3f,
                      // whereas adding in floats would give 0.3f + ulp.
                      TransformCase{"precise",
                                    Moved({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.1, 1e8, 0}),
                                    {{float(0.1), 1e8f, 0},
                                     {float(1.1), 1e8f, 0},
                                     {float(1.1), float(1e8 + 1), 0},
                                     {float(0.1), float(1e8 + 1), 0}}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(GoZSaverTest, TransformThatCannotBeReadFailsTheSaveAndIsNotGuessed) {
    int mesh = AddQuad();
    // Differs from the identity so that a stale transform and a guessed identity are both
    // distinguishable from a proper failure.
    scene.SetTransform(mesh, Moved({1, 0, 0, 0, 1, 0, 0, 0, 1}, {5, 5, 5}));
    Select({mesh});
    // A first save leaves its transform in the saver object.
    void* saver = factory.Spawn(&IID_IHqSaver);
    ASSERT_EQ(SaveWith(saver, "moved.GoZ"), ResultOk);
    // Set only after the first save has succeeded, so the saver object already holds a valid
    // transform when the host stops answering. The second save must report the failure and not
    // fall back on that older transform.
    host.faults.Fail("Locator.WorldTransform", std::uint32_t(ResultOutOfMemory));
    // Puts a file with known bytes under the target name, so that it can be seen whether the
    // failed save replaced or damaged it.
    WriteEarlierFile("unmoved.GoZ");
    EXPECT_EQ(SaveWith(saver, "unmoved.GoZ"), ResultOutOfMemory);
    HqRelease(saver);
    // The failed save leaves the earlier file; the first save's file is its own.
    EXPECT_EQ(TempFiles(), (std::vector<std::string>{"moved.GoZ", "unmoved.GoZ"}));
    // The path was changed by the failed save as well, so this reads unmoved.GoZ. The list of
    // files above also shows that no partly written file was left beside the two.
    EXPECT_EQ(Written(), EarlierBytes());
}

TEST_F(GoZSaverTest, TriangleGetsAnUnusedCornerAndAFillerUv) {
    int mesh = AddMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    hqhost::Mesh& geometry = *scene.At(mesh).GetMesh();
    std::size_t map = geometry.AddMap(HqFourCC("TXUV"), "Texture", 2);
    const float uvs[3][2] = {{0.25f, 0.75f}, {1, 0}, {0, 1}};
    for (std::size_t p = 0; p < 3; ++p) {
        geometry.Map(map).SetPointValue(p, uvs[p]);
    }
    Select({mesh});
    ASSERT_EQ(SaveScene("triangle.GoZ"), ResultOk);
    GoZBytes b;
    b.MeshStart().Block(10001, 52, 3, 0).Point(0, 0, 0).Point(1, 0, 0).Point(0, 1, 0);
    // The fourth index is -1 because 0 would be a valid point and turn the triangle into a quad.
    b.Block(20001, 32, 1, 0).Polygon(0, 1, 2, -1);
    // The length stays 48 since four pairs are stored for a triangle too. The last pair is written
    // as raw floats because it is a filler and not a UV of the mesh; (0, 1) is also what a host
    // value of (0, 0) would give.
    b.Block(25001, 48, 1, 0).Uv(0.25f, 0.75f).Uv(1, 0).Uv(0, 1).F32(0.0f).F32(1.0f);
    b.End();
    EXPECT_EQ(Written(), b.bytes);
}

// A GoZ polygon holds four corners: a pentagon cut to four would be another surface saved as a
// success, so the save stops, names the polygon and leaves the earlier file.
TEST_F(GoZSaverTest, PolygonOfMoreThanFourCornersFailsTheSave) {
    // The first polygon is a valid triangle, so the pentagon has index 1. This pins down that the
    // message counts polygons from zero and that one bad polygon after a good one is enough to
    // stop the save.
    Select({AddMesh({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}},
                    {{0, 1, 4}, {4, 3, 2, 1, 0}})});
    WriteEarlierFile("pentagon.GoZ");
    ASSERT_EQ(SaveScene("pentagon.GoZ"), ResultOutOfBounds);
    ExpectOnlyTheEarlierFile("pentagon.GoZ");
    EXPECT_NE(host.LogText().find("pentagon.GoZ\": polygon 1 has 5 vertices, but a GoZ polygon "
                                  "holds at most four."),
              std::string::npos)
        << host.LogText();
    EXPECT_EQ(host.LogText().find("Scene saved successfully."), std::string::npos);
}

TEST_F(GoZSaverTest, CornerWithoutUvLeavesOutTheWholeUvsBlock) {
    int mesh = AddUvQuad();
    // Map 0 is the UV map added by AddUvQuad. Of four corners only the third loses its value, yet
    // the whole block has to go: it has no way of marking a single corner as unset, and a filler
    // would look like a real UV. The save itself remains a success.
    scene.At(mesh).GetMesh()->Map(0).ClearPointValue(2);
    Select({mesh});
    ASSERT_EQ(SaveScene("partial-uvs.GoZ"), ResultOk);
    GoZBytes b;
    b.MeshStart();
    b.Block(10001, 64, 4, 0).Point(0, 0, 0).Point(1, 0, 0).Point(1, 1, 0).Point(0, 1, 0);
    b.Block(20001, 32, 1, 0).Polygon(0, 1, 2, 3);
    b.End();
    EXPECT_EQ(Written(), b.bytes);
}

TEST_F(GoZSaverTest, PolygonUvOverridesThePointUv) {
    int mesh = AddUvQuad();
    hqhost::Mesh& geometry = *scene.At(mesh).GetMesh();
    const float seam[2] = {0.5f, 0.5f};
    // Gives the polygon its own value at point 2, while the point's value (1, 1) stays in the map.
    // Only the third pair may change; the other three corners still take the values of their
    // points.
    ASSERT_TRUE(geometry.SetPolygonValue(0, 0, 2, seam));
    Select({mesh});
    ASSERT_EQ(SaveScene("seam.GoZ"), ResultOk);
    GoZBytes b;
    b.MeshStart();
    b.Block(10001, 64, 4, 0).Point(0, 0, 0).Point(1, 0, 0).Point(1, 1, 0).Point(0, 1, 0);
    b.Block(20001, 32, 1, 0).Polygon(0, 1, 2, 3);
    b.Block(25001, 48, 1, 0).Uv(0, 0).Uv(1, 0).Uv(0.5f, 0.5f).Uv(0, 1);
    b.End();
    EXPECT_EQ(Written(), b.bytes);
}

TEST_F(GoZSaverTest, PickedMorphMapMovesThePointsAndIsNoUvMap) {
    int mesh = AddQuad();
    hqhost::Mesh& geometry = *scene.At(mesh).GetMesh();
    std::size_t morph = geometry.AddMap(HqFourCC("MORF"), "Smile", 3);
    const float offset[3] = {0.5f, 0.25f, -1};
    // Only point 1 has an offset: (1, 0, 0) + (0.5, 0.25, -1) = (1.5, 0.25, -1). The three points
    // without a value have to stay where they are.
    geometry.Map(morph).SetPointValue(1, offset);
    Select({mesh});
    // The morph takes effect because it is picked in the selection by type and name.
    scene.GetSelection().vmaps = {{HqFourCC("MORF"), "Smile"}};
    ASSERT_EQ(SaveScene("morph.GoZ"), ResultOk);
    GoZBytes b;
    b.MeshStart();
    b.Block(10001, 64, 4, 0).Point(0, 0, 0).Point(1.5f, 0.25f, -1).Point(1, 1, 0).Point(0, 1, 0);
    b.Block(20001, 32, 1, 0).Polygon(0, 1, 2, 3);
    // The morph map stays current in the host when the mesh has no UV map; its values must
    // not be written as UVs.
    b.End();
    EXPECT_EQ(Written(), b.bytes);
}

TEST_F(GoZSaverTest, MaterialBlocksFollowTheByteOrderOfTheirTags) {
    int mesh = AddMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}});
    hqhost::Mesh& geometry = *scene.At(mesh).GetMesh();
    // The polygons and the materials both come in the order skin, Eyes, so neither order can
    // produce the expected result. By bytes 'E' (0x45) sorts before 's' (0x73), and eyes.png comes
    // first.
    geometry.SetPolygonTag(0, HqFourCC("MATR"), "skin");
    geometry.SetPolygonTag(1, HqFourCC("MATR"), "Eyes");
    Select({mesh});
    AddImageMap(AddMaterial("skin"), "diffColor", "skin.png");
    AddImageMap(AddMaterial("Eyes"), "diffColor", "eyes.png");
    ASSERT_EQ(SaveScene("two-materials.GoZ"), ResultOk);
    GoZBytes b;
    b.MeshStart();
    b.Block(10001, 64, 4, 0).Point(0, 0, 0).Point(1, 0, 0).Point(0, 1, 0).Point(1, 1, 0);
    // Two triangles still take 16 bytes each, so the length is 16 + 2 * 16 = 48.
    b.Block(20001, 48, 2, 0).Polygon(0, 1, 2, -1).Polygon(1, 3, 2, -1);
    b.TextBlock(45001, "eyes.png", 0).TextBlock(45001, "skin.png", 0);
    b.End();
    EXPECT_EQ(Written(), b.bytes);
}

TEST_F(GoZSaverTest, MaterialGivesDiffuseDisplacementAndNormalInThatOrder) {
    Select({AddUvQuad()});
    int material = AddMaterial("Default");
    // The layers are added as normal, displacement, diffuse, which differs from the order expected
    // in the file. A saver that simply followed the layers would fail.
    AddImageMap(material, "normal", "normal.png");
    int displacement = AddImageMap(material, "displace", "height.exr");
    ASSERT_TRUE(scene.WriteSetup(displacement, "min", -0.25));
    ASSERT_TRUE(scene.WriteSetup(displacement, "max", 0.25));
    AddImageMap(material, "diffColor", "colour.png");
    ASSERT_EQ(SaveScene("textures.GoZ"), ResultOk);
    GoZBytes b = UvQuadMeshBlocks();
    b.TextBlock(45001, "colour.png", 0);
    // The range -0.25..0.25 is stored as the strength that reads back as it.
    b.TextBlock(55001, "height.exr", 0.25f);
    b.TextBlock(50001, "normal.png", 0);
    b.End();
    EXPECT_EQ(Written(), b.bytes);
}

TEST_F(GoZSaverTest, LaterEnabledLayerOfAnEffectWinsAndDisabledOnesAreSkipped) {
    Select({AddUvQuad()});
    int material = AddMaterial("Default");
    AddImageMap(material, "diffColor", "first.png");
    AddImageMap(material, "diffColor", "second.png");
    // Added last, so it would win over second.png if the enable channel were ignored.
    int disabled = AddImageMap(material, "diffColor", "disabled.png");
    ASSERT_TRUE(scene.WriteSetup(disabled, "enable", std::int32_t(0)));
    int noImage = AddImageMap(material, "normal", "none.png");
    // The layer stays enabled but has no image left, so no normal map block may appear, not even
    // one with an empty file name.
    ASSERT_TRUE(scene.RemoveImage(noImage));
    // No polygon carries the tag "Other", so this image must not be written, nor fill the gap left
    // by the normal layer without an image.
    AddImageMap(AddMaterial("Other"), "normal", "other.png");
    ASSERT_EQ(SaveScene("winners.GoZ"), ResultOk);
    GoZBytes b = UvQuadMeshBlocks();
    b.TextBlock(45001, "second.png", 0);
    b.End();
    EXPECT_EQ(Written(), b.bytes);
}

TEST_F(GoZSaverTest, SecondSaveOfOneSaverCarriesNoMaterialOfTheFirst) {
    int first = AddUvQuad("Skin");
    // Its tag "Default" has no material in the scene, so any texture block in the second file
    // could only come from the first save.
    int second = AddUvQuad("Default");
    AddImageMap(AddMaterial("Skin"), "diffColor", "skin.png");
    void* saver = factory.Spawn(&IID_IHqSaver);
    Select({first});
    ASSERT_EQ(SaveWith(saver, "first.GoZ"), ResultOk);
    EXPECT_EQ(Written(), UvQuadMeshBlocks().TextBlock(45001, "skin.png", 0).End().bytes);
    Select({second});
    ASSERT_EQ(SaveWith(saver, "second.GoZ"), ResultOk);
    HqRelease(saver);
    // The second quad is named after its own identity, mesh001, which also shows that the first
    // item's name was not carried over.
    EXPECT_EQ(Written(), UvQuadMeshBlocks("mesh001").End().bytes);
}

TEST_F(GoZSaverTest, CheckSceneAnswersThroughTheSaverInterface) {
    void* saver = factory.Spawn(&IID_IHqSaver);
    auto** table = static_cast<vt_IHqSaver**>(saver);
    EXPECT_EQ((*table)->CheckScene(saver, host.SceneObject(scene), host.NewMessage()), ResultOk);
    // Without a message object there is nowhere to put an answer, and this is reported as
    // ResultNotBound instead of being passed over.
    EXPECT_EQ((*table)->CheckScene(saver, host.SceneObject(scene), nullptr), ResultNotBound);
    HqRelease(saver);
}

// A disk that fills up during the save: the log names the file and the disk, never a success,
// and the earlier file stays.
TEST_F(GoZSaverTest, FullDiskFailsTheSaveLogsNoSuccessAndKeepsTheEarlierFile) {
    // More points than the disk takes: 12 bytes each.
    std::vector<std::vector<double>> points(FileSizeLimit::kBytes / 12 + 1, {0.5, 0.5, 0.5});
    // A mesh of points without polygons is enough, since the points alone exceed the limit.
    Select({AddMesh(points, {})});
    WriteEarlierFile("full.GoZ");
    // Declared outside the block so that the limit ends with its scope before the checks run: what
    // the test reads and compares afterwards is not subject to it.
    hqresult result = ResultOk;
    {
        FileSizeLimit limit;
        // Where the limit cannot be set up the save would simply succeed, so the test is skipped
        // instead of reporting a false failure.
        if (!limit.Active()) {
            GTEST_SKIP() << limit.Reason();
        }
        result = SaveScene("full.GoZ");
    }
    EXPECT_EQ(result, ResultFailed);
    // The message quotes the target path, and the whole log is compared, which also rules out a
    // success line next to the error.
    EXPECT_EQ(host.LogText(), "error: tesk ZBrush: load/save error\n  info: \"" + path +
                                  "\": writing the file failed; the disk may be full.\n");
    ExpectOnlyTheEarlierFile("full.GoZ");
}

TEST_F(GoZSaverTest, RefusedStepsFailTheSaveAndKeepTheEarlierFile) {
    Select({AddUvQuad()});
    // Makes the host's monitor turn down steps, so the save below has to be given a monitor for
    // the switch to have something to act on.
    host.switches.monitorRefusesSteps = true;
    WriteEarlierFile("refused.GoZ");
    EXPECT_EQ(SaveScene("refused.GoZ", host.NewMonitor()), ResultStepRefused);
    ExpectOnlyTheEarlierFile("refused.GoZ");
    EXPECT_EQ(host.LogText().find("Scene saved successfully."), std::string::npos);
}

TEST_F(GoZSaverTest, UnwritablePathFailsWithoutAPass) {
    Select({AddUvQuad()});
    // The folder in this path does not exist, so the file cannot be created whatever the scene
    // holds.
    EXPECT_EQ(SaveScene("no-such-folder/x.GoZ"), ResultFailed);
    EXPECT_EQ(host.LogText().find("Scene saved successfully."), std::string::npos);
}

TEST_F(GoZSaverTest, HostFailureWhileReadingEndsTheSaveWithItsCode) {
    Select({AddUvQuad()});
    AddMaterial("Default");
    // The host's code has to reach the caller unchanged, while the log shows it by name. A general
    // ResultFailed would not satisfy the test.
    host.faults.Fail("ChannelRead.String", std::uint32_t(ResultOutOfMemory));
    EXPECT_EQ(SaveScene("fault.GoZ"), ResultOutOfMemory);
    EXPECT_NE(host.LogText().find("could not be read completely (ResultOutOfMemory)"),
              std::string::npos)
        << host.LogText();
}

TEST_F(GoZSaverTest, MeshCodeTheNewSaverCouldNotGetIsLookedUpAgainByTheSave) {
    Select({AddUvQuad()});
    // The first lookup is the new saver object's own.
    host.faults.Fail("SceneService.LookupType", 0x8000ABCDu, 1);
    ASSERT_EQ(ResultName(SaveScene("again.GoZ")), ResultName(ResultOk));
    EXPECT_EQ(Written(), UvQuadMeshBlocks().End().bytes);
}

TEST_F(GoZSaverTest, MeshCodeTheHostKeepsFailingEndsTheSaveBeforeAnythingIsWritten) {
    Select({AddUvQuad()});
    // Without a call number the fault lasts, so the object spawned next starts without the mesh
    // code. The saver is spawned by hand here because the fault has to be changed between its
    // creation and the save.
    host.faults.Fail("SceneService.LookupType", 0x8000ABCDu);
    void* saver = factory.Spawn(&IID_IHqSaver);
    // The framework's seven lookups answer; the write pass's own lookup of "mesh" fails again.
    host.faults.Fail("SceneService.LookupType", 0x8000ABCDu, 8);
    const hqresult result = SaveWith(saver, "unnumbered.GoZ");
    HqRelease(saver);
    EXPECT_EQ(ResultName(result), ResultName(hqresult(0x8000ABCDu)));
    // The failure must come before the first byte: not even the header may be in the file.
    EXPECT_TRUE(Written().empty());
    const std::string log = host.LogText();
    EXPECT_NE(log.find("unnumbered.GoZ\": the scene could not be read completely"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Scene saved successfully."), std::string::npos) << log;
}

// A grid larger than the saver's lists hold in one run (points, polygons and UVs each fill
// several), so that every block is written from more than one run; in the second case the very
// last corner has no UV, after several runs of UVs were collected.
struct LargeGridCase {
    const char* name;
    // True clears the UV of the last polygon's last corner, and the UVs block is then expected to
    // be absent altogether.
    bool lastCornerWithoutUv;
};

class GoZLargeGridTest : public GoZSaverTest,
                         public ::testing::WithParamInterface<LargeGridCase> {};

TEST_P(GoZLargeGridTest, EveryBlockHoldsEveryElementInOrder) {
    // 301 * 301 = 90601 points, 300 * 300 = 90000 polygons and 360000 corners. Shrinking the side
    // could let a list fit into one run, and the test would no longer cover the joins between
    // runs.
    constexpr std::uint32_t kSide = 300;
    constexpr std::uint32_t kRow = kSide + 1;
    std::vector<std::vector<double>> points;
    std::vector<std::vector<std::uint32_t>> polygons;
    for (std::uint32_t y = 0; y <= kSide; ++y) {
        for (std::uint32_t x = 0; x <= kSide; ++x) {
            // The height repeats every seven columns in steps of an eighth, which floats hold
            // exactly. It makes neighbouring points differ in z as well, without any rounding in
            // the comparison.
            points.push_back({double(x), double(y), double(x % 7) / 8});
        }
    }
    for (std::uint32_t y = 0; y < kSide; ++y) {
        for (std::uint32_t x = 0; x < kSide; ++x) {
            // The corners run around the cell: the first polygon is 0, 1, 302, 301.
            polygons.push_back(
                {y * kRow + x, y * kRow + x + 1, (y + 1) * kRow + x + 1, (y + 1) * kRow + x});
        }
    }
    int item = AddMesh(points, polygons);
    hqhost::Mesh& mesh = *scene.At(item).GetMesh();
    std::size_t map = mesh.AddMap(HqFourCC("TXUV"), "Texture", 2);
    // Both the host's map and the expected bytes are filled from this function, so the two sides
    // use identical floats. Point 302 is column 1 of row 1 and gets (1/300, 1/300).
    auto uvOf = [&](std::uint32_t point) {
        return std::array<float, 2>{float(point % kRow) / kSide, float(point / kRow) / kSide};
    };
    for (std::uint32_t p = 0; p < kRow * kRow; ++p) {
        mesh.Map(map).SetPointValue(p, uvOf(p).data());
    }
    if (GetParam().lastCornerWithoutUv) {
        // This is point 90599, the last corner of the last polygon and the third corner of the one
        // before it. By then nearly all UVs have been collected, and the saver has to drop them
        // all.
        mesh.Map(map).ClearPointValue(polygons.back().back());
    }
    Select({item});
    ASSERT_EQ(SaveScene("grid.GoZ", host.NewMonitor()), ResultOk);

    GoZBytes b;
    // The lengths come from the element counts: 16 + 12 * 90601 = 1087228 for the points, and 16 +
    // 16 * 90000 = 1440016 for the polygons.
    b.MeshStart().Block(10001, std::uint32_t(16 + 12 * points.size()), std::uint32_t(points.size()),
                        0);
    for (const auto& p : points) {
        b.Point(float(p[0]), float(p[1]), float(p[2]));
    }
    b.Block(20001, std::uint32_t(16 + 16 * polygons.size()), std::uint32_t(polygons.size()), 0);
    for (const auto& q : polygons) {
        b.Polygon(std::int32_t(q[0]), std::int32_t(q[1]), std::int32_t(q[2]), std::int32_t(q[3]));
    }
    if (!GetParam().lastCornerWithoutUv) {
        b.Block(25001, std::uint32_t(16 + 32 * polygons.size()), std::uint32_t(polygons.size()), 0);
        for (const auto& q : polygons) {
            for (std::uint32_t p : q) {
                b.Uv(uvOf(p)[0], uvOf(p)[1]);
            }
        }
    }
    b.End();
    const std::vector<std::uint8_t> written = Written();
    // Comparing the sizes first tells a lost or repeated run apart from wrong values.
    ASSERT_EQ(written.size(), b.bytes.size());
    // Compared as a plain condition because EXPECT_EQ would try to print two vectors of several
    // million bytes when they differ.
    EXPECT_TRUE(written == b.bytes) << "the bytes differ";
}

INSTANTIATE_TEST_SUITE_P(Grids, GoZLargeGridTest,
                         ::testing::Values(LargeGridCase{"WithUvs", false},
                                           LargeGridCase{"LastCornerWithoutUv", true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(GoZSaverTest, MissingLogSubsystemChangesNothingButTheLog) {
    // Only the place for log messages is gone. The result and the file must be the same as with
    // it.
    host.switches.missingLogSubsystem = "io-status";
    Select({AddUvQuad()});
    ASSERT_EQ(SaveScene("quiet.GoZ"), ResultOk);
    EXPECT_EQ(Written(), UvQuadMeshBlocks().End().bytes);
}

// Point colours, the mask and polygon groups of a quad with UVs and a diffuse map: each case
// gives the scene's maps and tags and the blocks that go between the UVs and the texture block.
struct PaintCase {
    const char* name;
    // Changes the finished UV quad before the save; the function below appends the blocks expected
    // for that change.
    std::function<void(hqhost::Mesh&)> paint;
    std::function<void(GoZBytes&)> blocks;
};

// Tests out-of-range input that no comparison catches: NaN is neither below 0 nor above 1, so a
// plain clamp could let it through to the integer conversion.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Adds one map and gives values to the points in order. An empty entry leaves its point without a
// value, and so does a list shorter than the points; the map itself is added even for an empty
// list. The type must have at least four characters.
void PointValues(hqhost::Mesh& mesh, const char* type, const char* name,
                 const std::vector<std::vector<float>>& values) {
    // The code is built from the single characters with a terminating zero, because type is a
    // pointer here and not a literal.
    const std::uint32_t code = HqFourCC({type[0], type[1], type[2], type[3], 0});
    std::size_t map =
        mesh.AddMap(code, name, std::uint32_t(std::strcmp(type, "RGBA") == 0 ? 4 : 1));
    for (std::size_t p = 0; p < values.size(); ++p) {
        if (!values[p].empty()) {
            mesh.Map(map).SetPointValue(p, values[p].data());
        }
    }
}

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. The case is then
// shown by its name and not as the raw bytes of its function objects.
void PrintTo(const PaintCase& row, std::ostream* out) {
    *out << row.name;
}

class GoZPaintTest : public GoZSaverTest, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(GoZPaintTest, BlocksComeAfterTheUvsAndBeforeTheTextures) {
    int item = AddUvQuad();
    GetParam().paint(*scene.At(item).GetMesh());
    Select({item});
    // A texture block is always expected at the end, so each case also shows that its blocks come
    // before the textures.
    AddImageMap(AddMaterial("Default"), "diffColor", "skin.png");
    hqhost::MonitorState* monitor = nullptr;
    ASSERT_EQ(SaveScene("painted.GoZ", host.NewMonitor(&monitor)), ResultOk);
    GoZBytes b = UvQuadMeshBlocks();
    GetParam().blocks(b);
    b.TextBlock(45001, "skin.png", 0).End();
    EXPECT_EQ(Written(), b.bytes);
    // Every step the counting pass counted is taken, the visits of the colours and mask included.
    ASSERT_EQ(monitor->starts.size(), 1u);
    // Colours and masks add visits of the points, and the number differs from case to case, so the
    // two counters are compared with each other and not with a constant.
    EXPECT_EQ(monitor->stepsAccepted, monitor->starts[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, GoZPaintTest,
    ::testing::Values(
        PaintCase{"NoneOfThem", [](hqhost::Mesh&) {}, [](GoZBytes&) {}},
        // Clamped to 0..1 and rounded to the nearest level; NaN is 0; alpha is not stored.
        PaintCase{"ColoursRoundedAndClamped",
                  [](hqhost::Mesh& m) {
                      // Scaled by 255: 0.5 is 127.5 and rounds up to 128, 254.6 gives 255, 127.49
                      // gives 127 and 0.25 is 63.75, so 64. The values 1.2 and -0.1 are clamped to
                      // 255 and 0.
                      PointValues(m, "RGBA", "Polypaint",
                                  {{0.5f, 1.0f / 255, 254.6f / 255, 0.25f},
                                   {1.2f, -0.1f, kNaN, 1},
                                   {0, 0.25f, 1, 1},
                                   {127.49f / 255, 1, 0, 0}});
                  },
                  [](GoZBytes& b) {
                      b.Colours({{128, 1, 255}, {255, 0, 0}, {0, 64, 255}, {127, 255, 0}});
                  }},
        PaintCase{"PointWithoutColourIsWhite",
                  [](hqhost::Mesh& m) {
                      PointValues(m, "RGBA", "Polypaint", {{}, {0, 0, 0, 1}, {}, {}});
                  },
                  [](GoZBytes& b) {
                      // Once any point has a colour the block needs an entry for each point, so
                      // those without a value are filled with white. The second point is black by
                      // its own value and must stay so.
                      b.Colours({{255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {255, 255, 255}});
                  }},
        PaintCase{"ColourMapWithoutValuesIsLeftOut",
                  [](hqhost::Mesh& m) { PointValues(m, "RGBA", "Polypaint", {}); },
                  [](GoZBytes&) {}},
        PaintCase{"FirstColourMapWhenNoneIsCalledPolypaint",
                  [](hqhost::Mesh& m) {
                      PointValues(m, "RGBA", "Paint", {{1, 0, 0, 1}, {}, {}, {}});
                      // A later map must neither replace the first one nor fill in its unset
                      // points, which stay white.
                      PointValues(m, "RGBA", "Other", {{0, 1, 0, 1}, {}, {}, {}});
                  },
                  [](GoZBytes& b) {
                      b.Colours({{255, 0, 0}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}});
                  }},
        PaintCase{"PolypaintBeforeAnEarlierColourMap",
                  [](hqhost::Mesh& m) {
                      PointValues(m, "RGBA", "Paint", {{1, 0, 0, 1}, {}, {}, {}});
                      // The name wins over the position: Polypaint comes second and is still the
                      // map that is written.
                      PointValues(m, "RGBA", "Polypaint", {{0, 0, 1, 1}, {}, {}, {}});
                  },
                  [](GoZBytes& b) {
                      b.Colours({{0, 0, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}});
                  }},
        // 1 fully masked is stored 0; no value, NaN and weights below 0 are unmasked.
        PaintCase{"MaskInvertedRoundedAndClamped",
                  [](hqhost::Mesh& m) {
                      PointValues(m, "WGHT", "Mask", {{1}, {0.5f}, {}, {kNaN}});
                  },
                  [](GoZBytes& b) {
                      // The stored value is (1 - weight) * 65535, rounded: weight 0.5 gives
                      // 32767.5 and becomes 32768.
                      b.Masks({0, 32768, 65535, 65535});
                  }},
        PaintCase{"MaskBeyondTheRange",
                  [](hqhost::Mesh& m) {
                      // The weight 2 counts as 1 and is stored as 0, and -1 counts as 0 and is
                      // stored as 65535. Without the clamp the inverted values -65535 and 131070
                      // would not fit into 16 bits.
                      PointValues(m, "WGHT", "Mask", {{2}, {-1}, {}, {}});
                  },
                  [](GoZBytes& b) {
                      b.Masks({0, 65535, 65535, 65535});
                  }},
        PaintCase{"MaskMapWithoutValuesIsLeftOut",
                  [](hqhost::Mesh& m) { PointValues(m, "WGHT", "Mask", {}); }, [](GoZBytes&) {}},
        PaintCase{"WeightMapOfAnotherNameIsNoMask",
                  [](hqhost::Mesh& m) {
                      // All four points are fully weighted, so the map would be plainly visible in
                      // the file if the type alone decided what a mask is.
                      PointValues(m, "WGHT", "Weight", {{1}, {1}, {1}, {1}});
                  },
                  [](GoZBytes&) {}},
        PaintCase{"GroupOfANumber",
                  [](hqhost::Mesh& m) { m.SetPolygonTag(0, HqFourCC("PART"), "12"); },
                  [](GoZBytes& b) { b.Groups({12}); }},
        PaintCase{"GroupOfAName",
                  [](hqhost::Mesh& m) { m.SetPolygonTag(0, HqFourCC("PART"), "Head"); },
                  [](GoZBytes& b) { b.Groups({0}); }},
        PaintCase{"AllThreeInTheirOrder",
                  [](hqhost::Mesh& m) {
                      // Tag, mask and colours are set in the reverse of their order in the file.
                      // 65535 is the largest id that 16 bits hold and still counts as a number.
                      m.SetPolygonTag(0, HqFourCC("PART"), "65535");
                      PointValues(m, "WGHT", "Mask", {{}, {}, {}, {0.25f}});
                      PointValues(m, "RGBA", "Polypaint", {{}, {}, {}, {0, 1, 0, 1}});
                  },
                  [](GoZBytes& b) {
                      b.Colours({{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {0, 255, 0}});
                      // The weight 0.25 leaves 0.75 * 65535 = 49151.25, stored as 49151.
                      b.Masks({65535, 65535, 65535, 49151}).Groups({65535});
                  }}),
    [](const auto& param) { return std::string(param.param.name); });

// Group ids of a mesh whose tags mix numbers, names and no tag: a number keeps its id, a
// polygon without a tag is in group 65504, and each name takes the lowest id that is left, in
// byte order of the names, the same on every save.
TEST_F(GoZSaverTest, GroupNamesTakeTheLowestIdsNoNumberOrUntaggedPolygonHolds) {
    std::vector<std::vector<double>> points;
    std::vector<std::vector<std::uint32_t>> triangles;
    const std::vector<const char*> tags = {"Legs", nullptr, "0", "Arm", "2",    "Legs",
                                           "007",  "65504", "1", "Arm", nullptr};
    // Each tag gets a triangle with three points of its own, so polygon k has the tag at index k,
    // and the expected ids can be read off in the order of the list.
    for (std::uint32_t k = 0; k < tags.size(); ++k) {
        points.push_back({double(k), 0, 0});
        points.push_back({double(k), 1, 0});
        points.push_back({double(k) + 1, 0, 0});
        triangles.push_back({3 * k, 3 * k + 1, 3 * k + 2});
    }
    int item = AddMesh(points, triangles);
    hqhost::Mesh& mesh = *scene.At(item).GetMesh();
    for (std::size_t k = 0; k < tags.size(); ++k) {
        // A null entry sets no tag at all, which is not the same as setting an empty one.
        if (tags[k] != nullptr) {
            mesh.SetPolygonTag(k, HqFourCC("PART"), tags[k]);
        }
    }
    Select({item});
    ASSERT_EQ(SaveScene("groups.GoZ"), ResultOk);
    const std::vector<std::uint8_t> first = Written();
    // "007" is a name, not the number 7: the loader writes numbers without leading zeros.
    // Taken: 0, 1, 2, 65504; names in byte order "007", "Arm", "Legs" get 3, 4, 5.
    GoZBytes groups;
    groups.Groups({5, 65504, 0, 4, 2, 5, 3, 65504, 1, 4, 65504});
    // Makes sure the file is long enough for the iterators below, which would otherwise start
    // before its first byte.
    ASSERT_GE(first.size(), groups.bytes.size() + 16);
    // The item has no material, so the groups block is the last before the 16-byte end block. It
    // is cut out from the back: 16 + 11 * 2 = 38 bytes that start 54 bytes before the end of the
    // file.
    EXPECT_EQ(std::vector<std::uint8_t>(first.end() - std::ptrdiff_t(groups.bytes.size() + 16),
                                        first.end() - 16),
              groups.bytes);
    // Another saver object and another file name, yet every byte must match: the ids depend on the
    // tags alone, and the name block holds the item's name, not the file's.
    ASSERT_EQ(SaveScene("groups-again.GoZ"), ResultOk);
    EXPECT_EQ(Written(), first);
}

} // namespace
