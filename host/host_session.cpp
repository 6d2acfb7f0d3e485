/*
 * Connects a test with the application model and the facade objects that present it to a plug-in.
 * Methods that give out a pointer find the face for one interface, pass it to the registry's
 * NoteFace and return the record itself as the interface pointer. Objects made here for one call,
 * such as monitors and messages, are put under HostHold first. The reports at the end read the
 * registry and the logs back as text.
 */
#include "host/host_session.h"

#include "host/facade/context_facade.h"
#include "host/facade/graph_facades.h"
#include "host/facade/item_facade.h"
#include "host/facade/message_facades.h"
#include "host/facade/monitor_facade.h"
#include "host/facade/scene_facade.h"

#include "common/object/hq_interface_ids.h"

#include <sstream>

namespace hqhost {

namespace {

// No lines give an empty text, so a caller can test a report for emptiness to learn that nothing
// was recorded.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// Writes an entry and then its whole subtree before the next sibling. An entry at depth 2 starts
// with four spaces, and one of type 3 reads "type 3: ...". Only the first line of a text that
// holds line breaks is indented.
void AppendEntry(const LogBook& book, std::size_t entry, int depth, std::string& text) {
    const LogBook::Entry& e = book.EntryAt(entry);
    text += std::string(std::size_t(depth) * 2, ' ');
    text += e.type == 1 ? "info" : e.type == 2 ? "error" : "type " + std::to_string(e.type);
    text += ": " + e.text + "\n";
    for (std::size_t child : e.children) {
        AppendEntry(book, child, depth + 1, text);
    }
}

} // namespace

// Both members are references into the core, so what a test sets through them is what the core
// itself holds.
HostSession::HostSession() : faults(core_.faults), switches(core_.switches) {}

HostSession::~HostSession() = default;

void* HostSession::Context() {
    FaceRecord* face = core_.Context().FindFace(IID_IHqUnknown);
    core_.Registry().NoteFace(face);
    return face;
}

// Unlike Context, this goes through HandOut, because the module takes over the reference and will
// release it.
void* HostSession::ContextForModule() {
    return core_.HandOut(core_.Context());
}

// A failed query and one that succeeds without a pointer both give null.
void* HostSession::Service(const HqGuid& iid) {
    void* service = nullptr;
    if (HqFailed(core_.Context().Query(iid, &service)) || !service) {
        return nullptr;
    }
    // The context keeps every service alive; the reference of the query is given back.
    HostObject* object = core_.Resolve(service);
    object->refCount.fetch_sub(1);
    return service;
}

Scene& HostSession::NewScene(bool defaults) {
    Scene& scene = App().NewScene(defaults);
    core_.FacadeOf(scene);
    core_.SetCurrentScene(&scene);
    return scene;
}

void* HostSession::SceneObject(Scene& scene) {
    SceneFacade& facade = core_.FacadeOf(scene);
    FaceRecord* face = facade.FindFace(IID_IHqScene);
    core_.Registry().NoteFace(face);
    return face;
}

// The facade forgets its items from the mark on before the model drops them, since later items
// reuse those indexes and must not be reached through the old objects.
std::size_t HostSession::RemoveItemsSince(Scene& scene, const SceneMark& mark) {
    core_.FacadeOf(scene).ForgetItemsFrom(mark.items);
    return scene.RemoveItemsSince(mark);
}

void* HostSession::ItemObject(Scene& scene, int item) {
    ItemFacade& facade = core_.FacadeOf(scene).Item(item);
    FaceRecord* face = facade.FindFace(IID_IHqItem);
    core_.Registry().NoteFace(face);
    return face;
}

int HostSession::ItemIndex(Scene& scene, const void* item) {
    return core_.FacadeOf(scene).ItemIndex(item);
}

// The state belongs to the application and outlives the facade, so a test may keep the pointer it
// gets through state.
void* HostSession::NewMonitor(MonitorState** state) {
    MonitorState& made = App().NewMonitor();
    // The switch is read when the monitor is made; changing it later leaves this refuseFrom as it
    // is.
    if (switches.monitorRefusesSteps) {
        made.refuseFrom = 0;
    }
    if (state) {
        *state = &made;
    }
    MonitorFacade& facade = core_.Make<MonitorFacade>(made);
    core_.HostHold(facade);
    FaceRecord* face = facade.FindFace(IID_IHqMonitor);
    core_.Registry().NoteFace(face);
    return face;
}

void* HostSession::NewLoaderInfo(LoaderDeclaration** declaration) {
    LoaderInfoFacade& facade = core_.Make<LoaderInfoFacade>();
    core_.HostHold(facade);
    // Points into the facade itself, so it is valid only as long as that object lives.
    if (declaration) {
        *declaration = &facade.declaration;
    }
    FaceRecord* face = facade.FindFace(IID_IHqLoaderInfo);
    core_.Registry().NoteFace(face);
    return face;
}

void* HostSession::NewMessage() {
    MessageFacade& facade = core_.Make<MessageFacade>();
    core_.HostHold(facade);
    FaceRecord* face = facade.FindFace(IID_IHqMessage);
    core_.Registry().NoteFace(face);
    return face;
}

void* HostSession::NewSubset(Scene& scene, std::vector<int> items) {
    SceneSubsetFacade& facade =
        core_.Make<SceneSubsetFacade>(core_.FacadeOf(scene), std::move(items));
    core_.HostHold(facade);
    FaceRecord* face = facade.FindFace(IID_IHqSceneSubset);
    core_.Registry().NoteFace(face);
    return face;
}

std::string HostSession::LeakReport() const {
    return Joined(core_.Registry().Leaks());
}

std::string HostSession::Errors() const {
    return Joined(core_.Registry().Errors());
}

std::string HostSession::CallLogText() const {
    return Joined(core_.Registry().CallLog());
}

// With a refCount of 3 and hostRefs of 1 the answer is 2. A pointer that does not resolve gives
// -1, which keeps it apart from an object the plug-in has let go of (0).
std::int64_t HostSession::PluginReferences(const void* object) const {
    HostObject* found = core_.Resolve(object);
    return found ? found->refCount.load() - found->hostRefs.load() : -1;
}

// An unresolved pointer gives the same empty list as an object without recorded calls.
std::vector<std::string> HostSession::CallsOn(const void* object) const {
    HostObject* found = core_.Resolve(object);
    return found ? core_.Registry().CallsOn(*found) : std::vector<std::string>();
}

std::string HostSession::LogText(const std::string& subsystem) const {
    const LogBook& book = core_.App().Logs();
    std::size_t log = book.FindLog(subsystem);
    std::string text;
    // An unknown subsystem reads like an empty log.
    if (log == LogBook::kNone) {
        return text;
    }
    for (std::size_t entry : book.LogAt(log).entries) {
        AppendEntry(book, entry, 0, text);
    }
    return text;
}

} // namespace hqhost
