#pragma once

#include "host/facade/fault_plan.h"
#include "host/facade/host_core.h"
#include "host/facade/host_switches.h"
#include "host/facade/loader_info_facade.h"
#include "host/model/application.h"
#include "host/model/monitor_state.h"
#include "host/model/scene.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hqhost {

// A stand-in host for one test: the application model, its facade with every service, and the
// checks (leak report, reference errors, call records). Pointers it hands out are interface
// pointers of the facade (records whose first word is a method table). "Borrowed" pointers
// carry no reference of the caller's: pass them to the plug-in as the host passes its own.
class HostSession {
    // First, so that the references below bind to a constructed core.
    HostCore core_;

public:
    HostSession();
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    HostCore& Core() { return core_; }
    Application& App() { return core_.App(); }

    FaultPlan& faults;
    HostSwitches& switches;

    // The context object, borrowed.
    void* Context();
    // The context with one new reference that becomes the module's (SetContext adds none).
    void* ContextForModule();
    // A host service by its interface identifier, borrowed; null when the context refuses it.
    void* Service(const HqGuid& iid);

    // A new scene, as a user opens one unless defaults is false; it becomes the scene whose
    // selection the selection service answers.
    Scene& NewScene(bool defaults = true);
    void SetCurrentScene(Scene& scene) { core_.SetCurrentScene(&scene); }
    // The scene's IHqScene, borrowed (the host holds it).
    void* SceneObject(Scene& scene);
    // An item's IHqItem, borrowed.
    void* ItemObject(Scene& scene, int item);
    // The item index behind an item pointer of that scene, Scene::kNone when it is none.
    int ItemIndex(Scene& scene, const void* item);
    // Takes the items made since mark out of scene (Scene::RemoveItemsSince); the items made
    // later at their indexes are handed out as pointers of their own. Answers how many went.
    std::size_t RemoveItemsSince(Scene& scene, const SceneMark& mark);

    // Objects the host makes to pass to the plug-in; the host holds one reference on each.
    void* NewMonitor(MonitorState** state = nullptr);
    void* NewLoaderInfo(LoaderDeclaration** declaration = nullptr);
    void* NewMessage();
    void* NewSubset(Scene& scene, std::vector<int> items);

    // Every object the plug-in still references, one line each; empty when it let go of all.
    std::string LeakReport() const;
    // Misuse seen so far (over-release, calls after release, lock misuse), and the calls that
    // answer no result code which the stand-in refused when its memory ran out; empty when none.
    std::string Errors() const;
    // References the plug-in holds on the object behind a pointer (the host's own not counted).
    std::int64_t PluginReferences(const void* object) const;

    // Call records: off by default (they cost time on large meshes).
    void RecordCalls(bool on) { core_.Registry().SetRecording(on); }
    std::vector<std::string> CallsOn(const void* object) const;
    std::vector<std::string> CallLog() const { return core_.Registry().CallLog(); }
    // The same record as text, a line each ending in a newline: what the reference call logs hold.
    std::string CallLogText() const;
    // The calls on all objects of a kind with a label, in order: CallsOn("ChannelWrite",
    // "setup") gives every write of every "setup" writer a load opened, even after they died.
    std::vector<std::string> CallsOn(const std::string& kind, const std::string& label) const {
        return core_.Registry().CallsOnKind(kind, label);
    }

    // A subsystem's log as text: one line per entry, "info: text" or "error: text", children
    // indented by two spaces under their parent.
    std::string LogText(const std::string& subsystem = "io-status") const;
};

} // namespace hqhost
