#pragma once

#include "host/facade/fault_plan.h"
#include "host/facade/host_object.h"
#include "host/facade/host_switches.h"
#include "host/facade/object_registry.h"
#include "host/model/application.h"

#include "common/object/hq_guid.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace hqhost {

class ContextFacade;
class SceneFacade;

// The facade's root: the application model it exposes, the registry of the objects it has made,
// fault injection and switches. The facade translates between interfaces and the model and
// decides nothing itself.
class HostCore {
public:
    HostCore() = default;
    HostCore(const HostCore&) = delete;
    HostCore& operator=(const HostCore&) = delete;

    Application& App() { return app_; }
    const Application& App() const { return app_; }
    ObjectRegistry& Registry() { return registry_; }
    const ObjectRegistry& Registry() const { return registry_; }

    FaultPlan faults;
    HostSwitches switches;

    // A new facade object, registered; it carries no reference yet.
    template <class T, class... Args> T& Make(Args&&... args) {
        auto object = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& made = *object;
        registry_.Add(std::move(object));
        return made;
    }

    // Hands a face out with one new reference for the receiver; null face: null.
    void* HandOut(HostObject& object, FaceRecord* face);
    // Hands out the object's first face.
    void* HandOut(HostObject& object);
    // Hands out the face for iid, or answers ResultNoInterface with *out null.
    [[nodiscard]] hqresult HandOut(HostObject& object, const HqGuid& iid, void** out);

    // The object behind a pointer the plug-in passed, null when it is none of ours; the typed
    // form also answers null when the object is of another kind.
    HostObject* Resolve(const void* pointer) const { return registry_.Resolve(pointer); }
    template <class T> T* ResolveAs(const void* pointer) const {
        return dynamic_cast<T*>(Resolve(pointer));
    }

    // References the host itself holds on its objects.
    void HostHold(HostObject& object);

    void Error(std::string text) { registry_.Error(std::move(text)); }

    // The context object (persistent, held by the host); made on first use.
    ContextFacade& Context();

    // The facade of a model scene (persistent, held by the host); made on first use.
    SceneFacade& FacadeOf(Scene& scene);
    // The scene that the selection service answers for: the last one made, unless set.
    Scene* CurrentScene() const { return currentScene_; }
    void SetCurrentScene(Scene* scene) { currentScene_ = scene; }

    // The host's own copy of an identifier: one stable address per distinct value.
    const HqGuid* HostIdentifier(const HqGuid& id);

private:
    Application app_;
    ObjectRegistry registry_;
    ContextFacade* context_ = nullptr;
    std::unordered_map<const Scene*, SceneFacade*> sceneFacades_;
    Scene* currentScene_ = nullptr;
    std::mutex mutex_;
    std::deque<HqGuid> identifiers_;
};

} // namespace hqhost
