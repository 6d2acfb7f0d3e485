/*
 * Lets several threads work on one factory and one shared object, and returns what they met as a
 * StressOutcome, leaving the judgement to the calling test. Failures are gathered in an atomic
 * counter while the threads run; the locks and live counts are read after all threads have been
 * joined. The static counters of constructions and destructions are not reset here, so a caller
 * that compares them must zero them first.
 */
#pragma once

// The eight-thread spawn, query and release rounds, run against whichever host the test's cache
// has for its context.

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "common/object/global_cache.h"
#include "common/object/hq_interfaces.h"
#include "common/object/polymorph.h"

class StressCounted {
public:
    StressCounted() { ++made; }
    ~StressCounted() { ++destroyed; }
    hqresult PointCount(std::uint32_t* count) {
        *count = 1;
        return ResultOk;
    }
    // Atomic because objects are made and destroyed on several threads at once.
    static inline std::atomic<int> made{0};
    static inline std::atomic<int> destroyed{0};
};

class StressFactory : public CHqPolymorph<StressCounted> {
public:
    StressFactory() : CHqPolymorph<StressCounted>("counted") {
        AddInterface<vt_IHqItem>(IID_IHqItem);
        auto& mesh = AddInterface<vt_IHqMesh>(IID_IHqMesh);
        mesh.PointCount = HqForward<StressCounted, &StressCounted::PointCount>;
    }
};

struct StressOutcome {
    int failures = 0;
    bool sameLock = true;
    vt_IHqLock** lock = nullptr;
    // Starts at -1, which no real count can be, so an unset value cannot pass for a result.
    int liveBeforeSharedRelease = -1;
    int liveAfter = -1;
};

// Every thread starts at the same moment (so all race for the first lock), then spawns through
// alternating interfaces, queries, adds and releases references, and queries a shared object,
// also for IHqObject.
inline StressOutcome RunSpawnStress(CHqGlobalCache& cache, int threadCount, int rounds) {
    StressOutcome outcome;
    StressFactory factory;
    void* shared = factory.Spawn();
    std::atomic<int> ready{0};
    std::atomic<int> failures{0};
    // Sized before the threads start and then left at that size; each thread writes just its own
    // element, so no lock is needed.
    std::vector<vt_IHqLock**> locks(std::size_t(threadCount), nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            // Spins until the last thread has arrived, which puts the first calls for the lock as
            // close together as possible.
            while (ready.load() < threadCount) {
            }
            locks[std::size_t(t)] = cache.ObjectModelLock();
            for (int round = 0; round < rounds; ++round) {
                // Even rounds start at the item slot, so the mesh query crosses to another slot;
                // odd rounds ask the mesh slot for itself.
                void* object = factory.Spawn(round % 2 == 0 ? &IID_IHqItem : &IID_IHqMesh);
                void* mesh = nullptr;
                if (object == nullptr || HqQueryInterface(object, IID_IHqMesh, &mesh) != ResultOk) {
                    ++failures;
                    continue;
                }
                HqAddRef(object);
                auto typed = static_cast<vt_IHqMesh**>(mesh);
                std::uint32_t points = 0;
                if ((*typed)->PointCount(typed, &points) != ResultOk || points != 1) {
                    ++failures;
                }
                void* sharedMesh = nullptr;
                if (HqQueryInterface(shared, IID_IHqMesh, &sharedMesh) != ResultOk) {
                    ++failures;
                }
                void* described = nullptr;
                // Every eighth round makes a description of the shared object: 50 times per thread
                // in 400 rounds.
                if (round % 8 == 0 &&
                    HqQueryInterface(shared, IID_IHqObject, &described) == ResultOk) {
                    HqRelease(described);
                }
                HqRelease(sharedMesh);
                // The spawn and HqAddRef gave object two references and the query gave mesh one,
                // so the last of these releases frees it.
                HqRelease(object);
                HqRelease(mesh);
                HqRelease(object);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    outcome.failures = failures.load();
    // Reads the first element, so at least one thread is required.
    outcome.lock = locks[0];
    for (vt_IHqLock** lock : locks) {
        outcome.sameLock = outcome.sameLock && lock == locks[0];
    }
    // The threads have returned their objects by now, so 1 means that just the shared one is left.
    outcome.liveBeforeSharedRelease = factory.LiveObjects();
    HqRelease(shared);
    outcome.liveAfter = factory.LiveObjects();
    return outcome;
}
