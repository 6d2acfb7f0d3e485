/*
 * Keeps rules that make named operations fail, and counts calls by operation name. Rules and
 * counts share one mutex, and each change to them ends by refreshing an atomic flag. Check reads
 * that flag first, so a plan without rules or counting costs no lock.
 */
#include "host/facade/fault_plan.h"

namespace hqhost {

void FaultPlan::Fail(std::string_view operation, std::uint32_t code, unsigned nth) {
    std::lock_guard<std::mutex> lock(mutex_);
    rules_[std::string(operation)] = Rule{HqCode(code), nth, 0};
    UpdateActive();
}

void FaultPlan::Clear(std::string_view operation) {
    std::lock_guard<std::mutex> lock(mutex_);
    rules_.erase(std::string(operation));
    UpdateActive();
}

void FaultPlan::ClearAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    rules_.clear();
    UpdateActive();
}

void FaultPlan::CountAll(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    counting_ = on;
    if (on) {
        counts_.clear();
    }
    UpdateActive();
}

std::map<std::string, unsigned> FaultPlan::Counts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {counts_.begin(), counts_.end()};
}

unsigned FaultPlan::Calls(std::string_view operation) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto rule = rules_.find(operation);
    // A rule's own count wins over the general one: it starts at 0 when the rule is set, even if
    // counting began earlier.
    if (rule != rules_.end()) {
        return rule->second.calls;
    }
    auto count = counts_.find(operation);
    return count == counts_.end() ? 0 : count->second;
}

hqresult FaultPlan::Check(const char* operation) {
    if (!Active()) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    std::string_view name(operation);
    if (counting_) {
        auto count = counts_.find(name);
        if (count == counts_.end()) {
            counts_.emplace(std::string(name), 1);
        } else {
            ++count->second;
        }
    }
    auto it = rules_.find(name);
    if (it == rules_.end()) {
        return 0;
    }
    Rule& rule = it->second;
    ++rule.calls;
    // With nth 2, the first call brings calls to 1 and runs normally, the second answers the code,
    // and the third, at 3, runs normally again.
    if (rule.nth == 0 || rule.calls == rule.nth) {
        return rule.code;
    }
    return 0;
}

// The caller must hold mutex_, since this reads both counting_ and rules_.
void FaultPlan::UpdateActive() {
    active_.store(counting_ || !rules_.empty(), std::memory_order_release);
}

} // namespace hqhost
