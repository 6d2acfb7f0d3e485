#include "host/scene_file/scene_file.h"

#include "tests/host/scene_file/fixture.h"
#include "tests/io/file_size_limit.h"
#include "tests/io/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace hqhost {
namespace {

// Each test's files go to a folder of its own, unique to the run: suites of other builds may run
// the same tests at the same time.
class SceneFileOnDisk : public ::testing::Test {
protected:
    std::string PathOf(const char* name) const { return temp.Path(name); }

    TempFolder temp;
    const std::filesystem::path& folder = temp.Folder();
};

TEST_F(SceneFileOnDisk, WrittenFileReadsBackAsTheSameScene) {
    Scene scene;
    LogBook logs;
    MakeRichScene(scene, logs);
    std::string path = PathOf("scene.json");
    WriteSceneFile(path, scene, &logs);
    Scene back;
    LogBook backLogs;
    ReadSceneFile(path, back, &backLogs);
    EXPECT_EQ(DumpSceneText(back, &backLogs), DumpSceneText(scene, &logs));
}

// What a progress hears: one start with the total, then steps that add up to it.
class RecordedProgress : public SceneFileProgress {
public:
    void Start(std::uint64_t steps) override {
        ++starts;
        total = steps;
    }
    void Advance(std::uint64_t steps) override { done += steps; }

    int starts = 0;
    std::uint64_t total = 0;
    std::uint64_t done = 0;
};

// The write counts every point and polygon once and once more per map (two maps here), with every
// triangle and feature value of the surfaces; the read counts the file's bytes.
TEST_F(SceneFileOnDisk, ProgressCountsTheElementsWrittenAndTheBytesRead) {
    Scene scene;
    LogBook logs;
    MakeRichScene(scene, logs);
    const std::string path = PathOf("scene.json");
    RecordedProgress written;
    WriteSceneFile(path, scene, &logs, &written);
    EXPECT_EQ(written.starts, 1);
    EXPECT_EQ(written.total, (5u + 2u) * 3u + 1u + 3u * 1u);
    EXPECT_EQ(written.done, written.total);

    RecordedProgress read;
    Scene back;
    ReadSceneFile(path, back, nullptr, &read);
    EXPECT_EQ(read.starts, 1);
    EXPECT_EQ(read.total, std::filesystem::file_size(path));
    EXPECT_EQ(read.done, read.total);
}

// A file is written beside its target and takes its place only when whole: a disk that fills up
// half-way leaves the earlier file as it was, and nothing else.
TEST_F(SceneFileOnDisk, AFullDiskHalfWayKeepsTheEarlierFile) {
    const std::string path = PathOf("scene.json");
    std::ofstream(path, std::ios::binary) << "earlier";
    Scene scene;
    Mesh& mesh = *scene.At(scene.CreateItem("mesh")).GetMesh();
    // About 40 bytes of text a point: well past the limit.
    for (int p = 0; p < 2 * int(FileSizeLimit::kBytes / 40); ++p) {
        const double point[3] = {p * 0.1, p * 0.2, p * 0.3};
        mesh.AddPoint(point);
    }
    {
        FileSizeLimit limit;
        if (!limit.Active()) {
            GTEST_SKIP() << limit.Reason();
        }
        try {
            WriteSceneFile(path, scene);
            ADD_FAILURE() << "a write past the limit succeeded";
        } catch (const SceneFileError& error) {
            EXPECT_EQ(std::string(error.what()).rfind("\"" + path + "\": ", 0), 0u) << error.what();
        }
    }
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST_F(SceneFileOnDisk, ErrorsNameTheFile) {
    std::string bad = PathOf("bad.json");
    std::ofstream(bad) << R"({"items": [{"type": "mseh"}]})";
    std::string missing = PathOf("missing.json");
    std::string unwritable = PathOf("no/such/folder/out.json");
    struct {
        std::function<void()> run;
        std::string message;
    } cases[] = {
        {[&] {
             Scene scene;
             ReadSceneFile(bad, scene);
         },
         "\"" + bad + "\": items[0].type: unknown item type \"mseh\""},
        {[&] {
             Scene scene;
             ReadSceneFile(missing, scene);
         },
         "\"" + missing + "\": cannot be opened"},
        {[&] {
             Scene scene;
             WriteSceneFile(unwritable, scene);
         },
         "\"" + unwritable + "\": cannot be written: no new file can be made in the folder"},
    };
    for (const auto& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << "no error, expected " << c.message;
        } catch (const SceneFileError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
}

} // namespace
} // namespace hqhost
