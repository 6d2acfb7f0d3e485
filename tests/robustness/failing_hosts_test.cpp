// A host that fails: every host operation that one load or one save through the loaded module
// calls is made to fail, call by call (a loop over the calls one sound run made). Each such run
// either ends with a failure code, or succeeds with the complete result (an operation whose
// failure the plug-in may ignore, such as a log entry); and once the module is let go the host
// reports no object still referenced and no misuse.
#include "tests/robustness/module_fixture.h"

#include "tests/host_module/module_testing.h"
#include "tests/loader/fault_sweep.h"
#include "tests/loader/goz_test_file.h"

#include "host/module/module_file_io.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace robust {
namespace {

constexpr std::uint32_t kInjected = 0x8000ABCDu;

class FailingHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string diffuse = folder.Write("diffuse.png", {1});
        const std::string normal = folder.Write("normal.png", {2});
        input = folder.Write("faulty.GoZ", EveryHostCallFile(diffuse, normal).Bytes());
    }

    // Loads the module, runs one host request with it and lets the module go; the request's
    // result, or the failure to load the module.
    hqresult WithModule(const std::function<hqresult(hqhost::LoadedModule&)>& request) {
        std::string error;
        std::unique_ptr<hqhost::LoadedModule> module =
            hqhost::LoadedModule::Load(host, QuilletModulePath(), error);
        EXPECT_TRUE(module) << error;
        if (!module) {
            return ResultFailed;
        }
        // Only the request's own calls are counted and failed, not those of loading the module.
        if (counting) {
            host.faults.CountAll(true);
        }
        if (!failing.empty()) {
            host.faults.Fail(failing, kInjected, failingCall);
        }
        const hqresult result = request(*module);
        host.faults.CountAll(false);
        host.faults.ClearAll();
        module.reset();
        return result;
    }

    hqresult Load(hqhost::Scene*& scene) {
        return WithModule([&](hqhost::LoadedModule& module) {
            scene = &host.NewScene();
            hqhost::ModuleLoad load;
            std::string error;
            ::testing::internal::CaptureStdout();
            const hqresult result =
                hqhost::LoadWithModule(module, host, *scene, input, load, error);
            ::testing::internal::GetCapturedStdout();
            if (HqFailed(result)) {
                EXPECT_NE(error.find("faulty.GoZ"), std::string::npos) << error;
            }
            return result;
        });
    }

    hqresult Save(hqhost::Scene& scene, const std::string& path) {
        return WithModule([&](hqhost::LoadedModule& module) {
            std::string error;
            host.SetCurrentScene(scene);
            return hqhost::SaveWithModule(module, host, scene, path, error);
        });
    }

    // Runs request once with every operation counted, then once for every call of every
    // operation with that call failing, and checks each run with check.
    std::size_t FailEachCall(const std::function<hqresult()>& request,
                             const std::function<void(hqresult)>& check) {
        counting = true;
        const hqresult sound = request();
        counting = false;
        EXPECT_EQ(ResultName(sound), ResultName(ResultOk));
        const std::map<std::string, unsigned> counts = host.faults.Counts();
        EXPECT_GT(counts.size(), 10u);

        return SweepEachHostCall(counts, [&](const std::string& operation, unsigned nth) {
            failing = operation;
            failingCall = nth;
            const hqresult result = request();
            check(result);
            failing.clear();
            EXPECT_EQ(host.LeakReport(), "");
            EXPECT_EQ(host.Errors(), "");
        });
    }

    hqhost::HostSession host;
    TempFolder folder;
    std::string input;
    bool counting = false;
    // The operation to fail in the next request, and which of its calls.
    std::string failing;
    unsigned failingCall = 0;
};

TEST_F(FailingHostTest, EveryFailingCallOfALoadEndsItWithACodeOrTheWholeScene) {
    hqhost::Scene* reference = nullptr;
    ASSERT_EQ(ResultName(Load(reference)), ResultName(ResultOk));
    const std::string whole = hqhost::DumpSceneText(*reference);
    hqhost::Scene* scene = nullptr;

    const auto check = [&](hqresult result) {
        if (HqSucceeded(result)) {
            EXPECT_EQ(hqhost::DumpSceneText(*scene), whole) << "a success is a complete load";
        }
    };
    const std::size_t cases = FailEachCall([&] { return Load(scene); }, check);
    EXPECT_GT(cases, 100u);
}

class FailingHostSaveTest : public FailingHostTest {
protected:
    // Every call of every operation of a sound save failed in turn, the queries that could pass
    // for "no such thing" (the first UV map's enumeration and identifier, the type codes looked
    // up by name) included.
    void FailEachCallOfASave() {
        hqhost::Scene* scene = nullptr;
        ASSERT_EQ(ResultName(Load(scene)), ResultName(ResultOk));
        scene->GetSelection().items = {scene->NthOfType(scene->Types().Find("mesh"), 0)};
        const std::string reference = folder.Path("reference.GoZ");
        ASSERT_EQ(ResultName(Save(*scene, reference)), ResultName(ResultOk));
        const std::vector<std::uint8_t> whole = ReadFileBytes(reference);
        ASSERT_GT(whole.size(), 48u);
        const std::string path = folder.Path("saved.GoZ");
        // Each save goes over an earlier file: a failed one must leave it byte for byte.
        const std::vector<std::uint8_t> earlier = TextBytes("the earlier file");
        const std::vector<std::string> names = folder.Names();

        const auto check = [&](hqresult result) {
            if (HqSucceeded(result)) {
                EXPECT_EQ(ReadFileBytes(path), whole) << "a success is a complete file";
            } else {
                EXPECT_EQ(host.LogText().rfind("Scene saved successfully."), savedMessagesBefore)
                    << "a failed save is logged as a success";
                EXPECT_EQ(ReadFileBytes(path), earlier) << "a failed save destroyed the file";
            }
            EXPECT_EQ(folder.Names().size(), names.size() + 1) << "a save left a file behind";
        };
        const std::size_t cases = FailEachCall(
            [&] {
                savedMessagesBefore = host.LogText().rfind("Scene saved successfully.");
                folder.Write("saved.GoZ", earlier);
                return Save(*scene, path);
            },
            check);
        EXPECT_GT(cases, 100u);
    }

    std::size_t savedMessagesBefore = std::string::npos;
};

TEST_F(FailingHostSaveTest, EveryFailingCallOfASaveEndsItWithACodeOrTheWholeFile) {
    FailEachCallOfASave();
}

} // namespace
} // namespace robust
