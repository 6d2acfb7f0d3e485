/*
 * Gives a test one object through which to drive the facade and inspect what a plug-in did with
 * it. Pointers go out mostly through Borrowed, which looks up an object's face and notes it
 * without adding a reference; objects made on request first pass through HostHeld, so that the
 * host's own reference keeps them alive. The reports go the other way: they resolve a pointer back
 * to its object, or read the registry and the log book, and turn the result into text.
 */
#include "host/host_session.h"

#include "host/facade/context_facade.h"
#include "host/facade/graph_facades.h"
#include "host/facade/item_facade.h"
#include "host/facade/message_facades.h"
#include "host/facade/monitor_facade.h"
#include "host/facade/scene_facade.h"

#include "common/object/hq_interface_ids.h"

namespace hqhost {

namespace {

// Gives the empty text for no lines, so a report without findings can be tested with empty().
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// Writes entries depth first, each parent before its children, two blanks per level. A type other
// than 1 or 2 is written by its number, as "type 3".
void AppendEntries(const LogBook& book, const std::vector<std::size_t>& entries, int depth,
                   std::string& text) {
    for (std::size_t entry : entries) {
        const LogBook::Entry& e = book.EntryAt(entry);
        text += std::string(std::size_t(depth) * 2, ' ');
        text += e.type == 1 ? "info" : e.type == 2 ? "error" : "type " + std::to_string(e.type);
        text += ": " + e.text + "\n";
        AppendEntries(book, e.children, depth + 1, text);
    }
}

// The face of object for iid, borrowed: noted as handed out, with no reference of the caller's.
void* Borrowed(HostCore& core, HostObject& object, const HqGuid& iid) {
    FaceRecord* face = object.FindFace(iid);
    core.Registry().NoteFace(face);
    return face;
}

// A new facade object with the host's reference.
template <class T, class... Args> T& HostHeld(HostCore& core, Args&&... args) {
    T& made = core.Make<T>(std::forward<Args>(args)...);
    core.HostHold(made);
    return made;
}

} // namespace

HostSession::HostSession() : faults(core_.faults), switches(core_.switches) {}

HostSession::~HostSession() = default;

void* HostSession::Context() {
    // Lends the context out, while ContextForModule goes through HandOut because there the
    // receiver gets a reference to release.
    return Borrowed(core_, core_.Context(), IID_IHqUnknown);
}

void* HostSession::ContextForModule() {
    return core_.HandOut(core_.Context());
}

void* HostSession::Service(const HqGuid& iid) {
    void* service = nullptr;
    if (HqFailed(core_.Context().Query(iid, &service)) || !service) {
        return nullptr;
    }
    // The context keeps every service alive; the reference of the query is given back.
    core_.Resolve(service)->refCount.fetch_sub(1);
    return service;
}

Scene& HostSession::NewScene(bool defaults) {
    Scene& scene = App().NewScene(defaults);
    core_.FacadeOf(scene);
    core_.SetCurrentScene(&scene);
    return scene;
}

void* HostSession::SceneObject(Scene& scene) {
    return Borrowed(core_, core_.FacadeOf(scene), IID_IHqScene);
}

std::size_t HostSession::RemoveItemsSince(Scene& scene, const SceneMark& mark) {
    // The facade has to let go of its items first, while their indexes still mean the items about
    // to be removed; afterwards new items may take the same indexes.
    core_.FacadeOf(scene).ForgetItemsFrom(mark.items);
    return scene.RemoveItemsSince(mark);
}

void* HostSession::ItemObject(Scene& scene, int item) {
    return Borrowed(core_, core_.FacadeOf(scene).Item(item), IID_IHqItem);
}

int HostSession::ItemIndex(Scene& scene, const void* item) {
    return core_.FacadeOf(scene).ItemIndex(item);
}

void* HostSession::NewMonitor(MonitorState** state) {
    MonitorState& made = App().NewMonitor();
    // Set before the monitor is handed out, so that the refusal already holds for the plug-in's
    // first step.
    if (switches.monitorRefusesSteps) {
        made.refuseFrom = 0;
    }
    // The caller gets the live state behind the monitor, not a copy, and can read it after the
    // plug-in has run.
    if (state) {
        *state = &made;
    }
    return Borrowed(core_, HostHeld<MonitorFacade>(core_, made), IID_IHqMonitor);
}

void* HostSession::NewLoaderInfo(LoaderDeclaration** declaration) {
    LoaderInfoFacade& facade = HostHeld<LoaderInfoFacade>(core_);
    // Points into the facade itself, so it stays good only as long as the facade, which the host's
    // reference holds.
    if (declaration) {
        *declaration = &facade.declaration;
    }
    return Borrowed(core_, facade, IID_IHqLoaderInfo);
}

void* HostSession::NewMessage() {
    return Borrowed(core_, HostHeld<MessageFacade>(core_), IID_IHqMessage);
}

void* HostSession::NewSubset(Scene& scene, std::vector<int> items) {
    return Borrowed(core_,
                    HostHeld<SceneSubsetFacade>(core_, core_.FacadeOf(scene), std::move(items)),
                    IID_IHqSceneSubset);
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

// With 3 references in all and 1 of them the host's, the answer is 2. A pointer that resolves to
// no object gives -1, which keeps it apart from an object the plug-in has let go of, 0. The two
// counts are read one after the other, so the difference is exact only while no other thread
// changes them.
std::int64_t HostSession::PluginReferences(const void* object) const {
    HostObject* found = core_.Resolve(object);
    return found ? found->refCount.load() - found->hostRefs.load() : -1;
}

// An unknown pointer gives an empty list, the same as an object without recorded calls.
std::vector<std::string> HostSession::CallsOn(const void* object) const {
    HostObject* found = core_.Resolve(object);
    return found ? core_.Registry().CallsOn(*found) : std::vector<std::string>();
}

std::string HostSession::LogText(const std::string& subsystem) const {
    const LogBook& book = core_.App().Logs();
    std::size_t log = book.FindLog(subsystem);
    std::string text;
    // An unknown subsystem gives the empty text, just as a log without entries does, so the two
    // cannot be told apart from the answer.
    if (log != LogBook::kNone) {
        AppendEntries(book, book.LogAt(log).entries, 0, text);
    }
    return text;
}

} // namespace hqhost
