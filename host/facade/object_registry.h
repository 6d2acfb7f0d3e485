#pragma once

#include "host/facade/host_object.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace hqhost {

// Every object the stand-in has made, the faces it has handed out, the errors the plug-in made
// with them, and the calls recorded on them. Safe to use from several threads.
class ObjectRegistry {
public:
    ObjectRegistry() = default;
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;

    HostObject& Add(std::unique_ptr<HostObject> object);

    // Notes a face as handed out, so that it is recognised when the plug-in passes it back.
    void NoteFace(FaceRecord* face);
    // The object whose face pointer is, or null when pointer is not a face the stand-in handed
    // out (a plug-in object, a stale or a wild pointer).
    HostObject* Resolve(const void* pointer) const;

    void Error(std::string text);
    // A call that answers no result code, refused because memory ran out in the stand-in (in its
    // entry checks, which record the call). It is kept without allocating, as memory has just run
    // out, and Errors() lists it after the plug-in's misuse, so that a call the plug-in believes
    // made does not go unseen.
    void NoteRefused(const char* operation) noexcept;
    std::vector<std::string> Errors() const;

    // One line per object that holds more references than the host itself holds on it.
    std::vector<std::string> Leaks() const;
    std::size_t LiveCount() const;

    void SetRecording(bool on);
    bool Recording() const { return recording_.load(std::memory_order_relaxed); }
    void RecordCall(HostObject& object, const char* operation);
    void AppendDetail(HostObject& object, const std::string& text);
    std::vector<std::string> CallsOn(const HostObject& object) const;
    // Every recorded call in order, each as "label: call".
    std::vector<std::string> CallLog() const;
    // The calls on every object of a kind ("ChannelWrite") whose label is label (empty: any), in
    // the order they were made.
    std::vector<std::string> CallsOnKind(const std::string& kind, const std::string& label) const;

private:
    // The recorded calls, in order, on the objects that keep(object) accepts.
    template <class Keep> std::vector<std::string> CallsWhere(Keep&& keep) const;

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<HostObject>> objects_;
    // The faces handed out; each names its object.
    std::unordered_set<const void*> faces_;
    std::vector<std::string> errors_;
    std::atomic<std::uint64_t> refused_{0};
    std::atomic<const char*> firstRefused_{nullptr}; // an operation name, which lives for good
    std::atomic<bool> recording_{false};
    // Every recorded call in order, with the object it was made on.
    std::vector<std::pair<const HostObject*, std::string>> calls_;
};

} // namespace hqhost
