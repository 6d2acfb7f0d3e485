#include "host/facade/object_registry.h"

#include "common/io/counted.h"

namespace hqhost {

HostObject& ObjectRegistry::Add(std::unique_ptr<HostObject> object) {
    std::lock_guard<std::mutex> lock(mutex_);
    object->serial_ = objects_.size() + 1;
    objects_.push_back(std::move(object));
    return *objects_.back();
}

void ObjectRegistry::NoteFace(FaceRecord* face) {
    std::lock_guard<std::mutex> lock(mutex_);
    faces_.try_emplace(face, face->owner);
}

HostObject* ObjectRegistry::Resolve(const void* pointer) const {
    if (!pointer) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = faces_.find(pointer);
    return it == faces_.end() ? nullptr : it->second;
}

void ObjectRegistry::Error(std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    errors_.push_back(std::move(text));
}

void ObjectRegistry::NoteRefused(const char* operation) noexcept {
    const char* none = nullptr;
    firstRefused_.compare_exchange_strong(none, operation);
    refused_.fetch_add(1);
}

std::vector<std::string> ObjectRegistry::Errors() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> errors = errors_;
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
    auto& calls = calls_[&object];
    calls.emplace_back(operation);
    order_.emplace_back(&object, calls.size() - 1);
}

void ObjectRegistry::AppendDetail(HostObject& object, const std::string& text) {
    if (!Recording()) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = calls_.find(&object);
    if (it != calls_.end() && !it->second.empty()) {
        it->second.back() += "(" + text + ")";
    }
}

std::vector<std::string> ObjectRegistry::CallsOn(const HostObject& object) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = calls_.find(&object);
    return it == calls_.end() ? std::vector<std::string>() : it->second;
}

std::vector<std::string> ObjectRegistry::CallLog() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> log;
    log.reserve(order_.size());
    for (const auto& entry : order_) {
        log.push_back(entry.first->Label() + ": " + calls_.at(entry.first)[entry.second]);
    }
    return log;
}

std::vector<std::string> ObjectRegistry::CallsOnKind(const std::string& kind,
                                                     const std::string& label) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> calls;
    for (const auto& entry : order_) {
        const HostObject& object = *entry.first;
        if (object.Kind() == kind && (label.empty() || object.PlainLabel() == label)) {
            calls.push_back(calls_.at(entry.first)[entry.second]);
        }
    }
    return calls;
}

} // namespace hqhost
