#pragma once

#include <cstdint>
#include <vector>

namespace hqhost {

// A progress monitor as the user sees it: every start with its total, and the steps taken.
// refuseFrom is the number of steps it accepts before it refuses every further one (0: it
// refuses from the first step).
struct MonitorState {
    static constexpr std::uint64_t kNeverRefuse = std::uint64_t(-1);

    std::vector<std::uint32_t> starts; // the total of each start, in order
    std::uint64_t stepsAccepted = 0;
    std::uint64_t stepsRefused = 0;
    std::uint64_t refuseFrom = kNeverRefuse;

    void Start(std::uint32_t total) { starts.push_back(total); }
    // One step of count units; false when the monitor refuses it.
    bool Step(std::uint32_t count) {
        if (stepsAccepted >= refuseFrom) {
            stepsRefused += count;
            return false;
        }
        stepsAccepted += count;
        return true;
    }
};

} // namespace hqhost
