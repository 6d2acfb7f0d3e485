#pragma once

#include "common/object/hq_result.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace hqhost {

// Failures on demand. An operation is named by its interface and method without the "IHq"
// prefix: "Scene.CreateItem", "Point.New", "ChannelWrite.Double".
class FaultPlan {
public:
    // Makes operation answer code: on every call when nth is 0, else on the nth call from now
    // (1 is the next one) only. Replaces an earlier rule for the same operation.
    void Fail(std::string_view operation, std::uint32_t code, unsigned nth = 0);
    void Clear(std::string_view operation);
    void ClearAll();

    // Counts every operation while on, so a test can learn which operations a run used and how
    // often, and then fail each of them in turn.
    void CountAll(bool on);
    std::map<std::string, unsigned> Counts() const;
    // Calls of an operation since its rule was set (or since counting began).
    unsigned Calls(std::string_view operation) const;

    // The code to answer for a call of operation now, 0 when it runs normally.
    [[nodiscard]] hqresult Check(const char* operation);
    bool Active() const { return active_.load(std::memory_order_acquire); }

private:
    struct Rule {
        hqresult code = 0;
        unsigned nth = 0;
        unsigned calls = 0;
    };

    void UpdateActive();

    mutable std::mutex mutex_;
    std::map<std::string, Rule, std::less<>> rules_;
    std::map<std::string, unsigned, std::less<>> counts_;
    bool counting_ = false;
    std::atomic<bool> active_{false};
};

} // namespace hqhost
