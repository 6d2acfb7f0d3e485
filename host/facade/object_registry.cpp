/*
 * Owns the host objects and keeps the evidence of how a plug-in used them: faces, errors,
 * reference counts and recorded calls. One mutex guards the containers, while the refusal counters
 * and the recording switch are atomics that need no lock. Objects are added and not removed, so
 * the raw object pointers in the call list stay valid as long as the registry lives.
 */
#include "host/facade/object_registry.h"

#include "common/io/counted.h"

#include <algorithm>

namespace hqhost {

HostObject& ObjectRegistry::Add(std::unique_ptr<HostObject> object) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taken before the push, so the first object gets serial 1 and each later one its position
    // plus one.
    object->serial_ = objects_.size() + 1;
    objects_.push_back(std::move(object));
    return *objects_.back();
}

void ObjectRegistry::NoteFace(FaceRecord* face) {
    std::lock_guard<std::mutex> lock(mutex_);
    faces_.insert(face);
}

HostObject* ObjectRegistry::Resolve(const void* pointer) const {
    if (!pointer) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // The address is looked up before the cast, so a pointer that was not noted as a face is never
    // dereferenced.
    return faces_.count(pointer) ? static_cast<const FaceRecord*>(pointer)->owner : nullptr;
}

void ObjectRegistry::Error(std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    errors_.push_back(std::move(text));
}

void ObjectRegistry::NoteRefused(const char* operation) noexcept {
    const char* none = nullptr;
    // Succeeds only while the name is still null, so the first refused operation is kept. The name
    // is stored before the count rises, so Errors() finds a name whenever it sees a count above
    // zero.
    firstRefused_.compare_exchange_strong(none, operation);
    refused_.fetch_add(1);
}

std::vector<std::string> ObjectRegistry::Errors() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> errors = errors_;
    // Built on the returned copy, so repeated calls do not pile up lines in errors_. Three
    // refusals give the first one's name and "2 later calls".
    if (const std::uint64_t refused = refused_.load(); refused != 0) {
        errors.push_back(
            std::string(firstRefused_.load()) +
            " was refused: memory ran out in the stand-in, and the operation answers "
            "no result code" +
            (refused > 1 ? " (" + Counted(refused - 1, "later call", "later calls") + " refused so)"
                         : std::string()));
    }
    return errors;
}

std::vector<std::string> ObjectRegistry::Leaks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> leaks;
    for (const auto& object : objects_) {
        // The host's own references are taken off first: a count of 5 with 3 held by the host
        // reports 2. A difference of zero or less is not listed.
        std::int64_t extra = object->refCount.load() - object->hostRefs.load();
        if (extra > 0) {
            leaks.push_back(object->Label() + ": " +
                            Counted(std::uint64_t(extra), "reference", "references") +
                            " still held by the plug-in");
        }
    }
    return leaks;
}

std::size_t ObjectRegistry::LiveCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t live = 0;
    for (const auto& object : objects_) {
        if (!object->Dead()) {
            ++live;
        }
    }
    return live;
}

void ObjectRegistry::SetRecording(bool on) {
    recording_.store(on, std::memory_order_relaxed);
}

void ObjectRegistry::RecordCall(HostObject& object, const char* operation) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.emplace_back(&object, operation);
}

void ObjectRegistry::AppendDetail(HostObject& object, const std::string& text) {
    if (!Recording()) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Searches from the newest call back, since calls on other objects may have been recorded in
    // between. A detail "7" turns "Monitor.Initialize" into "Monitor.Initialize(7)"; a second
    // detail would add another pair of brackets.
    auto last = std::find_if(calls_.rbegin(), calls_.rend(),
                             [&object](const auto& call) { return call.first == &object; });
    if (last != calls_.rend()) {
        last->second += "(" + text + ")";
    }
}

// keep runs with mutex_ held, and the mutex is not recursive, so it must not call a registry
// method that locks.
template <class Keep> std::vector<std::string> ObjectRegistry::CallsWhere(Keep&& keep) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> calls;
    for (const auto& call : calls_) {
        if (keep(*call.first)) {
            calls.push_back(call.second);
        }
    }
    return calls;
}

std::vector<std::string> ObjectRegistry::CallsOn(const HostObject& object) const {
    return CallsWhere([&object](const HostObject& on) { return &on == &object; });
}

std::vector<std::string> ObjectRegistry::CallLog() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> log;
    log.reserve(calls_.size());
    for (const auto& call : calls_) {
        log.push_back(call.first->Label() + ": " + call.second);
    }
    return log;
}

std::vector<std::string> ObjectRegistry::CallsOnKind(const std::string& kind,
                                                     const std::string& label) const {
    return CallsWhere([&](const HostObject& on) {
        return on.Kind() == kind && (label.empty() || on.PlainLabel() == label);
    });
}

} // namespace hqhost
