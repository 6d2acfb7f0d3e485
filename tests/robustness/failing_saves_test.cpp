// Saves that cannot succeed, or that carry data a GoZ file cannot hold faithfully: each ends with
// its result code, and a save that failed is never reported as a success, neither in its result
// nor in the log.
#include "tests/robustness/module_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace robust {
namespace {

namespace fs = std::filesystem;

const std::vector<std::vector<double>> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

class FailingSaveTest : public ModuleFixture {
protected:
    // A scene with a selected quad to save.
    hqhost::Scene& QuadScene() {
        hqhost::Scene& scene = host.NewScene();
        AddSelectedMesh(host, scene, kSquare, {{0, 1, 2, 3}});
        return scene;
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
    EXPECT_NE(error.find("out.GoZ"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(folder.Path("no")));
    EXPECT_FALSE(LogSaysSaved()) << host.LogText();
}

TEST_F(FailingSaveTest, PathOfAFolderFails) {
    hqhost::Scene& scene = QuadScene();
    fs::create_directories(folder.Path("taken.GoZ"));
    EXPECT_EQ(ResultName(Save(scene, folder.Path("taken.GoZ"))), ResultName(ResultFailed));
    EXPECT_TRUE(fs::is_directory(folder.Path("taken.GoZ")));
    EXPECT_FALSE(LogSaysSaved()) << host.LogText();
}

#ifndef _WIN32
// The device takes no byte: the buffered writes fail when they reach it, and the save must say so
// although the pass itself saw nothing go wrong.
TEST_F(FailingSaveTest, FullDiskFailsAndTheLogSaysSo) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    hqhost::Scene& scene = QuadScene();
    std::string error;
    EXPECT_EQ(ResultName(Save(scene, "/dev/full", &error)), ResultName(ResultFailed));
    EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
    EXPECT_FALSE(LogSaysSaved()) << host.LogText();
    EXPECT_NE(host.LogText().find("\"/dev/full\": writing the file failed"), std::string::npos)
        << host.LogText();
}

// A folder the user may not write to. Root may write anywhere, so as root the save runs in a child
// process that has given up its rights first; the child reports the result through a pipe.
TEST_F(FailingSaveTest, ReadOnlyFolderFailsAndCreatesNothing) {
    hqhost::Scene& scene = QuadScene();
    const std::string locked = folder.Path("locked");
    fs::create_directories(locked);
    const std::string path = locked + "/out.GoZ";
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    // The child must reach the folder through the test's own folder.
    ASSERT_EQ(chmod(fs::path(locked).parent_path().c_str(), 0755), 0);

    hqresult result = ResultOk;
    if (geteuid() != 0) {
        result = Save(scene, path);
    } else {
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(channel[0]);
            hqresult answer = ResultOk;
            if (setgid(65534) != 0 || setuid(65534) != 0)
                answer = HqCode(0x8000DEADu);
            else
                answer = Save(scene, path);
            const bool sent = write(channel[1], &answer, sizeof answer) == sizeof answer;
            _exit(sent ? 0 : 1);
        }
        close(channel[1]);
        ASSERT_EQ(read(channel[0], &result, sizeof result), ssize_t(sizeof result));
        close(channel[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_NE(result, HqCode(0x8000DEADu)) << "the child could not give up root";
    }
    chmod(locked.c_str(), 0755);
    EXPECT_EQ(ResultName(result), ResultName(ResultFailed));
    EXPECT_FALSE(fs::exists(path));
}
#endif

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
// surface than the user's and call it a success, so the save fails instead, naming the polygon.
TEST_F(FailingSaveTest, PolygonOfMoreThanFourVerticesFailsTheSave) {
    hqhost::Scene& scene = host.NewScene();
    AddSelectedMesh(host, scene, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}},
                    {{0, 1, 2, 3, 4}});
    const std::string path = folder.Path("pentagon.GoZ");
    EXPECT_EQ(ResultName(Save(scene, path)), ResultName(ResultOutOfBounds));
    EXPECT_FALSE(LogSaysSaved()) << host.LogText();
    EXPECT_NE(host.LogText().find("pentagon.GoZ\": polygon 0 has 5 vertices"), std::string::npos)
        << host.LogText();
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
