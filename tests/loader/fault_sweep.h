#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>

// A host that fails, call by call: for every call of every operation that a sound run made (the
// counts the stand-in's fault plan gathered during it), run(operation, nth) makes the request once
// more with that call failing and checks the outcome. Each run's failures name the operation and
// the call; the sweep stops after the first run that leaves the test failed, so that one fault
// gives one report. Answers the number of runs.
inline std::size_t SweepEachHostCall(const std::map<std::string, unsigned>& counts,
                                     const std::function<void(const std::string&, unsigned)>& run) {
    std::size_t runs = 0;
    for (const auto& [operation, calls] : counts) {
        for (unsigned nth = 1; nth <= calls; ++nth) {
            SCOPED_TRACE(::testing::Message() << operation << " call " << nth << " of " << calls);
            ++runs;
            run(operation, nth);
            if (::testing::Test::HasFailure()) {
                return runs;
            }
        }
    }
    return runs;
}
