// Recognition and the reading rules of the GoZ loader: what a file of each shape gives.
#include "extra/quillet/goz_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/loader/goz_fixture.h"

namespace {

using hqhost::Mesh;
using hqhost::Scene;

// Seven byte strings go through TestFile on one loader. Acceptance needs at least 32 bytes and the
// exact case of "GoZb": "gozb" has the right fourth byte and still fails, while filler after the
// magic is not looked at.
TEST_F(GoZLoaderTest, RecognitionTakesTheFourthByteAndAlwaysPrintsItsLine) {
    struct Case {
        const char* name;
        std::string bytes;
        hqresult expected;
    };
    // The sizes sit on the limit: "GoZb" plus 28 bytes makes 32 and passes, plus 27 makes 31 and
    // fails. The full header text is 31 characters, so the appended NUL is what brings it to 32.
    const Case cases[] = {
        {"GoZb and any 28 bytes", std::string("GoZb") + std::string(28, 'x'), ResultOk},
        {"header of 32 bytes only", std::string("GoZb 1.0 ZBrush GoZ Binary tesk") + '\0',
         ResultOk},
        {"fourth byte another letter", std::string("GoZc") + std::string(28, '\0'), ResultFailed},
        {"fourth byte NUL", std::string("GoZ") + std::string(29, '\0'), ResultFailed},
        {"lower-case magic", std::string("gozb") + std::string(28, '\0'), ResultFailed},
        {"31 bytes", std::string("GoZb") + std::string(27, '\0'), ResultFailed},
        {"empty file", std::string(), ResultFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            session.File("test.GoZ", std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end()));
        hqhost::LoaderDeclaration* declared = nullptr;
        ::testing::internal::CaptureStdout();
        const hqresult result = loader->TestFile(path, session.host.NewLoaderInfo(&declared));
        const std::string printed = ::testing::internal::GetCapturedStdout();
        // ReleaseLoad follows each TestFile, refused files included, because the next case reuses
        // the same loader.
        loader->ReleaseLoad();
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(printed, "CGoZLoader::Recognize\n");
        // The root type must stay undeclared on a refusal, not merely hold another value.
        EXPECT_EQ(declared->rootTypeSet, c.expected == ResultOk);
        if (c.expected == ResultOk) {
            EXPECT_EQ(declared->rootType, "mesh");
        }
    }
    // The log is compared once for the whole table: two of the seven cases succeed, so exactly two
    // recognition entries are expected, although the stdout line is printed all seven times.
    EXPECT_EQ(session.host.LogText(), "info: tesk ZBrush: load/save\n  info: GoZ recognized.\n"
                                      "info: tesk ZBrush: load/save\n  info: GoZ recognized.\n");
}

TEST_F(GoZLoaderTest, HeaderOnlyFileLoadsNothingAndSucceeds) {
    GoZTestFile file;
    file.Header();
    Scene* scene = nullptr;
    // A new scene may already hold items, so the baseline is counted from one instead of being
    // taken as zero.
    const std::size_t items = session.host.NewScene().ItemCount();
    EXPECT_EQ(Load(file, scene), ResultOk);
    EXPECT_EQ(scene->ItemCount(), items);
    const std::string log = session.host.LogText();
    EXPECT_NE(log.find("Loading a scene."), std::string::npos);
    EXPECT_NE(log.find("GoZ loading completed."), std::string::npos);
}

// Points, a polygon and a name are all readable here, yet nothing is built: items are made only
// once the end block is met. Running out of file before it still returns ResultOk, so a caller
// can't tell this case from the result alone.
TEST_F(GoZLoaderTest, FileWithoutAnEndBlockLeavesTheSceneUntouched) {
    GoZTestFile file;
    file.Header().Points(GridPoints()).Polygons({{0, 1, 2, 3}}).Text(1, "Bust");
    Scene* scene = nullptr;
    EXPECT_EQ(Load(file, scene), ResultOk);
    EXPECT_TRUE(ItemsOfType(*scene, "mesh").empty());
    EXPECT_TRUE(ItemsOfType(*scene, "mask").empty());
}

TEST_F(GoZLoaderTest, EndBlockIsRecognisedByItsIdentifierWhateverItsLength) {
    struct Case {
        const char* name;
        std::uint32_t length;
        std::uint32_t count;
    };
    // Apart from the first row, these lengths would be useless for stepping to a next block: 0 and
    // 5 are below the 16-byte header and 100000 runs past the file. The end block must therefore
    // be acted on before its length or count is checked.
    const Case cases[] = {{"as written", 16, 1},
                          {"sixteen zero bytes", 0, 0},
                          {"length below the header", 5, 1},
                          {"length past the end of the file", 100000, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoZTestFile file;
        file.Header().Points({{1, 2, 3}}).End(c.length, c.count).Raw("trailing bytes never read");
        Scene* scene = nullptr;
        EXPECT_EQ(Load(file, scene), ResultOk);
        ASSERT_EQ(ItemsOfType(*scene, "mesh").size(), 1u);
        EXPECT_EQ(scene->At(Item(*scene, "mesh")).GetMesh()->PointCount(), 1u);
    }
}

// A block's length includes its own 16-byte header, so 15 or less gives no valid place for the
// next block. Reading stops there with ResultOk, and the point already read is thrown away with
// the rest. The rule holds for text blocks as well as unknown ones.
TEST_F(GoZLoaderTest, BlocksWhoseLengthIsBelowTheHeaderEndTheReading) {
    struct Case {
        const char* name;
        std::uint32_t identifier;
        std::uint32_t length;
    };
    const Case cases[] = {{"unknown block of length 15", 777, 15},
                          {"unknown block of length 0", 777, 0},
                          {"object name of length 3", 1, 3},
                          {"diffuse map of length 0", 45001, 0},
                          {"displacement map of length 15", 55001, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoZTestFile file;
        file.Header().Points({{1, 2, 3}}).BlockHeader(c.identifier, c.length, 1).End();
        Scene* scene = nullptr;
        EXPECT_EQ(Load(file, scene), ResultOk);
        EXPECT_TRUE(ItemsOfType(*scene, "mesh").empty()) << "the end block is never reached";
    }
}

TEST_F(GoZLoaderTest, UnknownBlocksAreSkippedAndPolygonsStillReferToPointsByIndex) {
    GoZTestFile file;
    // The block 777 of length 16 is a header with no payload, the shortest block that can be
    // skipped; one byte less ends the reading. The skipped blocks stand between points and
    // polygons to show they don't disturb the indices.
    file.Header()
        .Points(GridPoints())
        .Payload(5001, std::string(4, '\0'))
        .BlockHeader(777, 16, 0)
        .Payload(60001, "a block of no kind, skipped")
        .Polygons({{0, 1, 2, 3}})
        .End();
    Scene* scene = nullptr;
    EXPECT_EQ(Load(file, scene), ResultOk);
    const Mesh& mesh = *scene->At(Item(*scene, "mesh")).GetMesh();
    ASSERT_EQ(mesh.PolygonCount(), 1u);
    EXPECT_EQ(std::vector<std::uint32_t>(mesh.PolygonPoints(0), mesh.PolygonPoints(0) + 4),
              (std::vector<std::uint32_t>{0, 1, 2, 3}));
}

TEST_F(GoZLoaderTest, PointsBlocksConcatenateAndPolygonsMayComeFirst) {
    GoZTestFile file;
    // The polygon names points 3 and 4 before any point has been read. The first points block
    // supplies indices 0 to 2 and the second 3 and 4, so indices can only be checked when the mesh
    // is built, after the end block.
    file.Header()
        .Polygons({{0, 3, 4, -1}})
        .Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})
        .Points({{0, 1, 0}, {2, 0, 0}})
        .End();
    Scene* scene = nullptr;
    EXPECT_EQ(Load(file, scene), ResultOk);
    const Mesh& mesh = *scene->At(Item(*scene, "mesh")).GetMesh();
    ASSERT_EQ(mesh.PointCount(), 5u);
    EXPECT_EQ(mesh.Position(4)[0], 2.0);
    ASSERT_EQ(mesh.PolygonCount(), 1u);
    EXPECT_EQ(std::vector<std::uint32_t>(mesh.PolygonPoints(0), mesh.PolygonPoints(0) + 3),
              (std::vector<std::uint32_t>{0, 3, 4}));
}

TEST_F(GoZLoaderTest, PointsReachTheHostWithYAndZSignsFlipped) {
    GoZTestFile file;
    // Stored values, written raw: (1, 2, -3), then (0.0, -0.0, 0.5).
    file.Header().BlockHeader(10001, 16 + 24, 2);
    // Six 4-byte floats fill the 24 payload bytes announced in the header, two points of three
    // coordinates each.
    file.F32(1).F32(2).F32(-3).F32(0.0f).F32(-0.0f).F32(0.5f).End();
    Scene* scene = nullptr;
    EXPECT_EQ(Load(file, scene), ResultOk);
    const Mesh& mesh = *scene->At(Item(*scene, "mesh")).GetMesh();
    ASSERT_EQ(mesh.PointCount(), 2u);
    EXPECT_EQ(mesh.Position(0)[0], 1.0);
    EXPECT_EQ(mesh.Position(0)[1], -2.0);
    EXPECT_EQ(mesh.Position(0)[2], 3.0);
    // Zero and minus zero compare equal, so EXPECT_EQ could not see the difference and the sign
    // bit is read instead. X is not negated and keeps its plain 0.0.
    EXPECT_FALSE(std::signbit(mesh.Position(1)[0]));
    EXPECT_FALSE(std::signbit(mesh.Position(1)[1])) << "-0.0 becomes 0.0";
    EXPECT_EQ(mesh.Position(1)[2], -0.5);
    // This guards the checks above: if the build did not keep the sign of zero, they would pass
    // without proving anything.
    EXPECT_TRUE(std::signbit(-0.0));
}

TEST_F(GoZLoaderTest, NegativeIndexInAnyPlaceDropsThatCorner) {
    struct Case {
        GoZTestFile::Polygon stored;
        std::vector<std::uint32_t> corners;
    };
    // Dropping a corner keeps the order of the others, so {-1, 1, 2, 3} becomes the triangle {1,
    // 2, 3}. The last row is the lowest 32-bit integer, written as a subtraction because
    // 2147483648 does not fit an int.
    const Case cases[] = {{{0, 1, 2, 3}, {0, 1, 2, 3}},
                          {{0, 1, 2, -1}, {0, 1, 2}},
                          {{-1, 1, 2, 3}, {1, 2, 3}},
                          {{0, -7, 2, 3}, {0, 2, 3}},
                          {{0, 1, -2147483647 - 1, 3}, {0, 1, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.corners));
        GoZTestFile file;
        file.Header().Points(GridPoints()).Polygons({c.stored}).End();
        Scene* scene = nullptr;
        EXPECT_EQ(Load(file, scene), ResultOk);
        const Mesh& mesh = *scene->At(Item(*scene, "mesh")).GetMesh();
        ASSERT_EQ(mesh.PolygonCount(), 1u);
        EXPECT_EQ(std::vector<std::uint32_t>(mesh.PolygonPoints(0),
                                             mesh.PolygonPoints(0) + mesh.PolygonSize(0)),
                  c.corners);
    }
}

TEST_F(GoZLoaderTest, TextsAreCutAtTheirFirstNulAndTheLastBlockOfAKindWins) {
    struct Case {
        const char* name;
        std::vector<std::string> payloads; // object-name blocks in file order
        std::string expected;
    };
    // Texts are limited to 2048 bytes: exactly 2048 survive whole, and of 2055 the final seven are
    // lost. "Abc\0xyz" is given its length of 7, since a string built from the bare literal would
    // stop at the NUL.
    const Case cases[] = {
        {"text and NUL", {std::string("Bust") + '\0'}, "Bust"},
        {"three letters, NUL and more bytes", {std::string("Abc\0xyz", 7)}, "Abc"},
        {"no NUL at all", {"GoZMesh_Wedge"}, "GoZMesh_Wedge"},
        {"empty payload", {""}, ""},
        {"second block wins",
         {std::string("First") + '\0', std::string("Second") + '\0'},
         "Second"},
        {"2048 bytes without NUL", {std::string(2048, 'n')}, std::string(2048, 'n')},
        {"longer payload keeps its first 2048 bytes",
         {std::string(2048, 'k') + "cut off"},
         std::string(2048, 'k')},
        {"long payload with a NUL early",
         {std::string("Short") + '\0' + std::string(5000, 'z')},
         "Short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoZTestFile file;
        file.Header();
        for (const std::string& payload : c.payloads) {
            file.Payload(1, payload);
        }
        // The points come after the text on purpose. For the 5006-byte payload the reader must go
        // on from the end of the block, not from where it stopped keeping characters, or this
        // point would be lost.
        file.Points({{1, 1, 1}}).End();
        Scene* scene = nullptr;
        EXPECT_EQ(Load(file, scene), ResultOk);
        EXPECT_EQ(scene->At(Item(*scene, "mesh")).Name(), c.expected);
        EXPECT_EQ(scene->At(Item(*scene, "mesh")).GetMesh()->PointCount(), 1u)
            << "the blocks after the text are read";
    }
}

TEST_F(GoZLoaderTest, CountsPromisingMoreThanTheFileHoldsEndTheReadingWithoutBuilding) {
    struct Case {
        const char* name;
        std::uint32_t identifier;
        std::uint32_t count;
    };
    // The last case would wrap to four pairs in 32 bits and go on reading the end block's bytes
    // as blocks; taken in 64 bits it ends in a short read.
    const Case cases[] = {{"points", 10001, 0xFFFFFFFFu},
                          {"polygons", 20001, 0xFFFFFFFFu},
                          {"UVs", 25001, 0xFFFFFFFFu},
                          {"UVs whose pair count wraps in 32 bits", 25001, 0x40000001u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoZTestFile file;
        file.Header().Points({{1, 1, 1}}).BlockHeader(c.identifier, 100, c.count);
        // Eight floats are 32 bytes, exactly four UV pairs. Four corners times 0x40000001 is
        // 0x100000004, which is 4 in 32 bits, so a wrapped count would land neatly on the end
        // block and a mesh would be built.
        for (int n = 0; n < 8; ++n) {
            file.F32(0.5f);
        }
        file.End();
        Scene* scene = nullptr;
        EXPECT_EQ(Load(file, scene), ResultOk);
        EXPECT_TRUE(ItemsOfType(*scene, "mesh").empty());
    }
}

TEST_F(GoZLoaderTest, PolygonIndexPastThePointsFailsAndKeepsWhatWasMade) {
    GoZTestFile file;
    // The grid has six points, so index 6 is the first one out of range. The first polygon is
    // valid, which shows how far building gets before the failure.
    file.Header().Text(1, "Bad").Points(GridPoints()).Polygons({{0, 1, 2, 3}, {0, 1, 6, -1}}).End();
    Scene* scene = nullptr;
    EXPECT_EQ(Load(file, scene), ResultOutOfBounds);
    // The mask and material exist already when the bad polygon is met, and nothing is rolled back:
    // the caller gets an error together with a partly filled scene.
    EXPECT_EQ(ItemsOfType(*scene, "mask").size(), 1u);
    EXPECT_EQ(ItemsOfType(*scene, "advancedMaterial").size(), 1u);
    const int mesh = Item(*scene, "mesh");
    EXPECT_EQ(scene->At(mesh).Name(), "Bad");
    EXPECT_EQ(scene->At(mesh).GetMesh()->PointCount(), 6u);
    EXPECT_EQ(scene->At(mesh).GetMesh()->PolygonCount(), 1u);
    const std::string log = session.host.LogText();
    EXPECT_NE(log.find("Loading a scene."), std::string::npos);
    EXPECT_EQ(log.find("GoZ loading completed."), std::string::npos)
        << "a failed load logs nothing of its own";
}

// Negative corners are dropped first, so the second polygon is left with none. That has its own
// error, distinct from an index out of range, and the triangle before it stays in the mesh.
TEST_F(GoZLoaderTest, PolygonWithoutAnyCornerFailsWithNotBound) {
    GoZTestFile file;
    file.Header().Points(GridPoints()).Polygons({{0, 1, 2, -1}, {-1, -1, -1, -1}}).End();
    Scene* scene = nullptr;
    EXPECT_EQ(Load(file, scene), ResultNotBound);
    EXPECT_EQ(scene->At(Item(*scene, "mesh")).GetMesh()->PolygonCount(), 1u);
}

TEST_F(GoZLoaderTest, LoaderReusedAfterAFailedLoadStartsFromAnEmptyMesh) {
    GoZTestFile bad;
    // The failing file fills the name, image path, points, polygons and UVs, so each has something
    // that could leak into the next load. Index 9 against six points makes it fail during
    // building, after all of it was read.
    bad.Header()
        .Text(1, "Bad")
        .Text(45001, session.File("bad.png", {1}))
        .Points(GridPoints())
        .Polygons({{0, 1, 2, 9}})
        .Uvs(std::vector<GoZTestFile::Uv>(4, {0.5f, 0.5f}))
        .End();
    // The rest proves nothing unless this load really failed, hence ASSERT.
    Scene* first = nullptr;
    ASSERT_EQ(Load(bad, first, "bad.GoZ"), ResultOutOfBounds);

    Scene* second = nullptr;
    EXPECT_EQ(Load(HeaderAndEnd(), second, "good.GoZ"), ResultOk);
    const int mesh = Item(*second, "mesh");
    EXPECT_EQ(second->At(mesh).Name(), "");
    const Mesh& built = *second->At(mesh).GetMesh();
    EXPECT_EQ(built.PointCount(), 0u);
    EXPECT_EQ(built.PolygonCount(), 0u);
    // A map here would be UVs kept from the failed file, and an imageMap item below would be its
    // texture path.
    EXPECT_EQ(built.MapCount(), 0u);
    EXPECT_TRUE(ItemsOfType(*second, "imageMap").empty());
}

TEST_F(GoZLoaderTest, SameLoaderServesFileAfterFile) {
    for (const char* name : {"Left", "Right"}) {
        GoZTestFile file;
        file.Header().Text(1, name).Points({{1, 2, 3}}).End();
        Scene* scene = nullptr;
        EXPECT_EQ(Load(file, scene), ResultOk);
        EXPECT_EQ(scene->At(Item(*scene, "mesh")).Name(), name);
        // One point, not two, on the second pass shows that a successful load leaves nothing
        // behind either.
        EXPECT_EQ(scene->At(Item(*scene, "mesh")).GetMesh()->PointCount(), 1u);
    }
}

} // namespace
