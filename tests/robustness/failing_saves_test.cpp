// Saves that cannot succeed, or that carry data a GoZ file cannot hold faithfully: each ends with
// its result code, a save that failed is never reported as a success, neither in its result nor
// in the log, and it leaves the earlier file byte for byte and no file of its own.
#include "tests/robustness/module_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "tests/io/child_process.h"
#include "tests/io/file_size_limit.h"

namespace robust {
namespace {

namespace fs = std::filesystem;

const std::vector<std::vector<double>> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const std::vector<std::uint8_t> kEarlier = TextBytes("the earlier file");

class FailingSaveTest : public ModuleFixture {
protected:
    // A scene with a selected quad to save.
    hqhost::Scene& QuadScene() {
        hqhost::Scene& scene = host.NewScene();
        AddSelectedMesh(host, scene, kSquare, {{0, 1, 2, 3}});
        return scene;
    }

    // The failed save left the earlier file at name byte for byte, and no other file.
    void ExpectOnly(const std::string& name) const {
        EXPECT_EQ(ReadFileBytes(folder.Path(name)), kEarlier);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
    }

    bool LogSaysSaved() const {
        return host.LogText().find("Scene saved successfully.") != std::string::npos;
    }

    // The little-endian 32-bit word at offset.
    static std::uint32_t Word(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    }
};

TEST_F(FailingSaveTest, PathInAMissingFolderFailsAndMakesNoFolder) {
    hqhost::Scene& scene = QuadScene();
    const std::string path = folder.Path("no/such/folder/out.GoZ");
    std::string error;
    EXPECT_EQ(ResultName(Save(scene, path, &error)), ResultName(ResultFailed));
    EXPECT_EQ(
        error.find("\"" + path + "\": cannot be written: no new file can be made in the folder"),
        0u)
        << error;
    EXPECT_FALSE(fs::exists(folder.Path("no")));
    EXPECT_FALSE(LogSaysSaved()) << host.LogText();
}

TEST_F(FailingSaveTest, PathOfAFolderFails) {
    hqhost::Scene& scene = QuadScene();
    fs::create_directories(folder.Path("taken.GoZ"));
    std::string error;
    EXPECT_EQ(ResultName(Save(scene, folder.Path("taken.GoZ"), &error)), ResultName(ResultFailed));
    EXPECT_NE(error.find("taken.GoZ\": cannot be written: it is a folder"), std::string::npos)
        << error;
    EXPECT_TRUE(fs::is_directory(folder.Path("taken.GoZ")));
    EXPECT_FALSE(LogSaysSaved()) << host.LogText();
}

// A disk that fills up during the save: the buffered writes fail when they reach it, and the save
// must say so although the pass itself saw nothing go wrong, and leave the earlier file.
TEST_F(FailingSaveTest, FullDiskFailsTheLogSaysSoAndTheEarlierFileStays) {
    hqhost::Scene& scene = host.NewScene();
    // More points than the disk takes: 12 bytes each.
    const std::vector<std::vector<double>> points(FileSizeLimit::kBytes / 12 + 1, {0, 1, 2});
    AddSelectedMesh(host, scene, points, {});
    const std::string path = folder.Write("full.GoZ", kEarlier);
    std::string error;
    hqresult result = ResultOk;
    {
        FileSizeLimit limit;
        if (!limit.Active()) {
            GTEST_SKIP() << limit.Reason();
        }
        result = Save(scene, path, &error);
    }
    EXPECT_EQ(ResultName(result), ResultName(ResultFailed));
    EXPECT_NE(error.find("full.GoZ"), std::string::npos) << error;
    EXPECT_FALSE(LogSaysSaved()) << host.LogText();
    EXPECT_NE(host.LogText().find("full.GoZ\": writing the file failed; the disk may be full."),
              std::string::npos)
        << host.LogText();
    ExpectOnly("full.GoZ");
}

// A folder the user may not write to: no new file can be made beside the earlier one, so the
// save fails before its pass and the earlier file stays.
TEST_F(FailingSaveTest, ReadOnlyFolderFailsAndTheEarlierFileStays) {
    hqhost::Scene& scene = QuadScene();
    const std::string path = folder.Write("locked.GoZ", kEarlier);
    // The file itself may be written by anyone: only the folder stands in the way.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write | fs::perms::others_read |
                              fs::perms::others_write);
    std::string skipped;
    const std::string failure = RunWithoutWriteAccess(
        fs::path(path).parent_path().string(),
        [&]() -> std::string {
            std::string error;
            const hqresult result = Save(scene, path, &error);
            if (result != ResultFailed) {
                return "the save ended with " + ResultName(result);
            }
            if (error.find("no new file can be made in the folder") == std::string::npos) {
                return "the message does not name the folder: " + error;
            }
            if (LogSaysSaved()) {
                return "the log says saved: " + host.LogText();
            }
            return "";
        },
        skipped);
    if (!skipped.empty()) {
        GTEST_SKIP() << skipped;
    }
    EXPECT_EQ(failure, "");
    ExpectOnly("locked.GoZ");
}

// An empty mesh is a mesh: its file holds empty points and polygons blocks, and it loads back
// as a mesh with nothing in it.
TEST_F(FailingSaveTest, MeshWithoutPointsSavesEmptyBlocks) {
    hqhost::Scene& scene = host.NewScene();
    AddSelectedMesh(host, scene, {}, {});
    const std::string path = folder.Path("empty.GoZ");
    ASSERT_EQ(ResultName(Save(scene, path)), ResultName(ResultOk));
    EXPECT_TRUE(LogSaysSaved());
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    // The name block of "GoZMesh_mesh000" comes first.
    const std::size_t name = 16 + sizeof "GoZMesh_mesh000";
    ASSERT_EQ(bytes.size(), 32u + name + 16u + 16u + 16u + 16u);
    EXPECT_EQ(Word(bytes, 32), 1u);
    EXPECT_EQ(Word(bytes, 32 + name), 10001u);
    EXPECT_EQ(Word(bytes, 40 + name), 0u) << "no points";
    EXPECT_EQ(Word(bytes, 48 + name), 20001u);
    EXPECT_EQ(Word(bytes, 56 + name), 0u) << "no polygons";

    const LoadOutcome back = LoadPath(path);
    EXPECT_EQ(ResultName(back.result), ResultName(ResultOk));
    EXPECT_EQ(Summarize(*back.scene), SceneSummary().Masks(1).Meshes(1));
}

// Nothing selected: a file with the header and the end block alone, as the format's rules say.
TEST_F(FailingSaveTest, NoSelectedMeshWritesAFileWithoutMesh) {
    hqhost::Scene& scene = host.NewScene();
    host.SetCurrentScene(scene);
    const std::string path = folder.Path("nothing.GoZ");
    ASSERT_EQ(ResultName(Save(scene, path)), ResultName(ResultOk));
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(Word(bytes, 32), 0u);
}

// A GoZ polygon holds four corners. Writing the first four of a pentagon would save another
// surface than the user's and call it a success, so the save fails instead, naming the polygon,
// and the earlier file stays.
TEST_F(FailingSaveTest, PolygonOfMoreThanFourVerticesFailsTheSave) {
    hqhost::Scene& scene = host.NewScene();
    AddSelectedMesh(host, scene, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}},
                    {{0, 1, 2, 3, 4}});
    const std::string path = folder.Write("pentagon.GoZ", kEarlier);
    EXPECT_EQ(ResultName(Save(scene, path)), ResultName(ResultOutOfBounds));
    EXPECT_FALSE(LogSaysSaved()) << host.LogText();
    EXPECT_NE(host.LogText().find("pentagon.GoZ\": polygon 0 has 5 vertices"), std::string::npos)
        << host.LogText();
    ExpectOnly("pentagon.GoZ");
}

// Positions that are no numbers are the scene's own: they are saved bit for bit and read back.
TEST_F(FailingSaveTest, NaNAndInfinitePositionsAreSavedAsTheyAre) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    hqhost::Scene& scene = host.NewScene();
    AddSelectedMesh(host, scene, {{nan, 0, 0}, {1, inf, 0}, {0, 1, -inf}}, {{0, 1, 2}});
    const std::string path = folder.Path("nan.GoZ");
    ASSERT_EQ(ResultName(Save(scene, path)), ResultName(ResultOk));

    const LoadOutcome back = LoadPath(path);
    ASSERT_EQ(ResultName(back.result), ResultName(ResultOk));
    const int mesh = back.scene->NthOfType(back.scene->Types().Find("mesh"), 0);
    ASSERT_NE(mesh, hqhost::Scene::kNone);
    const hqhost::Mesh& geometry = *back.scene->At(mesh).GetMesh();
    ASSERT_EQ(geometry.PointCount(), 3u);
    EXPECT_TRUE(std::isnan(geometry.Position(0)[0]));
    EXPECT_EQ(geometry.Position(1)[1], inf);
    EXPECT_EQ(geometry.Position(2)[2], -inf);
}

} // namespace
} // namespace robust
