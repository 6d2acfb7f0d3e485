// Servers made and released on several threads at once through the loaded library: the object
// model counts through the host's thread service and links under its lock (run under
// ThreadSanitizer).

#include "tests/host_module/module_testing.h"

#include "host/host_session.h"
#include "host/module/loaded_module.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_plugin_interfaces.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Eight threads share one loaded module and each makes 200 objects, asks each for a second
// interface and releases both references. Failures go into an atomic counter that is checked after
// every thread has joined. The module lives in an inner scope, so it is gone before the host is
// asked for leaks and errors.
TEST(ModuleThreads, ServersMadeAndReleasedOnManyThreadsLeaveNothingBehind) {
    hqhost::HostSession host;
    {
        std::string error;
        auto module = hqhost::LoadedModule::Load(host, QuilletModulePath(), error);
        ASSERT_TRUE(module) << error;
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            // t is captured by value because the loop goes on changing it while the thread runs.
            threads.emplace_back([&module, &failures, t] {
                for (int i = 0; i < 200; ++i) {
                    void* object = nullptr;
                    // Parity alternates the two classes and offsets neighbouring threads: at i =
                    // 0, thread 0 asks for the loader and thread 1 for the saver.
                    const HqGuid& iid = (i + t) % 2 == 0 ? IID_IHqLoader : IID_IHqSaver;
                    if (HqFailed(module->Generate("io_GoZ", iid, &object)) || object == nullptr) {
                        ++failures;
                        continue;
                    }
                    auto tags = QueryAs<vt_IHqTagDescription>(object, IID_IHqTagDescription);
                    if (tags == nullptr) {
                        ++failures;
                    } else {
                        HqRelease(tags);
                    }
                    HqRelease(object);
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        EXPECT_EQ(failures.load(), 0);
    }
    EXPECT_EQ(host.LeakReport(), "");
    EXPECT_EQ(host.Errors(), "");
}

} // namespace
