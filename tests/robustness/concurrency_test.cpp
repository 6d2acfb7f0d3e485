// Eight threads load and save different files at the same time through one loaded module, each
// with server objects of its own (run under ThreadSanitizer): every thread gets its own mesh
// and its own file, and when the module is let go the host reports nothing left and no misuse.
#include "tests/robustness/module_fixture.h"

#include "tests/host_module/module_testing.h"
#include "tests/loader/goz_test_file.h"

#include "host/module/module_file_io.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace robust {
namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 6;

// Thread t's file: a fan of t + 1 triangles over t + 3 points, with UVs, named after t.
std::vector<std::uint8_t> FanFile(int t) {
    std::vector<GoZTestFile::Point> points;
    for (int p = 0; p < t + 3; ++p) {
        points.push_back({float(p), float(t), 0});
    }
    std::vector<GoZTestFile::Polygon> polygons;
    std::vector<GoZTestFile::Uv> uvs;
    for (int k = 0; k < t + 1; ++k) {
        polygons.push_back({0, k + 1, k + 2, -1});
        uvs.insert(uvs.end(), {{0, 0}, {1, 0}, {0, 1}, {0, 0}});
    }
    GoZTestFile file;
    file.Header().Text(1, "fan" + std::to_string(t)).Points(points).Polygons(polygons).Uvs(uvs);
    file.End();
    return file.Bytes();
}

struct ThreadOutcome {
    std::vector<hqresult> loads;
    std::vector<hqresult> saves;
    std::vector<std::string> errors;
};

TEST(ConcurrentModuleUse, EightThreadsLoadAndSaveTheirOwnFilesAtOnce) {
    hqhost::HostSession host;
    TempFolder folder;
    // The saves write the selected mesh of the host's current scene, as Tesk's selection belongs
    // to the scene in front: a quad that every thread saves to a file of its own.
    hqhost::Scene& front = host.NewScene();
    AddSelectedMesh(host, front, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});

    std::vector<std::string> inputs;
    std::vector<std::vector<hqhost::Scene*>> scenes(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        inputs.push_back(folder.Write("fan" + std::to_string(t) + ".GoZ", FanFile(t)));
        for (int round = 0; round < kRounds; ++round) {
            scenes[std::size_t(t)].push_back(&host.NewScene());
        }
    }
    host.SetCurrentScene(front);

    std::string error;
    std::unique_ptr<hqhost::LoadedModule> module =
        hqhost::LoadedModule::Load(host, QuilletModulePath(), error);
    ASSERT_TRUE(module) << error;

    std::vector<ThreadOutcome> outcomes(kThreads);
    std::vector<std::thread> threads;
    ::testing::internal::CaptureStdout();
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ThreadOutcome& mine = outcomes[std::size_t(t)];
            for (int round = 0; round < kRounds; ++round) {
                std::string message;
                hqhost::ModuleLoad load;
                mine.loads.push_back(hqhost::LoadWithModule(
                    *module, host, *scenes[std::size_t(t)][std::size_t(round)],
                    inputs[std::size_t(t)], load, message));
                const std::string output =
                    folder.Path("out" + std::to_string(t) + "_" + std::to_string(round) + ".GoZ");
                mine.saves.push_back(hqhost::SaveWithModule(*module, host, front, output, message));
                mine.errors.push_back(message);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    ::testing::internal::GetCapturedStdout();
    module.reset();

    const std::string quadFile = folder.Path("quad.GoZ");
    std::vector<std::uint8_t> quad;
    {
        auto again = hqhost::LoadedModule::Load(host, QuilletModulePath(), error);
        ASSERT_TRUE(again) << error;
        ASSERT_EQ(ResultName(hqhost::SaveWithModule(*again, host, front, quadFile, error)),
                  ResultName(ResultOk));
        quad = ReadFileBytes(quadFile);
    }
    ASSERT_GT(quad.size(), 48u);

    for (int t = 0; t < kThreads; ++t) {
        const ThreadOutcome& mine = outcomes[std::size_t(t)];
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(::testing::Message() << "thread " << t << " round " << round);
            EXPECT_EQ(ResultName(mine.loads[std::size_t(round)]), ResultName(ResultOk))
                << mine.errors[std::size_t(round)];
            EXPECT_EQ(ResultName(mine.saves[std::size_t(round)]), ResultName(ResultOk))
                << mine.errors[std::size_t(round)];
            const hqhost::Scene& scene = *scenes[std::size_t(t)][std::size_t(round)];
            EXPECT_EQ(Summarize(scene), SceneSummary()
                                            .Masks(1)
                                            .Meshes(1)
                                            .Points(std::size_t(t + 3))
                                            .Polygons(std::size_t(t + 1))
                                            .UvMaps(1));
            const int mesh = scene.NthOfType(scene.Types().Find("mesh"), 0);
            ASSERT_NE(mesh, hqhost::Scene::kNone);
            EXPECT_EQ(scene.At(mesh).Name(), "fan" + std::to_string(t));
            EXPECT_EQ(ReadFileBytes(folder.Path("out" + std::to_string(t) + "_" +
                                                std::to_string(round) + ".GoZ")),
                      quad);
        }
    }
    EXPECT_EQ(host.LeakReport(), "");
    EXPECT_EQ(host.Errors(), "");
}

} // namespace
} // namespace robust
