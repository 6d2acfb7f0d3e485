/*
 * Writes and reads scene files in a real folder, checking that a scene survives the round trip and
 * that errors quote the path. The fixture gives each test an empty folder before it runs and
 * removes it afterwards; PathOf builds the paths inside it.
 */
#include "host/scene_file.h"

#include "tests/host/scene_file_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace hqhost {
namespace {

class SceneFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's own name is part of the folder name, so different tests of this fixture do
        // not delete each other's files when run at once.
        folder = std::filesystem::temp_directory_path() /
                 ("scene_file_test_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was stopped before TearDown may have left files behind; they go first so that
        // the test starts empty.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string PathOf(const char* name) const { return (folder / name).string(); }

    std::filesystem::path folder;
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
    EXPECT_EQ(DumpScene(back, &backLogs), DumpScene(scene, &logs));
}

TEST_F(SceneFileOnDisk, ErrorsNameTheFile) {
    std::string bad = PathOf("bad.json");
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // ReadSceneFile opens it.
    std::ofstream(bad) << R"({"items": [{"type": "mseh"}]})";
    std::string missing = PathOf("missing.json");
    // The folders in this path are never created, which makes opening the file for writing fail.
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
         "\"" + unwritable + "\": cannot be opened for writing"},
    };
    for (const auto& c : cases) {
        try {
            c.run();
            // This records a failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error, expected " << c.message;
        } catch (const SceneFileError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

} // namespace
} // namespace hqhost
