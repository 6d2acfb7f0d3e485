// Spawns, queries and releases from 8 threads at once; run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "common/object/global_cache.h"
#include "common/object/hq_interfaces.h"
#include "common/object/polymorph.h"
#include "tests/object/object_model_fixture.h"

namespace {

class Counted {
public:
    Counted() { ++made; }
    ~Counted() { ++destroyed; }
    hqresult PointCount(std::uint32_t* count) {
        *count = 1;
        return ResultOk;
    }
    static inline std::atomic<int> made{0};
    static inline std::atomic<int> destroyed{0};
};

class CountedFactory : public CHqPolymorph<Counted> {
public:
    CountedFactory() : CHqPolymorph<Counted>("counted") {
        AddInterface<vt_IHqItem>(IID_IHqItem);
        auto& mesh = AddInterface<vt_IHqMesh>(IID_IHqMesh);
        mesh.PointCount = HqForward<Counted, &Counted::PointCount>;
    }
};

constexpr int kThreads = 8;
constexpr int kRounds = 400;

class ObjectModelStressTest : public ObjectModelTest {};

TEST_F(ObjectModelStressTest, EightThreadsSpawnQueryAndReleaseWithoutLeaks) {
    CountedFactory factory;
    void* shared = factory.Spawn();
    std::atomic<int> ready{0};
    std::atomic<int> failures{0};
    std::vector<vt_IHqLock**> locks(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (ready.load() < kThreads) {
            }
            // Every thread asks for the lock at the same moment: all must get the same one.
            locks[t] = cache->ObjectModelLock();
            for (int round = 0; round < kRounds; ++round) {
                void* object = factory.Spawn(round % 2 == 0 ? &IID_IHqItem : &IID_IHqMesh);
                void* mesh = nullptr;
                if (object == nullptr || HqQueryInterface(object, IID_IHqMesh, &mesh) != ResultOk) {
                    ++failures;
                    continue;
                }
                HqAddRef(object);
                auto typed = static_cast<vt_IHqMesh**>(mesh);
                std::uint32_t points = 0;
                if ((*typed)->PointCount(typed, &points) != ResultOk || points != 1)
                    ++failures;
                void* sharedMesh = nullptr;
                if (HqQueryInterface(shared, IID_IHqMesh, &sharedMesh) != ResultOk)
                    ++failures;
                void* described = nullptr;
                if (round % 8 == 0 &&
                    HqQueryInterface(shared, IID_IHqObject, &described) == ResultOk)
                    HqRelease(described);
                HqRelease(sharedMesh);
                HqRelease(object);
                HqRelease(mesh);
                HqRelease(object);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    for (vt_IHqLock** lock : locks)
        EXPECT_EQ(lock, locks[0]);
    EXPECT_NE(locks[0], nullptr);
    EXPECT_EQ(factory.LiveObjects(), 1);
    EXPECT_EQ(HqRelease(shared), 0u);
    EXPECT_EQ(factory.LiveObjects(), 0);
    EXPECT_EQ(Counted::made.load(), Counted::destroyed.load());
    EXPECT_EQ(Counted::made.load(), kThreads * kRounds + 1);
}

} // namespace
